// Fixed-decimal formatting of frequency, duty and volts, and plain integers.

#include "panel/core/number_format.h"

#include <QRegularExpression>
#include <QTest>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

class TestNumberFormat : public QObject {
  Q_OBJECT

private slots:
  void fixed_data();
  void fixed();
  void hardCasesReallyLieBelowTheHalf();
  void largestDouble();
  void nonFiniteValuesDoNotCrash();
  void voltsOverTheWholeRangeStayWithinHalfAUnit();
  void integer_data();
  void integer();
};

void TestNumberFormat::fixed_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<int>("decimals");
  QTest::addColumn<QString>("expected");

  // The panel's own quotients, worked out the way the panel works them out.
  QTest::newRow("frequency A=272") << 1000 / (272 * 0.1) << 3 << "36.765";
  QTest::newRow("frequency A=1, five integer digits") << 1000 / (1 * 0.1) << 3 << "10000.000";
  QTest::newRow("frequency A=256, exactly halfway") << 1000 / (256 * 0.1) << 3 << "39.063";
  QTest::newRow("duty 136/272") << 136.0 / 272 * 100 << 2 << "50.00";
  QTest::newRow("duty 1/32, exactly halfway") << 1.0 / 32 * 100 << 2 << "3.13";
  QTest::newRow("duty 23/160, just below half as a double") << 23.0 / 160 * 100 << 2 << "14.38";
  QTest::newRow("volts 1023") << 1023 / 1023.0 * 5 << 3 << "5.000";
  QTest::newRow("volts 512") << 512 / 1023.0 * 5 << 3 << "2.502";
  QTest::newRow("volts 0") << 0 / 1023.0 * 5 << 3 << "0.000";
  QTest::newRow("volts -1") << -1 / 1023.0 * 5 << 3 << "-0.005";

  // Halves go away from zero, on both sides.
  QTest::newRow("0.5 at 0") << 0.5 << 0 << "1";
  QTest::newRow("1.5 at 0") << 1.5 << 0 << "2";
  QTest::newRow("2.5 at 0 (not to even)") << 2.5 << 0 << "3";
  QTest::newRow("-2.5 at 0") << -2.5 << 0 << "-3";
  QTest::newRow("0.125 at 2") << 0.125 << 2 << "0.13";
  QTest::newRow("-0.125 at 2") << -0.125 << 2 << "-0.13";
  QTest::newRow("just below a half stays down") << 0.12499999999999 << 2 << "0.12";
  QTest::newRow("-0.0005 at 3") << -0.0005 << 3 << "-0.001";

  // Doubles just below a half whose 15-digit form ends in 5: the text rounds up.
  QTest::newRow("1.005 at 2") << 1.005 << 2 << "1.01";
  QTest::newRow("2.675 at 2") << 2.675 << 2 << "2.68";
  QTest::newRow("-1.005 at 2") << -1.005 << 2 << "-1.01";
  // The 16th digit rounds the 15th up to a 5, and that 5 then rounds up again.
  QTest::newRow("two roundings") << 0.1234567890123449 << 14 << "0.12345678901235";
  // The 15-digit form of 0.1 has no trailing noise, however many decimals are asked for.
  QTest::newRow("0.1 at 20") << 0.1 << 20 << "0.10000000000000000000";
  QTest::newRow("0.001234 at 20") << 0.001234 << 20 << "0.00123400000000000000";

  // Carry across the point.
  QTest::newRow("9.9995 at 3") << 9.9995 << 3 << "10.000";
  QTest::newRow("999.9995 at 3") << 999.9995 << 3 << "1000.000";
  QTest::newRow("-9.9995 at 3") << -9.9995 << 3 << "-10.000";
  QTest::newRow("0.9996 at 3") << 0.9996 << 3 << "1.000";
  QTest::newRow("99.5 at 0") << 99.5 << 0 << "100";

  // Padding and plain values.
  QTest::newRow("integer value gets decimals") << 42.0 << 2 << "42.00";
  QTest::newRow("short fraction padded") << 0.5 << 3 << "0.500";
  QTest::newRow("zero decimals drop the point") << 123.456 << 0 << "123";
  QTest::newRow("small value keeps leading zeros") << 0.0126 << 2 << "0.01";

  // Large values: only 15 significant digits survive, the rest are zeros.
  QTest::newRow("1e15") << 1e15 << 3 << "1000000000000000.000";
  QTest::newRow("123456789012345.6") << 123456789012345.6 << 3 << "123456789012346.000";
  QTest::newRow("1e20") << 1e20 << 3 << "100000000000000000000.000";
  QTest::newRow("-1e20 at 0") << -1e20 << 0 << "-100000000000000000000";

  // Tiny values and values that round to zero.
  QTest::newRow("1e-20") << 1e-20 << 3 << "0.000";
  QTest::newRow("smallest subnormal") << std::numeric_limits<double>::denorm_min() << 3 << "0.000";
  QTest::newRow("0.0004 at 3") << 0.0004 << 3 << "0.000";
  QTest::newRow("0.0005 at 3 rounds up") << 0.0005 << 3 << "0.001";
  QTest::newRow("0.0004999 at 3") << 0.0004999 << 3 << "0.000";
  // A negative that rounds to zero keeps its sign.
  QTest::newRow("-0.0004 at 3") << -0.0004 << 3 << "-0.000";
  QTest::newRow("-1e-20 at 3") << -1e-20 << 3 << "-0.000";
  // Negative zero is zero, not a negative value.
  QTest::newRow("-0.0") << -0.0 << 3 << "0.000";
}

void TestNumberFormat::fixed() {
  QFETCH(double, value);
  QFETCH(int, decimals);
  QFETCH(QString, expected);
  QCOMPARE(numfmt::fixed(value, decimals), expected);
}

// The rows above only test the 15-digit rule if the doubles really lie below the half.
void TestNumberFormat::hardCasesReallyLieBelowTheHalf() {
  QVERIFY(23.0 / 160 * 100 < 14.375);
  QVERIFY(1.005 < 1.005L);
  QVERIFY(9.9995 < 9.9995L);
}

void TestNumberFormat::largestDouble() {
  // 1.79769313486232e308: fifteen digits and then zeros, 309 integer digits in all.
  const QString expected = QStringLiteral("179769313486232") + QString(294, u'0') + QStringLiteral(".00");
  QCOMPARE(numfmt::fixed(DBL_MAX, 2), expected);
  QCOMPARE(numfmt::fixed(-DBL_MAX, 2), u'-' + expected);
}

void TestNumberFormat::nonFiniteValuesDoNotCrash() {
  QCOMPARE(numfmt::fixed(std::numeric_limits<double>::quiet_NaN(), 3), QStringLiteral("NaN"));
  QCOMPARE(numfmt::fixed(std::numeric_limits<double>::infinity(), 3), QStringLiteral("Infinity"));
  QCOMPARE(numfmt::fixed(-std::numeric_limits<double>::infinity(), 2), QStringLiteral("-Infinity"));
}

// Every A/D reading: the text has the volts format and lies within half a unit of the value.
void TestNumberFormat::voltsOverTheWholeRangeStayWithinHalfAUnit() {
  const QRegularExpression shape(QStringLiteral("^-?[0-9]+\\.[0-9]{3}$"));
  for (int ad = SHRT_MIN; ad <= SHRT_MAX; ++ad) {
    const double volts = ad / 1023.0 * 5;
    const QString text = numfmt::fixed(volts, 3);
    if (!shape.match(text).hasMatch())
      QFAIL(qPrintable(QStringLiteral("ad %1 gives %2").arg(ad).arg(text)));
    bool ok = false;
    const double shown = text.toDouble(&ok);
    if (!ok || std::fabs(shown - volts) > 0.0005 + 1e-9)
      QFAIL(qPrintable(QStringLiteral("ad %1 gives %2").arg(ad).arg(text)));
  }
}

void TestNumberFormat::integer_data() {
  QTest::addColumn<qlonglong>("value");
  QTest::addColumn<QString>("expected");
  QTest::newRow("zero") << 0LL << "0";
  QTest::newRow("capture count") << 65535LL << "65535";
  QTest::newRow("minus one") << -1LL << "-1";
  QTest::newRow("most negative A/D") << -32768LL << "-32768";
  QTest::newRow("most negative 64-bit") << static_cast<qlonglong>(LLONG_MIN) << "-9223372036854775808";
}

void TestNumberFormat::integer() {
  QFETCH(qlonglong, value);
  QFETCH(QString, expected);
  QCOMPARE(numfmt::integer(value), expected);
}

QTEST_APPLESS_MAIN(TestNumberFormat)
#include "test_number_format.moc"
