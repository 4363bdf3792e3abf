#pragma once
// The board's real-time clock. It starts on the host's local time and, once set, runs on
// from the value it was given.

#include "sim/status_reply.h"

#include <chrono>
#include <ctime>
#include <optional>
#include <string_view>

namespace sim {

class BoardClock {
public:
  using TimePoint = std::chrono::steady_clock::time_point;

  ClockReading read(TimePoint now) const;

  // "yymmdd hhmmss", twelve digits naming a real date and time. Anything else is ignored
  // and false returned.
  bool set(std::string_view text, TimePoint now);

private:
  struct SetPoint {
    std::time_t value;  // the set date and time, counted as if it were UTC
    TimePoint at;
  };
  std::optional<SetPoint> set_;
};

} // namespace sim
