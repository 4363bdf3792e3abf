#pragma once
// Every wait of the link and the polling loop, in one place.

#include <chrono>

namespace timing {

using namespace std::chrono_literals;

// A reply that has not brought its CR this long after the command was sent is given up.
inline constexpr std::chrono::milliseconds ReplyTimeout = 300ms;

// The breathing space between two polling cycles.
inline constexpr std::chrono::milliseconds PacingInterval = 50ms;

} // namespace timing
