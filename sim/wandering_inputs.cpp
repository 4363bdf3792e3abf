/*
 * Produces the changing inputs from a step number: the port pattern is computed directly, while
 * the A/D values are a seeded random walk that must be advanced through every step in between.
 */
#include "sim/wandering_inputs.h"

#include "sim/constants.h"

namespace sim {

// Step 6 gives bit 1 << 2 and one finished walk, so 0x14. The pattern repeats after 64 steps.
std::uint8_t inputPatternAt(std::uint64_t step) {
  const unsigned walkingBit = 1u << (step % 4);
  const unsigned walks = (step / 4) % 16;
  return static_cast<std::uint8_t>(walks << 4 | walkingBit);
}

AdWander::AdWander(std::uint32_t seed) : random_(seed) {
  // Start each channel somewhere well inside the range.
  std::uniform_int_distribution<int> start(AdMax / 8, AdMax - AdMax / 8);
  for (int &v : value_)
    v = start(random_);
}

std::array<std::uint16_t, 4> AdWander::at(std::uint64_t step) {
  // Skipped steps are made up one at a time, so the readings do not depend on how often at() is
  // called.
  while (step_ < step)
    advance();
  std::array<std::uint16_t, 4> out{};
  for (std::size_t k = 0; k < out.size(); ++k)
    out[k] = static_cast<std::uint16_t>(value_[k]);
  return out;
}

void AdWander::advance() {
  std::uniform_int_distribution<int> delta(-AdMaxDelta, AdMaxDelta);
  for (int &v : value_) {
    v += delta(random_);
    if (v < 0)
      v = -v;  // reflect at the ends of the range
    if (v > AdMax)
      v = 2 * AdMax - v;
  }
  ++step_;
}

} // namespace sim
