// Reading a timer box's text as a number and keeping the low byte of its rounded value.

#include "panel/core/number_reader.h"

#include <QTest>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// A byte lies in 0 to 255, so -1 cannot clash with a real expectation in the same int column.
constexpr int Overflow = -1; // expected "byte" for a text that does not fit a double

// Low 8 bits of an integral double by its binary form, independent of fmod: the value is
// m * 2^shift with an integer m of at most 53 bits.
int lowByteByBits(double integral) {
  int exponent = 0;
  // The fraction lies in [0.5, 1) with |integral| = fraction * 2^exponent. The argument must be
  // finite, since the exponent is unspecified for NaN and infinity.
  const double fraction = std::frexp(std::fabs(integral), &exponent);
  // Scaling by 2^53 makes the whole 53-bit significand an integer, so the cast loses nothing. For
  // 300 the fraction is 0.5859375 and the exponent 9: m is 300 * 2^44, the shift is -44, and m >>
  // 44 gives 300 again, low byte 0x2C.
  const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int shift = exponent - 53;
  std::uint64_t low = 0;
  // From 8 places on the low byte is all zeros. Taking this case first also keeps the left shift
  // small, as shifting a 64-bit integer by 64 or more is undefined; 1e300 would need 944.
  if (shift >= 8)
    low = 0;
  else if (shift >= 0)
    low = (m << shift) & 0xFF;
  else
    low = (m >> -shift) & 0xFF;
  // Two's complement of the magnitude's low byte: -257 has low 1 and gives 255. The mask matters
  // for -256, where low is 0 and 256 must wrap back to 0.
  if (integral < 0)
    low = (256 - low) & 0xFF;
  return static_cast<int>(low);
}

} // namespace

// Qt Test runs a slot once for each row of the slot named like it plus _data, so both names of a
// pair must change together.
class TestNumberReader : public QObject {
  Q_OBJECT

private slots:
  void timerConstant_data();
  void timerConstant();
  void readNumber_data();
  void readNumber();
  void longHexText();
  void lowByteOfLargeValues_data();
  void lowByteOfLargeValues();
  void lowByteOfNonFiniteValues();
};

void TestNumberReader::timerConstant_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("expected");

  // Rounding to nearest, halves to the even neighbour.
  QTest::newRow("12.5 down to even") << "12.5" << 0x0C;
  QTest::newRow("13.5 up to even") << "13.5" << 0x0E;
  QTest::newRow("2.5") << "2.5" << 0x02;
  QTest::newRow("1.5") << "1.5" << 0x02;
  QTest::newRow(".5") << ".5" << 0x00;
  QTest::newRow("-0.5") << "-0.5" << 0x00;
  // The tie goes to -2, whose low byte is 256 - 2 = 0xFE.
  QTest::newRow("-1.5") << "-1.5" << 0xFE;
  // Not a tie, so it goes up to 13; truncation would give 0x0C.
  QTest::newRow("12.51") << "12.51" << 0x0D;
  QTest::newRow("25E-1 is 2.5") << "25E-1" << 0x02;

  // Low 8 bits, two's complement.
  QTest::newRow("empty box") << "" << 0x00;
  QTest::newRow("255") << "255" << 0xFF;
  QTest::newRow("127") << "127" << 0x7F;
  QTest::newRow("-1") << "-1" << 0xFF;
  QTest::newRow("300") << "300" << 0x2C;
  QTest::newRow("256") << "256" << 0x00;
  QTest::newRow("-256") << "-256" << 0x00;
  QTest::newRow("-257") << "-257" << 0xFF;
  QTest::newRow("2^32") << "4294967296" << 0x00;
  QTest::newRow("2^32 + 255") << "4294967551" << 0xFF;
  // Doubles are 1 apart here. Rounding by adding 0.5 would itself round to 2^52 + 2 and give 0x02.
  QTest::newRow("2^52 + 1") << "4503599627370497" << 0x01;
  QTest::newRow("-(2^52 + 1)") << "-4503599627370497" << 0xFF;
  QTest::newRow("2^53 + 1 is not a double, reads 2^53") << "9007199254740993" << 0x00;
  // The largest double below 2^56, where neighbours are 8 apart; 256 - 8 = 0xF8.
  QTest::newRow("2^56 - 8") << "72057594037927928" << 0xF8;
  QTest::newRow("-(2^56 - 8)") << "-72057594037927928" << 0x08;
  // 1e300 is a multiple of 2^944, so its low byte is 0 (checked by bits below).
  QTest::newRow("1E300") << "1E300" << 0x00;

  // Blanks, tabs and line feeds count for nothing, wherever they stand.
  QTest::newRow("blanks between digits") << " 1 2 " << 0x0C;
  QTest::newRow("blank before the point") << "1 2.5" << 0x0C;
  QTest::newRow("tab and line feed") << "\t3\n" << 0x03;
  QTest::newRow("blank after the sign") << "- 1" << 0xFF;
  QTest::newRow("blanks around the exponent letter") << "1 E 2" << 0x64;
  QTest::newRow("blanks inside hex") << " & H F F" << 0xFF;
  // A carriage return is not one of them: it ends the number.
  QTest::newRow("carriage return stops") << "3\r4" << 0x03;

  // Sign.
  QTest::newRow("+7") << "+7" << 0x07;
  // After one sign a second one cannot begin a number, so the result is 0, which is a value and
  // not an empty result.
  QTest::newRow("--5 is no number") << "--5" << 0x00;
  QTest::newRow("+-1 is no number") << "+-1" << 0x00;
  QTest::newRow("sign alone") << "-" << 0x00;

  // Exponent by E or D, either case.
  QTest::newRow("1E3") << "1E3" << 0xE8;
  QTest::newRow("1e2") << "1e2" << 0x64;
  QTest::newRow("1D2") << "1D2" << 0x64;
  QTest::newRow("1d2") << "1d2" << 0x64;
  QTest::newRow("1E+2") << "1E+2" << 0x64;
  QTest::newRow("35D-1 is 3.5") << "35D-1" << 0x04;
  // An exponent letter with no digits after it is dropped, and the digits already read still
  // count.
  QTest::newRow("exponent letter without digits") << "1e" << 0x01;
  QTest::newRow("exponent sign without digits") << "7E-" << 0x07;
  // 1000 is 3 * 256 + 232, hence 0xE8.
  QTest::newRow("a point after the exponent stops") << "1E3.5" << 0xE8;

  // Reading stops at the first character that cannot continue the number.
  QTest::newRow("3G") << "3G" << 0x03;
  QTest::newRow("12abc") << "12abc" << 0x0C;
  // 1.7 is read and rounds to 2, which shows that the fraction before the second point is kept.
  QTest::newRow("second point stops") << "1.7.9" << 0x02;
  // Were the comma a decimal point, 1.9 would give 2.
  QTest::newRow("comma is no decimal point") << "1,9" << 0x01;
  QTest::newRow("C-style hex is not hex") << "0x10" << 0x00;
  QTest::newRow("letters only") << "abc" << 0x00;
  QTest::newRow("point alone") << "." << 0x00;
  QTest::newRow("leading zeros") << "00000000000000000000000000000012" << 0x0C;

  // &H hexadecimal and &O octal, either case.
  QTest::newRow("&HFF") << "&HFF" << 0xFF;
  QTest::newRow("&hff") << "&hff" << 0xFF;
  QTest::newRow("&HFFFF") << "&HFFFF" << 0xFF;
  QTest::newRow("&H1FFFFFFFFFFFFF") << "&H1FFFFFFFFFFFFF" << 0xFF;
  QTest::newRow("&H alone") << "&H" << 0x00;
  QTest::newRow("&H1G") << "&H1G" << 0x01;
  QTest::newRow("&H1.8 has no fraction") << "&H1.8" << 0x01;
  QTest::newRow("&O17") << "&O17" << 0x0F;
  QTest::newRow("&o377") << "&o377" << 0xFF;
  QTest::newRow("&O8 stops at once") << "&O8" << 0x00;
  QTest::newRow("&O78") << "&O78" << 0x07;
  // Wrapping integer arithmetic would leave 0xFF here; going through a double gives 0.
  QTest::newRow("&O 22 sevens is 2^66 - 1 rounded to 2^66") << "&O7777777777777777777777" << 0x00;
  QTest::newRow("&O777777777777777777 is 2^54 - 1 rounded to 2^54") << "&O777777777777777777" << 0x00;
  QTest::newRow("&O377777777777777777 is 2^53 - 1") << "&O377777777777777777" << 0xFF;
  QTest::newRow("& with another letter") << "&X10" << 0x00;
  QTest::newRow("& alone") << "&" << 0x00;
  // The & cannot follow a sign, so this reads as 0 and not as -16, which would be 0xF0.
  QTest::newRow("sign before &H") << "-&H10" << 0x00;

  // Beyond a double: empty. Below the smallest double: zero.
  QTest::newRow("1E999") << "1E999" << Overflow;
  QTest::newRow("-1E999") << "-1E999" << Overflow;
  QTest::newRow("1.8E308") << "1.8E308" << Overflow;
  // The exponent alone is in range; the digits carry the value to 1e309. The 0.1E309 row is the
  // reverse: its exponent alone is too large, yet the value fits.
  QTest::newRow("100000E304 overflows") << "100000E304" << Overflow;
  QTest::newRow("huge exponent") << "1E99999999999999999999999" << Overflow;
  QTest::newRow("310 digits") << QString(u'9') + QString(309, u'0') << Overflow;
  QTest::newRow("largest double") << "1.7976931348623157E308" << 0x00;
  QTest::newRow("0.1E309 is 1e308") << "0.1E309" << 0x00;
  QTest::newRow("1E-999") << "1E-999" << 0x00;
  QTest::newRow("-1E-999") << "-1E-999" << 0x00;
  QTest::newRow("0.0001E-400") << "0.0001E-400" << 0x00;
  QTest::newRow("huge negative exponent") << "5E-99999999999999999999999" << 0x00;
  // Zero digits win over the exponent: the value is 0, not an overflow.
  QTest::newRow("zero with huge exponent") << "0E99999" << 0x00;
}

void TestNumberReader::timerConstant() {
  QFETCH(QString, text);
  QFETCH(int, expected);
  const std::optional<std::uint8_t> byte = numread::timerConstant(text);
  if (expected == Overflow) {
    QVERIFY(!byte.has_value());
  } else {
    // QVERIFY leaves the slot on failure, so the dereference below is not reached with an empty
    // optional.
    QVERIFY(byte.has_value());
    // The cast matches the type of expected and lets a failure print a number instead of a
    // character.
    QCOMPARE(int(*byte), expected);
  }
}

// These rows see the value before rounding and the cut to a byte, so they tell apart texts that
// would share a low byte.
void TestNumberReader::readNumber_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("expected");
  QTest::newRow("fraction") << "12.5" << 12.5;
  QTest::newRow("blanks inside") << "1 2.5" << 12.5;
  QTest::newRow("leading point") << ".5" << 0.5;
  QTest::newRow("negative with exponent") << "-1.5E+2" << -150.0;
  QTest::newRow("D exponent") << "1D2" << 100.0;
  QTest::newRow("negative exponent") << "25d-1" << 2.5;
  QTest::newRow("correctly rounded") << "0.1" << 0.1;
  QTest::newRow("many digits") << "3.14159265358979323846264338327950288" << 3.141592653589793;
  QTest::newRow("hex") << "&HFFFF" << 65535.0;
  QTest::newRow("octal") << "&O17" << 15.0;
  QTest::newRow("stops at letter") << "3G" << 3.0;
  QTest::newRow("no number") << "G3" << 0.0;
  QTest::newRow("empty") << "" << 0.0;
  QTest::newRow("underflow") << "1E-999" << 0.0;
  // Below DBL_MIN but still representable, so it must not be flushed to zero as 1E-999 is.
  QTest::newRow("subnormal is kept") << "1E-310" << 1e-310;
  QTest::newRow("smallest normal") << "2.2250738585072014E-308" << DBL_MIN;
  QTest::newRow("largest") << "1.7976931348623157E308" << DBL_MAX;
}

void TestNumberReader::readNumber() {
  QFETCH(QString, text);
  QFETCH(double, expected);
  const std::optional<double> value = numread::readNumber(text);
  QVERIFY(value.has_value());
  QCOMPARE(*value, expected);
}

// Hex digits beyond what a double holds overflow like a decimal text does.
void TestNumberReader::longHexText() {
  // Each hex digit is 4 bits: 1 and 255 zeros make 2^1020, and one more zero makes 2^1024, the
  // first power of two a double cannot hold.
  const QString two1020 = QStringLiteral("&H1") + QString(255, u'0');
  const QString two1024 = QStringLiteral("&H1") + QString(256, u'0');
  QCOMPARE(numread::readNumber(two1020), std::optional<double>(std::ldexp(1.0, 1020)));
  QCOMPARE(numread::timerConstant(two1020), std::optional<std::uint8_t>(0));
  QVERIFY(!numread::readNumber(two1024).has_value());
  // 2^1024 - 1 rounds up to 2^1024, which is beyond the largest double.
  QVERIFY(!numread::readNumber(QStringLiteral("&H") + QString(256, u'F')).has_value());
  // 2^1020 - 1 needs more than 53 bits and rounds up to 2^1020, which is still in range.
  QCOMPARE(numread::readNumber(QStringLiteral("&H") + QString(255, u'F')),
           std::optional<double>(std::ldexp(1.0, 1020)));
}

void TestNumberReader::lowByteOfLargeValues_data() {
  QTest::addColumn<double>("value");
  // The values must be integral, as lowByteByBits() does no rounding. Among them are 2^63 and
  // 2^64, each just past the range of a 64-bit type, signed and unsigned.
  const double values[] = {1e300, -1e300, DBL_MAX, 0x1.fffffffffffffp55, -0x1.fffffffffffffp55,
                           0x1.fffffffffffffp52, 0x1.fffffffffffffp53, 4294967551.0, -4294967551.0,
                           9.2233720368547758e18, 1.8446744073709552e19, 123456789.0};
  // Seventeen significant digits tell any two different doubles apart, so the row names stay
  // distinct.
  for (double v : values)
    QTest::newRow(qPrintable(QString::number(v, 'g', 17))) << v;
}

// Values no integer type holds still give their exact low byte.
void TestNumberReader::lowByteOfLargeValues() {
  QFETCH(double, value);
  QCOMPARE(int(numread::lowByteOfRounded(value)), lowByteByBits(value));
}

void TestNumberReader::lowByteOfNonFiniteValues() {
  // These cannot be rows of the table above, because lowByteByBits() has no answer for non-finite
  // input.
  QCOMPARE(int(numread::lowByteOfRounded(std::numeric_limits<double>::quiet_NaN())), 0);
  QCOMPARE(int(numread::lowByteOfRounded(std::numeric_limits<double>::infinity())), 0);
  QCOMPARE(int(numread::lowByteOfRounded(-std::numeric_limits<double>::infinity())), 0);
}

// The main() made here creates no application object; the tests call plain functions and need no
// event loop.
QTEST_APPLESS_MAIN(TestNumberReader)
#include "test_number_reader.moc"
