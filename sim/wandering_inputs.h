#pragma once
// The board's inputs that change by themselves: the input port's pattern and the A/D channels.
// Both are functions of the time since start, so a run with the same seed reads the same.

#include <array>
#include <cstdint>
#include <random>

namespace sim {

// Step n of the input port: a bit walking through the low nibble, and the high nibble
// counting the walks.
std::uint8_t inputPatternAt(std::uint64_t step);

class AdWander {
public:
  explicit AdWander(std::uint32_t seed);

  // The four readings after `step` steps. Steps only go forward; an earlier step reads as
  // the latest one reached.
  std::array<std::uint16_t, 4> at(std::uint64_t step);

private:
  void advance();

  std::mt19937 random_;
  std::array<int, 4> value_{};
  std::uint64_t step_ = 0;
};

} // namespace sim
