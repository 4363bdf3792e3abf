/*
 * Draws a reading history as two live line charts, volts above and frequency with duty below. A
 * new reading marks the plot stale and redraws it if the throttle timer is idle; otherwise the
 * timer's timeout does it. Each redraw rebuilds the whole span from the history, so readings that
 * arrive between redraws are not lost.
 */
#include "bench/charts_plot.h"

#include "panel/ui/plot_window.h"

#include <QChart>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

QValueAxis *axis(const QString &title, double low, double high) {
  auto *a = new QValueAxis;
  a->setTitleText(title);
  a->setRange(low, high);
  return a;
}

} // namespace

// The history is held by reference and must outlive this widget. attachAxis needs the series and
// the axis to be in the chart already, hence the order below.
ChartsPlot::ChartsPlot(const ReadingHistory &history, double spanSeconds, QWidget *parent)
    : QWidget(parent, Qt::Window), history_(history), span_(spanSeconds) {
  auto *voltsChart = voltsChart_ = new QChart;
  voltsTime_ = axis(QStringLiteral("Time (s)"), -span_, 0);
  auto *voltsAxis = axis(QStringLiteral("Volts (V)"), 0, 5);
  voltsChart->addAxis(voltsTime_, Qt::AlignBottom);
  voltsChart->addAxis(voltsAxis, Qt::AlignLeft);
  for (int k = 0; k < 4; ++k) {
    volts_[k] = new QLineSeries;
    volts_[k]->setName(QStringLiteral("AD%1").arg(k));
    voltsChart->addSeries(volts_[k]);
    volts_[k]->attachAxis(voltsTime_);
    volts_[k]->attachAxis(voltsAxis);
  }

  auto *signalChart = new QChart;
  signalTime_ = axis(QStringLiteral("Time (s)"), -span_, 0);
  kHzAxis_ = axis(QStringLiteral("Frequency (kHz)"), 0, 50);
  auto *dutyAxis = axis(QStringLiteral("Duty (%)"), 0, 100);
  signalChart->addAxis(signalTime_, Qt::AlignBottom);
  signalChart->addAxis(kHzAxis_, Qt::AlignLeft);
  signalChart->addAxis(dutyAxis, Qt::AlignRight);
  kHz_ = new QLineSeries;
  kHz_->setName(QStringLiteral("Frequency (kHz)"));
  duty_ = new QLineSeries;
  duty_->setName(QStringLiteral("Duty (%)"));
  signalChart->addSeries(kHz_);
  signalChart->addSeries(duty_);
  kHz_->attachAxis(signalTime_);
  kHz_->attachAxis(kHzAxis_);
  duty_->attachAxis(signalTime_);
  duty_->attachAxis(dutyAxis);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QChartView(voltsChart, this));
  layout->addWidget(new QChartView(signalChart, this));
  resize(PlotWindow::DefaultSize);  // the same size as the strip chart's window

  throttle_.setSingleShot(true);
  // A reading that came during the wait is drawn now, and refresh() starts the next wait; with
  // none, the timer stays idle and the next reading draws at once.
  QObject::connect(&throttle_, &QTimer::timeout, this, [this] {
    if (dirty_)
      refresh();
  });
}

void ChartsPlot::readingAdded() {
  if (!isVisible())
    return;
  dirty_ = true;
  if (!throttle_.isActive())
    refresh();
}

void ChartsPlot::refresh() {
  dirty_ = false;
  // The strip chart's pace: at most ten times a second, no faster than two pixels of time axis.
  const int width = std::max(1, static_cast<int>(voltsChart_->plotArea().width()));
  // A 60 s span on a 600-pixel plot at 2 pixels a step gives 60000 * 2 / 600 = 200 ms.
  throttle_.start(std::max(PlotWindow::RepaintIntervalMs,
                           static_cast<int>(span_ * 1000 * PlotWindow::RepaintStepPixels / width)));
  if (history_.empty())
    return;
  const double end = history_.newest().seconds;
  std::array<QList<QPointF>, 4> volts;
  QList<QPointF> kHz, duty;
  double largest = 1;
  for (std::size_t i = history_.firstAtOrAfter(end - span_); i < history_.size(); ++i) {
    const PlotSample &s = history_.at(i);
    // Times count back from the newest reading at 0, so the fixed time axes never need moving.
    const double t = s.seconds - end;
    for (std::size_t k = 0; k < 4; ++k)
      volts[k].append({t, s.volts[k]});
    if (!std::isnan(s.kHz)) {
      kHz.append({t, s.kHz});
      largest = std::max(largest, double(s.kHz));
    }
    duty.append({t, s.duty});
  }
  for (std::size_t k = 0; k < 4; ++k)
    volts_[k]->replace(volts[k]);
  kHz_->replace(kHz);
  duty_->replace(duty);
  // The top is rounded up to a power of ten: 12 kHz gives 100, 10 gives 10. As largest starts at
  // 1, the range is never smaller than 0 to 1.
  kHzAxis_->setRange(0, std::pow(10, std::ceil(std::log10(largest))));
}
