// The timer boxes' number reader: readNumber, lowByteOfRounded and timerConstant.
//
// The whole input is read as the box's text (Latin-1) and must never crash the reader; the same
// bytes also build texts whose value is known beforehand: decimal integers, halves, hex and octal
// numbers and decimal numbers with fraction and exponent (compared with the C library's strtod).

#include "fuzz/fuzz_support.h"

#include "panel/core/number_reader.h"

#include <QString>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

using fuzz::show;

using fuzz::number;

std::string number(const std::optional<double> &value) { return value ? number(*value) : std::string("empty"); }

bool sameDouble(double a, double b) { return a == b && std::signbit(a) == std::signbit(b); }

// Round to the nearest integer, a half to the even neighbour, then the low 8 bits in two's
// complement. floor(x) and x - floor(x) are exact for any finite double.
std::uint8_t expectedLowByte(double x) {
  const double below = std::floor(x);
  const double fraction = x - below;
  double rounded = below;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0))
    rounded = below + 1;
  // From 2^62 on every double is a multiple of 1024, so its low 8 bits are zero.
  if (std::fabs(rounded) >= 4611686018427387904.0)
    return 0;
  return static_cast<std::uint8_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(rounded)) & 0xFFu);
}

// Whatever the text, the reader gives a finite value or, on overflow, nothing; timerConstant
// agrees with reading then rounding.
std::optional<double> checkAnyText(QStringView text) {
  const fuzz::ExactText exact(text);
  const std::optional<double> value = numread::readNumber(exact.view());
  const std::optional<std::uint8_t> constant = numread::timerConstant(exact.view());
  FUZZ_CHECK(value.has_value() == constant.has_value(), "readNumber=" + number(value) + " for " + show(text));
  if (value) {
    FUZZ_CHECK(std::isfinite(*value), "readNumber=" + number(value) + " for " + show(text));
    const std::uint8_t low = numread::lowByteOfRounded(*value);
    FUZZ_CHECK(*constant == low, "timerConstant=" + std::to_string(*constant) + " for " + show(text));
    FUZZ_CHECK(low == expectedLowByte(*value), "lowByteOfRounded(" + number(*value) + ")=" + std::to_string(low) +
                                                   " expected " + std::to_string(expectedLowByte(*value)));
  }
  return value;
}

// Blanks, tabs and line feeds may stand anywhere, between any two characters.
QString withBlanks(QStringView text, fuzz::Input &in) {
  static const char16_t blanks[] = {u' ', u'\t', u'\n'};
  QString out;
  for (QChar c : text) {
    const std::uint8_t b = in.byte();
    for (int i = 0; i < b % 3; ++i)
      out += QChar(blanks[(b >> 2) % 3]);
    out += c;
  }
  if (in.byte() & 1)
    out += u' ';
  return out;
}

void checkSameWithBlanks(QStringView text, const std::optional<double> &value, fuzz::Input &in) {
  const QString spaced = withBlanks(text, in);
  const std::optional<double> again = checkAnyText(spaced);
  FUZZ_CHECK(again.has_value() == value.has_value() && (!value || sameDouble(*again, *value)),
             "readNumber(" + show(spaced) + ")=" + number(again) + " but " + number(value) + " for " + show(text));
}

std::string digitsFrom(fuzz::Input &in, int count, const char *alphabet, int radix) {
  std::string digits;
  for (int i = 0; i < count; ++i)
    digits.push_back(alphabet[in.byte() % radix]);
  return digits;
}

// "[-]ddd" with up to 18 digits: exactly the integer, and its low byte by integer arithmetic.
void checkInteger(fuzz::Input &in) {
  const std::uint8_t form = in.byte();
  const bool negative = form & 1;
  const std::string digits = digitsFrom(in, 1 + form / 2 % 18, "0123456789", 10);
  long long n = std::stoll(digits);
  if (negative)
    n = -n;
  const QString text = QString::fromLatin1((negative ? "-" : "") + digits);
  const std::optional<double> value = checkAnyText(text);
  FUZZ_CHECK(value && sameDouble(*value, negative && n == 0 ? -0.0 : static_cast<double>(n)),
             "readNumber(" + show(text) + ")=" + number(value));
  // Up to 2^53 the double is the integer itself; beyond, it is the integer nearest to it.
  const long long held = static_cast<long long>(*value);
  const std::uint8_t expected = static_cast<std::uint8_t>(((held % 256) + 256) % 256);
  if (n >= -(1LL << 53) && n <= (1LL << 53))
    FUZZ_CHECK(((n % 256) + 256) % 256 == expected, "integer " + std::to_string(n));
  const std::optional<std::uint8_t> constant = numread::timerConstant(text);
  FUZZ_CHECK(constant && *constant == expected,
             "timerConstant(" + show(text) + ")=" + (constant ? std::to_string(*constant) : "empty") + " expected " +
                 std::to_string(expected));
  checkSameWithBlanks(text, value, in);
}

// "[-]ddd.5": exactly halfway, so the even neighbour wins.
void checkHalf(fuzz::Input &in) {
  const std::uint8_t form = in.byte();
  const bool negative = form & 1;
  const std::string digits = digitsFrom(in, 1 + form / 2 % 15, "0123456789", 10);
  const long long m = std::stoll(digits);
  const long long magnitude = m % 2 == 0 ? m : m + 1;
  const long long rounded = negative ? -magnitude : magnitude;
  const std::uint8_t expected = static_cast<std::uint8_t>(((rounded % 256) + 256) % 256);
  const QString text = QString::fromLatin1((negative ? "-" : "") + digits + ".5");
  const std::optional<std::uint8_t> constant = numread::timerConstant(text);
  FUZZ_CHECK(constant && *constant == expected,
             "timerConstant(" + show(text) + ")=" + (constant ? std::to_string(*constant) : "empty") + " expected " +
                 std::to_string(expected));
  checkSameWithBlanks(text, checkAnyText(text), in);
}

// "&H..." and "&O...": up to 52 bits the value is exact; one more digit 0 multiplies it by the
// radix exactly (or overflows, which only a very long text can do).
void checkRadix(fuzz::Input &in) {
  const std::uint8_t form = in.byte();
  const bool octal = form & 1;
  const char *prefixes[] = {"&H", "&h", "&O", "&o"};
  const std::string prefix = prefixes[(octal ? 2 : 0) + (form >> 1 & 1)];
  const std::string digits = octal ? digitsFrom(in, 1 + (form >> 2) % 17, "01234567", 8)
                                   : digitsFrom(in, 1 + (form >> 2) % 13, "0123456789abcdefABCDEF", 22);
  const unsigned long long n = std::stoull(digits, nullptr, octal ? 8 : 16);
  const QString text = QString::fromLatin1(prefix + digits);
  const std::optional<double> value = checkAnyText(text);
  FUZZ_CHECK(value && sameDouble(*value, static_cast<double>(n)), "readNumber(" + show(text) + ")=" + number(value));
  const std::optional<std::uint8_t> constant = numread::timerConstant(text);
  FUZZ_CHECK(constant && *constant == (n & 0xFF), "timerConstant(" + show(text) + ")");
  checkSameWithBlanks(text, value, in);
  // A character that is no digit of the radix ends the number: 8 and 9 in octal, G and '.' in hex.
  const char *stoppers = octal ? "89.G" : "G.g&";
  const QString stopped = QString::fromLatin1(prefix + digits + stoppers[in.byte() % 4] + digitsFrom(in, 3, "0123456789", 10));
  const std::optional<double> same = checkAnyText(stopped);
  FUZZ_CHECK(same && sameDouble(*same, *value), "readNumber(" + show(stopped) + ")=" + number(same));

  // Long numbers: the value of the digits followed by a zero is radix times the value.
  std::string longDigits = octal ? digitsFrom(in, in.byte() * 2, "01234567", 8)
                                 : digitsFrom(in, in.byte() + 1, "0123456789ABCDEF", 16);
  const QString longText = QString::fromLatin1(prefix + longDigits);
  const QString longer = QString::fromLatin1(prefix + longDigits + "0");
  const std::optional<double> a = checkAnyText(longText);
  const std::optional<double> b = checkAnyText(longer);
  if (a && b)
    FUZZ_CHECK(sameDouble(*b, *a * (octal ? 8 : 16)), "readNumber(" + show(longer) + ")=" + number(b) + " but " +
                                                            number(a) + " for one digit fewer");
  FUZZ_CHECK(a || !b, "readNumber(" + show(longText) + ") overflows but not with one more digit");
  if (!octal) {
    // Correctly rounded: the C library reads the same digits as a hex floating-point number.
    errno = 0;
    const std::string cText = "0x" + longDigits;
    const double expected = std::strtod(cText.c_str(), nullptr);
    if (std::isinf(expected))
      FUZZ_CHECK(!a, "readNumber(" + show(longText) + ")=" + number(a) + " but that overflows");
    else
      FUZZ_CHECK(a && sameDouble(*a, expected), "readNumber(" + show(longText) + ")=" + number(a) + " expected " +
                                                     number(expected));
  }
}

// "[+-]ddd.ddd[E|D[+-]ddd]" with arbitrary digit counts: the same value as strtod gives for it,
// correctly rounded; beyond the largest double, nothing.
void checkDecimal(fuzz::Input &in) {
  const std::uint8_t form = in.byte();
  std::string text;
  std::string cText;
  const char *signs[] = {"", "-", "+", ""};
  text += signs[form & 3];
  // Up to 39 digits of each part, and long runs of zeros behind the integer digits or in front
  // of the fraction digits, so that the value's size and the digit count disagree widely.
  std::string integer = digitsFrom(in, in.byte() % 40, "0123456789", 10);
  if (form & 0x10)
    integer.append(static_cast<std::size_t>(in.byte()) * 2, '0');
  std::string fraction;
  const bool point = form & 4;
  if (point) {
    if (form & 0x20)
      fraction.append(static_cast<std::size_t>(in.byte()) * 2, '0');
    fraction += digitsFrom(in, in.byte() % 40, "0123456789", 10);
  }
  if (integer.empty() && fraction.empty())
    return;
  text += integer;
  if (point)
    text += "." + fraction;
  cText = text;
  if (form & 8) {
    const char *letters = "EeDd";
    const char *exponentSigns[] = {"", "-", "+", "-"};
    const std::uint8_t e = in.byte();
    const std::string exponent = digitsFrom(in, 1 + e % 24, "0123456789", 10);
    const char *sign = exponentSigns[e >> 5 & 3];
    text += letters[e >> 7 ? 2 + (e & 1) : (e & 1)];
    text += sign;
    cText += "e";
    cText += sign;
    text += exponent;
    cText += exponent;
  }
  errno = 0;
  const double expected = std::strtod(cText.c_str(), nullptr);
  const QString qText = QString::fromLatin1(text);
  const std::optional<double> value = checkAnyText(qText);
  if (std::isinf(expected)) {
    FUZZ_CHECK(!value, "readNumber(" + show(qText) + ")=" + number(value) + " but that overflows");
  } else {
    FUZZ_CHECK(value && sameDouble(*value, expected),
               "readNumber(" + show(qText) + ")=" + number(value) + " expected " + number(expected));
  }
  checkSameWithBlanks(qText, value, in);
  // Anything that cannot continue the number ends it.
  const QString stopped = qText + QStringLiteral("x1");
  const std::optional<double> again = checkAnyText(stopped);
  FUZZ_CHECK(again.has_value() == value.has_value() && (!value || sameDouble(*again, *value)),
             "readNumber(" + show(stopped) + ")=" + number(again));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  fuzz::Input in(data, size);
  checkSameWithBlanks(text, checkAnyText(text), in);
  // The same bytes as UTF-16, for characters beyond Latin-1 (full-width digits are no digits).
  QString wide;
  for (std::size_t i = 0; i + 1 < size; i += 2)
    wide += QChar(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  checkAnyText(wide);

  // Any double at all, from the first eight bytes.
  if (size >= 8) {
    double raw;
    std::memcpy(&raw, data, sizeof raw);
    const std::uint8_t low = numread::lowByteOfRounded(raw);
    if (std::isfinite(raw))
      FUZZ_CHECK(low == expectedLowByte(raw), "lowByteOfRounded(" + number(raw) + ")=" + std::to_string(low));
  }

  fuzz::Input built(data, size);
  switch (built.byte() % 4) {
  case 0: checkInteger(built); break;
  case 1: checkHalf(built); break;
  case 2: checkRadix(built); break;
  default: checkDecimal(built); break;
  }
  return 0;
}
