#pragma once
// Reads a number out of a user's text the way the timer boxes expect.

#include <QStringView>
#include <cstdint>
#include <optional>

namespace numread {

// Blanks, tabs and line feeds are skipped wherever they stand. A sign, a fraction after "."
// and an exponent introduced by E or D are allowed; "&H" starts hexadecimal and "&O" octal.
// Reading stops at the first character that cannot continue the number; no number reads 0.
// Empty when the number does not fit a double (such as "1E999").
std::optional<double> readNumber(QStringView text);

// The value rounded to the nearest integer, halves to even, and its low 8 bits in two's
// complement: 12.5 -> 12, 13.5 -> 14, -1 -> 255, 300 -> 44. Exact for any finite value.
std::uint8_t lowByteOfRounded(double value);

// readNumber then lowByteOfRounded; empty when the text overflows.
std::optional<std::uint8_t> timerConstant(QStringView text);

} // namespace numread
