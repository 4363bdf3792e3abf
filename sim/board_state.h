/*
 * Commands change the board through the setters, clock() and lcd(), and status() gathers the
 * current values for a reply. status() also counts its calls, so it is not a pure query.
 */
#pragma once
// Everything the board holds: ports, timer constants, A/D channels, clock and LCD.

#include "sim/board_clock.h"
#include "sim/input_motion.h"
#include "sim/lcd.h"
#include "sim/status_reply.h"
#include "sim/wandering_inputs.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace sim {

class BoardState {
public:
  using TimePoint = std::chrono::steady_clock::time_point;

  BoardState(TimePoint start, std::optional<std::uint8_t> fixedInput, std::uint32_t seed,
             InputMotion motion = InputMotion::Wander);

  void setOutputPort(std::uint8_t value) { outputPort_ = value; }
  void setTcorA(std::uint8_t value) { tcorA_ = value; }
  void setTcorB(std::uint8_t value) { tcorB_ = value; }
  BoardClock &clock() { return clock_; }
  Lcd &lcd() { return lcd_; }

  // What a status reply reports at `now`.
  StatusFields status(TimePoint now);

private:
  std::uint64_t stepsSinceStart(TimePoint now, std::chrono::milliseconds step) const;
  // The step number for inputs and A/D: 0 when Steady, statusReplies_ for EveryReply, elapsed
  // steps for Wander.
  std::uint64_t stepAt(TimePoint now, std::chrono::milliseconds step) const;

  TimePoint start_;
  // When present it replaces the input pattern only; the A/D channels still follow motion_.
  std::optional<std::uint8_t> fixedInput_;
  InputMotion motion_;
  std::uint64_t statusReplies_ = 0;
  std::uint8_t outputPort_ = 0;
  std::uint8_t tcorA_;
  std::uint8_t tcorB_;
  AdWander ad_;
  BoardClock clock_;
  Lcd lcd_;
};

} // namespace sim
