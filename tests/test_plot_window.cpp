// The plot window on real widgets (offscreen), fed with readings made up here: where the traces
// land, gaps, pausing, the spans, thinning of long spans and the repaint rate. ctest runs it
// twice: as it comes, and on a screen scaled by two (QT_SCALE_FACTOR=2).

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "panel/ui/plot_window.h"

namespace {

PlotSample sample(double seconds, float ad0, float kHz = 36.765f, float duty = 50) {
  PlotSample s;
  s.seconds = seconds;
  s.volts = {ad0, 1, 2, 3};
  s.kHz = kHz;
  s.duty = duty;
  return s;
}

struct Fixture {
  ReadingHistory history;
  PlotWindow window{history};

  Fixture() {
    window.resize(720, 520);
    window.show();
  }
  void add(const PlotSample &s) {
    history.add(s);
    window.readingAdded();
  }
  // Waits until both charts have painted the newest reading.
  bool repainted() {
    window.readingAdded();
    const double newest = history.newest().seconds;
    return QTest::qWaitFor([&] { return window.voltsChart().paintedEnd() == newest && window.signalChart().paintedEnd() == newest; },
                           5000);
  }
  const QPolygonF &lastPiece(StripChart &chart, std::size_t series) {
    return chart.traces().at(series).back();
  }
};

// The colour the chart shows at `point`, in the chart's own coordinates, whatever the screen's scale.
QColor colourAt(StripChart &chart, QPointF point) {
  const QImage image = chart.grab().toImage();
  return image.pixelColor((point * image.devicePixelRatio()).toPoint());
}

} // namespace

class TestPlotWindow : public QObject {
  Q_OBJECT

private slots:
  void traceLandsOnItsValue_data();
  void traceLandsOnItsValue();
  void backgroundLandsWhereItWasDrawn();
  void noFrequencyLeavesAGap();
  void pausingFreezesTheViewNotTheHistory();
  void spanSetsTheTimeShown_data();
  void spanSetsTheTimeShown();
  void longSpanIsThinnedToThePixels();
  void frequencyAxisGrowsWithTheData();
  void repaintsAtMostTenTimesASecond();
  void titleNamesTheRecording();
};

void TestPlotWindow::traceLandsOnItsValue_data() {
  QTest::addColumn<float>("volts");
  QTest::newRow("0 V") << 0.0f;
  QTest::newRow("2.502 V") << 2.502f;
  QTest::newRow("5 V") << 5.0f;
}

void TestPlotWindow::traceLandsOnItsValue() {
  QFETCH(float, volts);
  Fixture f;
  for (int i = 0; i < 20; ++i)
    f.add(sample(i * 0.08, i < 19 ? 1.0f : volts));
  QVERIFY(f.repainted());
  StripChart &chart = f.window.voltsChart();
  const QRect area = chart.plotArea();
  const QPointF newest = f.lastPiece(chart, 0).back();
  // The newest reading sits at the right edge, at the height of its value on a 0-5 V axis.
  QVERIFY2(std::abs(newest.x() - area.right()) <= 1.5, qPrintable(QString::number(newest.x())));
  const double expected = area.top() + area.height() * (1 - volts / 5.0);
  QVERIFY2(std::abs(newest.y() - expected) <= 1.0, qPrintable(QStringLiteral("%1 vs %2").arg(newest.y()).arg(expected)));
  // The picture shows the trace there in AD0's colour (the trace is 2 px wide).
  const QPoint probe(static_cast<int>(newest.x()), std::clamp(static_cast<int>(std::lround(newest.y())), area.top() + 1, area.bottom() - 1));
  QCOMPARE(colourAt(chart, probe), chart.series().at(0).colour);
}

// The axes, labels and legend are drawn once and copied in: the copy must land where it was
// drawn, on a scaled screen too (the plot area white, the margin around it the window's colour).
void TestPlotWindow::backgroundLandsWhereItWasDrawn() {
  Fixture f;
  for (int i = 0; i < 20; ++i)
    f.add(sample(i * 0.08, 1.0f));
  QVERIFY(f.repainted());
  StripChart &chart = f.window.voltsChart();
  const QRect area = chart.plotArea();
  QCOMPARE(colourAt(chart, QPointF(area.left() + 3.5, area.top() + 3.5)), QColor(Qt::white));
  QCOMPARE(colourAt(chart, QPointF(chart.width() - 1.5, chart.height() - 1.5)), chart.palette().window().color());
}

void TestPlotWindow::noFrequencyLeavesAGap() {
  Fixture f;
  for (int i = 0; i < 30; ++i)
    f.add(sample(i * 0.1, 1, i >= 10 && i < 20 ? NAN : 36.765f));
  QVERIFY(f.repainted());
  const auto &traces = f.window.signalChart().traces();
  QCOMPARE(traces.at(0).size(), std::size_t{2});  // frequency: before and after the gap
  QCOMPARE(traces.at(1).size(), std::size_t{1});  // duty goes on
}

void TestPlotWindow::pausingFreezesTheViewNotTheHistory() {
  Fixture f;
  for (int i = 0; i < 20; ++i)
    f.add(sample(i * 0.1, 1));
  QVERIFY(f.repainted());
  f.window.pauseButton().click();
  QVERIFY(f.window.paused());
  const QPolygonF frozen = f.lastPiece(f.window.voltsChart(), 0);
  for (int i = 20; i < 40; ++i)
    f.add(sample(i * 0.1, 4));
  QTest::qWait(3 * PlotWindow::RepaintIntervalMs);
  f.window.voltsChart().repaint();  // even a repaint forced by the system shows the frozen view
  QCOMPARE(f.lastPiece(f.window.voltsChart(), 0), frozen);
  QCOMPARE(f.history.size(), std::size_t{40});

  f.window.pauseButton().click();
  QVERIFY(!f.window.paused());
  QVERIFY(f.repainted());
  const QRect area = f.window.voltsChart().plotArea();
  const double at4V = area.top() + area.height() * (1 - 4 / 5.0);
  QVERIFY(std::abs(f.lastPiece(f.window.voltsChart(), 0).back().y() - at4V) <= 1.0);
}

void TestPlotWindow::spanSetsTheTimeShown_data() {
  QTest::addColumn<int>("choice");  // index in the span chooser
  QTest::addColumn<double>("seconds");
  QTest::newRow("10 s") << 0 << 10.0;
  QTest::newRow("1 min") << 1 << 60.0;
  QTest::newRow("10 min") << 2 << 600.0;
}

void TestPlotWindow::spanSetsTheTimeShown() {
  QFETCH(int, choice);
  QFETCH(double, seconds);
  Fixture f;
  // One reading a second for 15 minutes: the trace starts at the left edge of the span.
  for (int i = 0; i <= 900; ++i)
    f.add(sample(i, 1));
  f.window.spanChooser().setCurrentIndex(choice);
  QCOMPARE(spanSeconds(f.window.span()), seconds);
  QVERIFY(f.repainted());
  StripChart &chart = f.window.voltsChart();
  const QRect area = chart.plotArea();
  const QPointF oldest = chart.traces().at(0).front().front();
  QVERIFY2(std::abs(oldest.x() - area.left()) <= 1.5, qPrintable(QString::number(oldest.x())));
  // Readings older than the span are not drawn: one point per reading in view at most.
  qsizetype points = 0;
  for (const QPolygonF &piece : chart.traces().at(0))
    points += piece.size();
  QVERIFY(points <= static_cast<qsizetype>(seconds) + 1);
}

void TestPlotWindow::longSpanIsThinnedToThePixels() {
  Fixture f;
  f.window.setSpan(PlotSpan::TenMinutes);
  // Ten minutes at the fastest polling rate, a value that swings every reading.
  for (int i = 0; i < 12000; ++i)
    f.history.add(sample(i * 0.05, i % 2 ? 0.5f : 4.5f));
  QVERIFY(f.repainted());
  StripChart &chart = f.window.voltsChart();
  qsizetype points = 0;
  for (const QPolygonF &piece : chart.traces().at(0))
    points += piece.size();
  QVERIFY2(points <= 4 * (chart.plotArea().width() + 1), qPrintable(QString::number(points)));
  // The swing still shows in full: both extremes are drawn.
  const QRect area = chart.plotArea();
  double top = area.bottom(), bottom = area.top();
  for (const QPointF &p : chart.traces().at(0).front()) {
    top = std::min(top, p.y());
    bottom = std::max(bottom, p.y());
  }
  QVERIFY(std::abs(top - (area.top() + area.height() * 0.1)) <= 1.0);
  QVERIFY(std::abs(bottom - (area.top() + area.height() * 0.9)) <= 1.0);
}

void TestPlotWindow::frequencyAxisGrowsWithTheData() {
  Fixture f;
  f.window.setSpan(PlotSpan::TenSeconds);
  for (int i = 0; i < 10; ++i)
    f.add(sample(i * 0.1, 1, 36.765f));
  QVERIFY(f.repainted());
  StripChart &chart = f.window.signalChart();
  const QRect area = chart.plotArea();
  // 36.765 kHz on an axis up to 50 kHz.
  const double expected = area.top() + area.height() * (1 - 36.765 / 50);
  QVERIFY(std::abs(f.lastPiece(chart, 0).back().y() - expected) <= 1.0);
  // Duty on its own axis, 0-100 %.
  QVERIFY(std::abs(f.lastPiece(chart, 1).back().y() - (area.top() + area.height() * 0.5)) <= 1.0);
}

void TestPlotWindow::repaintsAtMostTenTimesASecond() {
  Fixture f;
  f.add(sample(0, 1));
  QVERIFY(f.repainted());
  StripChart &chart = f.window.voltsChart();
  // Readings four times as fast as the panel can poll, for two seconds.
  int added = 0;
  QTimer feed;
  feed.setTimerType(Qt::PreciseTimer);
  QObject::connect(&feed, &QTimer::timeout, [&] {
    ++added;
    f.add(sample(added * 0.02, static_cast<float>(added % 50) / 10));
  });
  const int before = chart.paintCount();
  QElapsedTimer clock;
  clock.start();
  feed.start(20);
  QTest::qWait(2000);
  feed.stop();
  const double seconds = clock.elapsed() / 1000.0;
  const int paints = chart.paintCount() - before;
  QVERIFY2(paints <= std::ceil(seconds * 10) + 1, qPrintable(QStringLiteral("%1 paints in %2 s").arg(paints).arg(seconds)));
  QVERIFY2(paints >= 4, qPrintable(QStringLiteral("%1 paints in %2 s").arg(paints).arg(seconds)));
}

void TestPlotWindow::titleNamesTheRecording() {
  Fixture f;
  const QString plain = f.window.windowTitle();
  f.window.setRecordingFile(QStringLiteral("/tmp/bench/readings.csv"));
  QVERIFY(f.window.windowTitle().contains(QStringLiteral("readings.csv")));
  f.window.setRecordingFile(QString());
  QCOMPARE(f.window.windowTitle(), plain);
}

QTEST_MAIN(TestPlotWindow)
#include "test_plot_window.moc"
