/*
 * Assembles status reports from the board's registers and its simulated inputs. The motion mode
 * decides which step number stepAt gives; the input pattern and the A/D channels are looked up by
 * that number, so nothing has to run between replies.
 */
#include "sim/board_state.h"

#include "sim/captures.h"
#include "sim/constants.h"

namespace sim {

BoardState::BoardState(TimePoint start, std::optional<std::uint8_t> fixedInput, std::uint32_t seed,
                       InputMotion motion)
    : start_(start), fixedInput_(fixedInput), motion_(motion), tcorA_(DefaultTcorA), tcorB_(DefaultTcorB),
      ad_(seed) {}

std::uint64_t BoardState::stepsSinceStart(TimePoint now, std::chrono::milliseconds step) const {
  // A negative difference would turn into a huge step number in the unsigned cast below.
  if (now <= start_)
    return 0;
  return static_cast<std::uint64_t>((now - start_) / step);
}

std::uint64_t BoardState::stepAt(TimePoint now, std::chrono::milliseconds step) const {
  switch (motion_) {
  case InputMotion::Steady:
    return 0;
  case InputMotion::EveryReply:
    return statusReplies_;
  case InputMotion::Wander:
    break;
  }
  return stepsSinceStart(now, step);
}

StatusFields BoardState::status(TimePoint now) {
  StatusFields f;
  f.outputPort = outputPort_;
  f.inputPort = fixedInput_ ? *fixedInput_ : inputPatternAt(stepAt(now, InputStep));
  Captures captures = capturesFor(tcorA_, tcorB_);
  f.captureA = captures.period;
  f.captureB = captures.highTime;
  f.ad = ad_.at(stepAt(now, AdStep));
  f.clock = clock_.read(now);
  // Counted after the fields are filled, so with EveryReply the first reply shows step 0.
  ++statusReplies_;
  return f;
}

} // namespace sim
