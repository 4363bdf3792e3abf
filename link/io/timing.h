#pragma once
// Every wait of the link and the polling loop, in one place.

#include <chrono>

namespace timing {

using namespace std::chrono_literals;

// A reply that has not brought its CR this long after the command was sent is given up.
inline constexpr std::chrono::milliseconds ReplyTimeout = 300ms;

// The line is read once a reply could be complete at the line's speed; this much later, the
// hold ends whatever has come (a short reply, or a board slower than its line).
inline constexpr std::chrono::milliseconds ReplyHoldSlack = 2ms;

// The port is not watched at all until this long before a reply could be complete, when the
// reply takes more than ShortestUnwatched to cross the line; the last bytes are then taken
// the moment they arrive.
inline constexpr std::chrono::milliseconds ReadResumeLead = 3ms;
inline constexpr std::chrono::milliseconds ShortestUnwatched = 5ms;

// The breathing space between two polling cycles.
inline constexpr std::chrono::milliseconds PacingInterval = 50ms;

// A port over the network: connecting and agreeing on the line's settings together, at most.
inline constexpr std::chrono::milliseconds ConnectTimeout = 3000ms;
// A server that closes this soon after accepting refused the client (another has the port);
// what it sent first is its reason.
inline constexpr std::chrono::milliseconds ClosedAtOnce = 1000ms;

} // namespace timing
