#include "board_state.h"

#include "capture_model.h"
#include "constants.h"

namespace sim {

BoardState::BoardState(TimePoint start, std::optional<std::uint8_t> fixedInput, std::uint32_t seed)
    : start_(start), fixedInput_(fixedInput), tcorA_(DefaultTcorA), tcorB_(DefaultTcorB), ad_(seed) {}

std::uint64_t BoardState::stepsSinceStart(TimePoint now, std::chrono::milliseconds step) const {
  if (now <= start_)
    return 0;
  return static_cast<std::uint64_t>((now - start_) / step);
}

StatusFields BoardState::status(TimePoint now) {
  StatusFields f;
  f.outputPort = outputPort_;
  f.inputPort = fixedInput_ ? *fixedInput_ : inputPatternAt(stepsSinceStart(now, InputStep));
  Captures captures = capturesFor(tcorA_, tcorB_);
  f.captureA = captures.period;
  f.captureB = captures.highTime;
  f.ad = ad_.at(stepsSinceStart(now, AdStep));
  f.clock = clock_.read(now);
  return f;
}

} // namespace sim
