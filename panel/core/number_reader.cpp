#include "panel/core/number_reader.h"

#include "link/protocol/protocol.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace numread {

namespace {

// Walks the text, stepping over blanks, tabs and line feeds wherever they stand.
class Cursor {
public:
  explicit Cursor(QStringView text) : text_(text) {}

  // The next character that counts, or 0 at the end.
  char16_t peek() {
    while (pos_ < text_.size() && protocol::isSkippedInNumber(text_[pos_]))
      ++pos_;
    return pos_ < text_.size() ? text_[pos_].unicode() : u'\0';
  }
  void advance() { ++pos_; }

private:
  QStringView text_;
  qsizetype pos_ = 0;
};

bool isDecimalDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Hexadecimal or octal digits after "&H" / "&O". The digits are handed to the standard
// library as hex text, so the value is correctly rounded however many there are; a value
// beyond the largest double (more than 256 hex digits' worth) gives empty.
std::optional<double> readRadix(Cursor &cursor, int radix) {
  std::string hex;
  if (radix == 16) {
    for (char16_t c = cursor.peek(); protocol::hexDigitValue(c) >= 0; c = cursor.peek()) {
      hex.push_back(static_cast<char>(c));
      cursor.advance();
    }
  } else {
    // Octal digits are three bits each; regroup them into hex digits of four.
    std::string bits;
    for (char16_t c = cursor.peek(); c >= u'0' && c <= u'7'; c = cursor.peek()) {
      const int d = c - u'0';
      bits.push_back((d & 4) ? '1' : '0');
      bits.push_back((d & 2) ? '1' : '0');
      bits.push_back((d & 1) ? '1' : '0');
      cursor.advance();
    }
    bits.insert(0, (4 - bits.size() % 4) % 4, '0');
    for (std::size_t i = 0; i < bits.size(); i += 4) {
      const int nibble = (bits[i] - '0') * 8 + (bits[i + 1] - '0') * 4 + (bits[i + 2] - '0') * 2 +
                         (bits[i + 3] - '0');
      hex.push_back("0123456789ABCDEF"[nibble]);
    }
  }
  if (hex.empty())
    return 0.0;
  double value = 0;
  const auto [ptr, ec] =
      std::from_chars(hex.data(), hex.data() + hex.size(), value, std::chars_format::hex);
  if (ec == std::errc::result_out_of_range)
    return std::nullopt;
  (void)ptr;
  return value;
}

// Sign, digits, fraction and exponent. The accepted characters are gathered into plain
// "[-]digits[.digits][e[-]digits]" text for a correctly rounded conversion.
std::optional<double> readDecimal(Cursor &cursor) {
  std::string text;
  bool negative = false;
  if (cursor.peek() == u'+' || cursor.peek() == u'-') {
    negative = cursor.peek() == u'-';
    cursor.advance();
  }
  if (negative)
    text.push_back('-');

  // Power of ten of the first significant digit, counted as if the exponent were 0.
  long long leadingPower = 0;
  bool seenSignificant = false;
  bool anyDigit = false;
  long long integerDigits = 0;
  for (char16_t c = cursor.peek(); isDecimalDigit(c); c = cursor.peek()) {
    text.push_back(static_cast<char>(c));
    anyDigit = true;
    if (seenSignificant || c != u'0') {
      seenSignificant = true;
      ++integerDigits;
    }
    cursor.advance();
  }
  leadingPower = integerDigits - 1;
  if (cursor.peek() == u'.') {
    cursor.advance();
    text.push_back('.');
    long long fractionPosition = 0;
    for (char16_t c = cursor.peek(); isDecimalDigit(c); c = cursor.peek()) {
      text.push_back(static_cast<char>(c));
      anyDigit = true;
      ++fractionPosition;
      if (!seenSignificant && c != u'0') {
        seenSignificant = true;
        leadingPower = -fractionPosition;
      }
      cursor.advance();
    }
  }
  if (!anyDigit)
    return 0.0;

  // Exponent: E or D in either case, an optional sign and at least one digit; without a
  // digit the letter is not part of the number. Saturated so that a very long exponent
  // cannot overflow; anything that large is out of range either way.
  constexpr long long ExponentLimit = 1'000'000'000;
  long long exponent = 0;
  const char16_t letter = cursor.peek();
  if (letter == u'E' || letter == u'e' || letter == u'D' || letter == u'd') {
    cursor.advance();
    bool exponentNegative = false;
    if (cursor.peek() == u'+' || cursor.peek() == u'-') {
      exponentNegative = cursor.peek() == u'-';
      cursor.advance();
    }
    for (char16_t c = cursor.peek(); isDecimalDigit(c); c = cursor.peek()) {
      if (exponent < ExponentLimit)
        exponent = exponent * 10 + (c - u'0');
      cursor.advance();
    }
    if (exponentNegative)
      exponent = -exponent;
  }
  if (!seenSignificant)
    return negative ? -0.0 : 0.0;
  if (exponent != 0)
    text += 'e' + std::to_string(exponent);

  double value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) {
    // Out of range either way: too large is an overflow, too small is zero.
    if (leadingPower + exponent > 0)
      return std::nullopt;
    return negative ? -0.0 : 0.0;
  }
  return value;
}

} // namespace

std::optional<double> readNumber(QStringView text) {
  Cursor cursor(text);
  if (cursor.peek() == u'&') {
    cursor.advance();
    const char16_t kind = cursor.peek();
    if (kind == u'H' || kind == u'h') {
      cursor.advance();
      return readRadix(cursor, 16);
    }
    if (kind == u'O' || kind == u'o') {
      cursor.advance();
      return readRadix(cursor, 8);
    }
    return 0.0;
  }
  return readDecimal(cursor);
}

std::uint8_t lowByteOfRounded(double value) {
  if (!std::isfinite(value))
    return 0;
  // nearbyint rounds in the current mode, halves to even by default; fmod is exact, and
  // a double of 2^53 or more is already an integer, so no precision is lost anywhere.
  double low = std::fmod(std::nearbyint(value), 256.0);
  if (low < 0)
    low += 256.0;
  return static_cast<std::uint8_t>(low);
}

std::optional<std::uint8_t> timerConstant(QStringView text) {
  const std::optional<double> value = readNumber(text);
  if (!value)
    return std::nullopt;
  return lowByteOfRounded(*value);
}

} // namespace numread
