/*
 * Draws the readings of a history owned elsewhere in two strip charts that share one time view.
 * Each reading that arrives while the plot is shown and running asks for a repaint: the first is
 * painted at once and starts a single-shot timer, and those that follow while it runs are gathered
 * into one repaint at its end. Changing the span, resuming and showing the window go straight to
 * the same refresh, so both charts move together.
 */
#include "panel/ui/plot_window.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// One colour per channel, told apart also by readers with the common colour blindnesses.
const QColor ChannelColours[4] = {{0, 114, 178}, {230, 159, 0}, {0, 158, 115}, {204, 121, 167}};
const QColor FrequencyColour{213, 94, 0};
const QColor DutyColour{86, 180, 233};

constexpr double VoltsFullScale = 5;
constexpr double DutyFullScale = 100;

} // namespace

PlotWindow::PlotWindow(const ReadingHistory &history, QWidget *parent) : QWidget(parent, Qt::Window), history_(history) {
  setObjectName(QStringLiteral("PlotWindow"));
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(buildControls());
  buildCharts();
  layout->addWidget(volts_, 1);
  layout->addWidget(signal_, 1);

  throttle_.setSingleShot(true);
  // With nothing new the timer is not started again, so the next reading finds it idle and is
  // painted at once.
  connect(&throttle_, &QTimer::timeout, this, [this] {
    if (dirty_)
      refresh();
  });
  showTitle();
  resize(DefaultSize);
}

QWidget *PlotWindow::buildControls() {
  auto *bar = new QWidget(this);
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  auto *label = new QLabel(tr("Span:"), bar);
  spanChooser_ = new QComboBox(bar);
  // In the order of PlotSpan: an item's index is its span.
  spanChooser_->addItems({tr("10 s"), tr("1 min"), tr("10 min")});
  spanChooser_->setCurrentIndex(static_cast<int>(span_));
  label->setBuddy(spanChooser_);
  // Connected only after the index is set: a change runs setSpan() and refresh(), which use the
  // charts, and these are still null until buildCharts().
  connect(spanChooser_, &QComboBox::currentIndexChanged, this, [this](int index) { setSpan(static_cast<PlotSpan>(index)); });
  pauseButton_ = new QPushButton(tr("Pause"), bar);
  pauseButton_->setCheckable(true);
  connect(pauseButton_, &QPushButton::toggled, this, &PlotWindow::setPaused);
  row->addWidget(label);
  row->addWidget(spanChooser_);
  row->addWidget(pauseButton_);
  row->addStretch(1);
  return bar;
}

void PlotWindow::buildCharts() {
  volts_ = new StripChart(history_, this);
  volts_->setObjectName(QStringLiteral("VoltsChart"));
  volts_->setAccessibleName(tr("A/D channels in volts"));
  volts_->setLeftAxis({tr("Volts (V)"), 0, VoltsFullScale, false});
  for (int k = 0; k < 4; ++k)
    volts_->addSeries({QStringLiteral("AD%1").arg(k), ChannelColours[k], false,
                       [k](const PlotSample &s) { return s.volts[static_cast<std::size_t>(k)]; }});

  signal_ = new StripChart(history_, this);
  signal_->setObjectName(QStringLiteral("SignalChart"));
  signal_->setAccessibleName(tr("Frequency and duty"));
  signal_->setAxes({tr("Frequency (kHz)"), 0, 1, true}, {tr("Duty (%)"), 0, DutyFullScale, false});
  signal_->addSeries({tr("Frequency (kHz)"), FrequencyColour, false, [](const PlotSample &s) { return s.kHz; }});
  signal_->addSeries({tr("Duty (%)"), DutyColour, true, [](const PlotSample &s) { return s.duty; }});
}

void PlotWindow::readingAdded() {
  // Nothing is lost by returning here: the reading is already in the history, and showEvent() or
  // resuming refreshes from there.
  if (paused_ || !isVisible())
    return;
  dirty_ = true;
  if (!throttle_.isActive())
    refresh();
}

void PlotWindow::refresh() {
  dirty_ = false;
  // While paused the view keeps its end time, so a new span shows more or less of the past before
  // the same moment. An empty history leaves the end where it was, 0 at first.
  if (!paused_ && !history_.empty())
    viewEnd_ = history_.newest().seconds;
  const double span = spanSeconds(span_);
  volts_->setView(viewEnd_, span);
  signal_->setView(viewEnd_, span);
  // No faster than the view moves by a step of a few pixels: a long span needs few repaints.
  const int stepMs = static_cast<int>(span * 1000 * RepaintStepPixels / std::max(1, volts_->plotArea().width()));
  // A 60 s span over 600 pixels gives 60 * 1000 * 2 / 600 = 200 ms; a 10 s span gives 33 ms, which
  // the 100 ms floor replaces.
  throttle_.start(std::max(RepaintIntervalMs, stepMs));
}

// Asked from code, the chooser and the button are set and their signals come back here.
void PlotWindow::setSpan(PlotSpan span) {
  // On the way back through the signal the index agrees, so the recursion ends after one step.
  if (spanChooser_->currentIndex() != static_cast<int>(span)) {
    spanChooser_->setCurrentIndex(static_cast<int>(span));
    return;
  }
  span_ = span;
  refresh();
}

void PlotWindow::setPaused(bool paused) {
  if (pauseButton_->isChecked() != paused) {
    pauseButton_->setChecked(paused);
    return;
  }
  paused_ = paused;
  pauseButton_->setText(paused ? tr("Resume") : tr("Pause"));
  if (!paused)
    refresh();
}

void PlotWindow::setRecordingFile(const QString &path) {
  recordingFile_ = path;
  showTitle();
}

void PlotWindow::showTitle() {
  if (recordingFile_.isEmpty())
    setWindowTitle(tr("Readings"));
  else
    setWindowTitle(tr("Readings - recording to %1").arg(QFileInfo(recordingFile_).fileName()));
}

void PlotWindow::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!paused_)
    refresh();
}
