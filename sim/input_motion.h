#pragma once

namespace sim {

// How the input port and the A/D channels move: with time (as on the bench), not at all, or one
// step with every status reply (so that every poll shows new values).
enum class InputMotion { Wander, Steady, EveryReply };

} // namespace sim
