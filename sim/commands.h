#pragma once
// The board's side of the command protocol: one command line in, one reply out.

#include "sim/board_state.h"
#include "sim/status_reply.h"

#include <string>
#include <string_view>

namespace sim {

// How status replies are dressed, for the fault options.
struct ReplyStyle {
  HexCase hexCase = HexCase::Upper;
  bool nonStatus = false;  // begin the status reply ":r" instead of ":R"
};

struct Outcome {
  std::string reply;         // ends in CR
  bool lcdChanged = false;
};

// Replies to anything not understood.
inline constexpr std::string_view ErrorReply = "?\r";

// `line` is the command without its CR.
Outcome executeCommand(BoardState &board, std::string_view line, const ReplyStyle &style,
                       BoardState::TimePoint now);

} // namespace sim
