#pragma once
// The board's main loop: wait on the pty, read what the panel sent, answer each command line.

#include "sim/board_state.h"
#include "sim/commands.h"
#include "sim/line_assembler.h"
#include "sim/line_time.h"
#include "sim/options.h"
#include "sim/pty.h"

#include <string_view>

namespace sim {

class Session {
public:
  Session(const Options &options, Pty &pty);

  // Returns the exit status once stopped by a signal or after hanging up.
  int run();

private:
  enum class Next { Continue, HangUp, Stop };

  Next onReadable();
  Next onLine(const ReceivedLine &line, TimePoint chunkStart);
  bool hangupDue() const;
  bool transmit(const std::string &reply, TimePoint commandEnd);
  void writeAll(std::string_view bytes);
  void floodSome();
  void hangUp();

  const Options &options_;
  Pty &pty_;
  BoardState board_;
  LineAssembler assembler_;
  LineTime lineTime_;
  ReplyStyle style_;
  PieceRules pieceRules_;
  int handled_ = 0;
  bool flooding_ = false;
  std::size_t floodPhase_ = 0;
};

} // namespace sim
