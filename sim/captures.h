#pragma once
// What the timer's capture input measures when the PWM output is wired back to it.

#include <cstdint>

namespace sim {

struct Captures {
  std::uint16_t period;    // capture A, tenths of a microsecond
  std::uint16_t highTime;  // capture B, tenths of a microsecond, never more than the period
};

// The counter runs 0..TCORA and starts again, so a period is TCORA + 1 ticks. The output is
// high from the start of the period until compare match B at TCORB, i.e. TCORB + 1 ticks;
// when TCORB is not below TCORA there is no match B and the output stays high.
Captures capturesFor(std::uint8_t tcorA, std::uint8_t tcorB);

} // namespace sim
