// The plot's reading history: what is kept, what is dropped, and what a span shows.

#include <QTest>
#include <cmath>

#include "panel/core/reading_history.h"

namespace {

// Readings every `step` seconds from 0 to `seconds`.
void fill(ReadingHistory &history, double step, double seconds) {
  const long count = std::lround(seconds / step);
  for (long i = 0; i <= count; ++i) {
    PlotSample s;
    s.seconds = static_cast<double>(i) * step;
    s.duty = static_cast<float>(i);  // tells the readings apart
    history.add(s);
  }
}

bool inTimeOrder(const ReadingHistory &history) {
  for (std::size_t i = 1; i < history.size(); ++i)
    if (history.at(i).seconds <= history.at(i - 1).seconds)
      return false;
  return true;
}

} // namespace

class TestReadingHistory : public QObject {
  Q_OBJECT

private slots:
  void keepsTenMinutes_data();
  void keepsTenMinutes();
  void ignoresAReadingOlderThanTheNewest();
  void spanShowsItsReadings_data();
  void spanShowsItsReadings();
  void sampleOfAReading_data();
  void sampleOfAReading();
};

void TestReadingHistory::keepsTenMinutes_data() {
  QTest::addColumn<double>("step");
  QTest::addColumn<double>("seconds");
  QTest::addColumn<int>("kept");
  QTest::addColumn<double>("oldest");
  // A panel cycle of about 80 ms, the fastest the loop can go (50 ms), and a run shorter than ten minutes.
  QTest::newRow("80 ms for 15 min") << 0.08 << 900.0 << 7501 << 300.0;
  QTest::newRow("50 ms for 20 min, the ring wraps") << 0.05 << 1200.0 << 12001 << 600.0;
  QTest::newRow("50 ms for exactly 10 min") << 0.05 << 600.0 << 12001 << 0.0;
  QTest::newRow("100 ms for 2 min, nothing dropped") << 0.1 << 120.0 << 1201 << 0.0;
  QTest::newRow("1 s for 1 h") << 1.0 << 3600.0 << 601 << 3000.0;
}

void TestReadingHistory::keepsTenMinutes() {
  QFETCH(double, step);
  QFETCH(double, seconds);
  QFETCH(int, kept);
  QFETCH(double, oldest);
  ReadingHistory history;
  fill(history, step, seconds);
  QCOMPARE(history.size(), static_cast<std::size_t>(kept));
  QVERIFY(std::abs(history.at(0).seconds - oldest) < 1e-6);
  QVERIFY(std::abs(history.newest().seconds - seconds) < 1e-6);
  QVERIFY(inTimeOrder(history));
  // The newest reading is the last one added, whatever the wrapping did.
  QCOMPARE(history.newest().duty, static_cast<float>(std::lround(seconds / step)));
}

void TestReadingHistory::ignoresAReadingOlderThanTheNewest() {
  ReadingHistory history;
  fill(history, 1, 10);
  PlotSample late;
  late.seconds = 5;
  history.add(late);
  QCOMPARE(history.size(), std::size_t{11});
  QVERIFY(inTimeOrder(history));
}

void TestReadingHistory::spanShowsItsReadings_data() {
  QTest::addColumn<PlotSpan>("span");
  QTest::addColumn<double>("seconds");
  QTest::addColumn<int>("inView");
  // Readings every 100 ms; the view ends at the newest one and takes in both ends.
  QTest::newRow("10 s of a long run") << PlotSpan::TenSeconds << 700.0 << 101;
  QTest::newRow("1 min of a long run") << PlotSpan::OneMinute << 700.0 << 601;
  QTest::newRow("10 min of a long run") << PlotSpan::TenMinutes << 700.0 << 6001;
  QTest::newRow("10 min of a 30 s run") << PlotSpan::TenMinutes << 30.0 << 301;
}

void TestReadingHistory::spanShowsItsReadings() {
  QFETCH(PlotSpan, span);
  QFETCH(double, seconds);
  QFETCH(int, inView);
  ReadingHistory history;
  fill(history, 0.1, seconds);
  // Sample times are multiples of 0.1 written in binary: look half a step early.
  const std::size_t first = history.firstAtOrAfter(history.newest().seconds - spanSeconds(span) - 0.05);
  QCOMPARE(static_cast<int>(history.size() - first), inView);
}

void TestReadingHistory::sampleOfAReading_data() {
  QTest::addColumn<int>("captureA");
  QTest::addColumn<int>("captureB");
  QTest::addColumn<int>("ad");
  QTest::addColumn<double>("kHz");  // NaN: no frequency
  QTest::addColumn<double>("duty");
  QTest::addColumn<double>("volts");
  QTest::newRow("272 and 136") << 272 << 136 << 1023 << 36.7647 << 50.0 << 5.0;
  QTest::newRow("zero capture: no frequency, duty 0") << 0 << 136 << 0 << double(NAN) << 0.0 << 0.0;
  QTest::newRow("one count") << 1 << 0 << 512 << 10000.0 << 0.0 << 2.5024;
}

void TestReadingHistory::sampleOfAReading() {
  QFETCH(int, captureA);
  QFETCH(int, captureB);
  QFETCH(int, ad);
  QFETCH(double, kHz);
  QFETCH(double, duty);
  QFETCH(double, volts);
  StatusReading r;
  r.captureA = captureA;
  r.captureB = captureB;
  r.ad = {static_cast<std::int16_t>(ad), 0, 0, 1023};
  const PlotSample s = plotSample(12.5, r);
  QCOMPARE(s.seconds, 12.5);
  if (std::isnan(kHz))
    QVERIFY(std::isnan(s.kHz));
  else
    QVERIFY(std::abs(s.kHz - kHz) < 1e-3);
  QVERIFY(std::abs(s.duty - duty) < 1e-3);
  QVERIFY(std::abs(s.volts[0] - volts) < 1e-3);
  QCOMPARE(s.volts[3], 5.0f);
}

QTEST_APPLESS_MAIN(TestReadingHistory)
#include "test_reading_history.moc"
