/*
 * Converts the two compare values into the period and high time a status reply reports.
 */
#include "sim/captures.h"

#include "sim/constants.h"

#include <algorithm>

namespace sim {

Captures capturesFor(std::uint8_t tcorA, std::uint8_t tcorB) {
  const int periodTicks = tcorA + 1;
  // With A = 127 and B = 255 both are 128 ticks, i.e. 640 tenths.
  const int highTicks = std::min(tcorB + 1, periodTicks);
  return {static_cast<std::uint16_t>(periodTicks * TenthsOfMicrosecondPerTick),
          static_cast<std::uint16_t>(highTicks * TenthsOfMicrosecondPerTick)};
}

} // namespace sim
