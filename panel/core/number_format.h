#pragma once
// Fixed-decimal formatting as the panel shows frequency, duty and volts.

#include <QString>

namespace numfmt {

// The value is first written to 15 significant digits; that decimal text is then rounded
// to `decimals` places, halves away from zero. At least one integer digit, no grouping,
// "-" for negatives (a value that rounds to zero keeps its sign: -0.0004 -> "-0.000").
QString fixed(double value, int decimals);

// Plain decimal integer, "-" for negatives, no leading blank.
QString integer(long long value);

} // namespace numfmt
