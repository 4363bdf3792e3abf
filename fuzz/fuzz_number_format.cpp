// Fixed-decimal display texts: numfmt::fixed.
//
// Input: bytes 0-7 are a double (any bit pattern, NaN and infinities included), byte 8 the
// number of decimals (0..6, and a wider count from its high bits). The rest builds decimal
// numbers of at most 15 significant digits whose rounded text is known exactly.

#include "fuzz/fuzz_support.h"

#include "panel/core/number_format.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using fuzz::show;

using fuzz::number;

// The value written to 15 significant digits, read back; and the power of ten of its first digit.
double fifteenDigits(double value, int *exponent) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.14e", value);
  const char *e = std::strchr(buffer, 'e');
  *exponent = std::atoi(e + 1);
  return std::strtod(buffer, nullptr);
}

void checkFixed(double value, int decimals) {
  const QString text = numfmt::fixed(value, decimals);
  const auto at = [&] { return " fixed(" + number(value) + ", " + std::to_string(decimals) + ") = " + show(text); };
  if (!std::isfinite(value))
    return; // anything but a crash will do

  FUZZ_CHECK(fuzz::isFixedForm(text, decimals), "not a fixed-decimal text:" + at());
  if (value < 0)
    FUZZ_CHECK(text.startsWith(u'-'), "negative value without '-':" + at());
  if (value > 0 || (value == 0 && !std::signbit(value)))
    FUZZ_CHECK(!text.startsWith(u'-'), "'-' for a value that is not negative:" + at());

  int exponent = 0;
  const double written = value == 0 ? 0.0 : fifteenDigits(value, &exponent);
  const double shownByC = std::strtod(text.toLatin1().constData(), nullptr);
  if (std::isinf(written)) {
    // Near the largest double the 15-digit form itself lies beyond it (1.79769313486232e308).
    FUZZ_CHECK(shownByC == written, "expected the 15-digit form " + number(written) + ":" + at());
    return;
  }
  bool ok = false;
  const double shown = text.toDouble(&ok);
  FUZZ_CHECK(ok, "does not read back:" + at());
  FUZZ_CHECK(shown == shownByC, "reads differently with strtod:" + at());

  if (value != 0 && exponent + 1 + decimals >= 15) {
    // All 15 digits lie above the last decimal place: the text is that decimal form, exactly.
    FUZZ_CHECK(shown == written, "expected the 15-digit form " + number(written) + ":" + at());
  } else {
    // Within half a unit of the last decimal place of the 15-digit form.
    const double halfUnit = 0.5 * std::pow(10.0, -decimals);
    const double slack = halfUnit * 1e-12 + std::fabs(written) * 2.3e-16;
    FUZZ_CHECK(std::fabs(shown - written) <= halfUnit + slack,
               "more than half a unit from the 15-digit form " + number(written) + ":" + at());
  }
}

// An integer with `decimals` of its digits behind the point: 12345, 3 -> "12.345".
std::string placed(unsigned long long digits, int decimals) {
  std::string text = std::to_string(digits);
  if (text.size() < static_cast<std::size_t>(decimals) + 1)
    text.insert(0, static_cast<std::size_t>(decimals) + 1 - text.size(), '0');
  if (decimals > 0)
    text.insert(text.size() - static_cast<std::size_t>(decimals), ".");
  return text;
}

// q/10^d followed by one more digit t and a few after it, 15 significant digits at most: the
// 15-digit form is this very decimal text, so the display must be q/10^d, or the next one up
// in size when t is 5 or more (halves go away from zero).
void checkKnownRounding(fuzz::Input &in) {
  const std::uint8_t form = in.byte();
  const bool negative = form & 1;
  const int decimals = form >> 1 & 7;
  if (decimals > 6)
    return;
  const int extra = form >> 4 & 3;
  const int qDigits = 1 + in.byte() % (14 - extra);
  unsigned long long q = 0;
  for (int i = 0; i < qDigits; ++i)
    q = q * 10 + in.byte() % 10;
  const int t = in.byte() % 10;
  std::string tail = std::to_string(t);
  for (int i = 0; i < extra; ++i)
    tail.push_back(static_cast<char>('0' + in.byte() % 10));

  std::string text = placed(q, decimals);
  if (decimals == 0)
    text += ".";
  text += tail;
  if (negative)
    text.insert(0, "-");
  const double value = std::strtod(text.c_str(), nullptr);
  const std::string expected = (negative ? "-" : "") + placed(t >= 5 ? q + 1 : q, decimals);

  const QString got = numfmt::fixed(value, decimals);
  if (value == 0)
    FUZZ_CHECK(got == QString::fromStdString(expected) || got == QString::fromStdString(expected).mid(1),
               "fixed(" + text + ", " + std::to_string(decimals) + ") = " + show(got));
  else
    FUZZ_CHECK(got == QString::fromStdString(expected), "fixed(" + text + ", " + std::to_string(decimals) + ") = " +
                                                            show(got) + " expected \"" + expected + "\"");
  checkFixed(value, decimals);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz::Input in(data, size);
  std::uint8_t bytes[8];
  for (std::uint8_t &b : bytes)
    b = in.byte();
  double value;
  std::memcpy(&value, bytes, sizeof value);
  const std::uint8_t d = in.byte();

  checkFixed(value, d % 7);
  checkFixed(value, d >> 3);               // up to 31 decimals
  checkFixed(std::ldexp(value, -(d % 64)), d % 7); // smaller values, for the rounding near zero
  checkKnownRounding(in);
  return 0;
}
