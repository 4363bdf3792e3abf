#include "panel/core/number_format.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace numfmt {

namespace {

constexpr int SignificantDigits = 15;

// The value's 15 significant digits and the power of ten of the first one:
// 0.001234 -> "123400000000000", -3.
struct DecimalDigits {
  std::string digits;
  int exponent = 0;
};

DecimalDigits significantDigits(double magnitude) {
  // "d.dddddddddddddde+XX", correctly rounded and independent of the C locale.
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                     std::chars_format::scientific, SignificantDigits - 1);
  const std::string text(buffer, written.ptr);
  const auto e = text.find('e');
  DecimalDigits result;
  result.digits.reserve(SignificantDigits);
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] != '.')
      result.digits.push_back(text[i]);
  }
  result.exponent = std::stoi(text.substr(e + 1));
  return result;
}

} // namespace

QString fixed(double value, int decimals) {
  if (std::isnan(value))
    return QStringLiteral("NaN");
  if (std::isinf(value))
    return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
  if (decimals < 0)
    decimals = 0;

  const bool negative = value < 0; // -0.0 counts as zero and shows no sign
  std::string digits;               // all digits down to the last decimal, no point
  if (value != 0) {
    const DecimalDigits d = significantDigits(std::fabs(value));
    // Digits kept: those from the first significant one down to 10^-decimals.
    const long long kept = static_cast<long long>(d.exponent) + 1 + decimals;
    if (kept >= SignificantDigits) {
      digits = d.digits + std::string(static_cast<std::size_t>(kept - SignificantDigits), '0');
    } else if (kept >= 0) {
      digits = d.digits.substr(0, static_cast<std::size_t>(kept));
      // Round the decimal text: a following digit of 5 or more goes away from zero.
      if (d.digits[static_cast<std::size_t>(kept)] >= '5') {
        auto i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
          digits[--i] = '0';
        if (i == 0)
          digits.insert(digits.begin(), '1');
        else
          ++digits[i - 1];
      }
    }
  }
  // Zeros in front of the first significant digit, so that there is one integer digit
  // at least (and all zeros for a value that rounds to zero).
  const std::size_t width = static_cast<std::size_t>(decimals) + 1;
  if (digits.size() < width)
    digits.insert(0, width - digits.size(), '0');

  std::string text;
  text.reserve(digits.size() + 2);
  if (negative)
    text.push_back('-');
  const std::size_t integerDigits = digits.size() - static_cast<std::size_t>(decimals);
  text.append(digits, 0, integerDigits);
  if (decimals > 0) {
    text.push_back('.');
    text.append(digits, integerDigits, std::string::npos);
  }
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString integer(long long value) { return QString::number(value); }

} // namespace numfmt
