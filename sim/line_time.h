#pragma once
// Emulated line time. The pty moves bytes at once; a real line at 19200 baud takes about half a
// millisecond per byte in each direction. This keeps the books of both directions so that a
// reply goes out no earlier than it could on the real line.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace sim {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;

// Zero when line time is off.
std::chrono::nanoseconds byteTime(bool lineTime, int baud);

class LineTime {
public:
  explicit LineTime(std::chrono::nanoseconds perByte) : perByte_(perByte) {}

  // A chunk read at `now`: its bytes arrive one after the other from then on, or from the
  // end of the previous chunk if that is still arriving. Returns when the chunk starts.
  TimePoint received(TimePoint now, std::size_t bytes);

  // When byte `index` of a chunk that started at `start` has fully arrived.
  TimePoint arrivalOf(TimePoint start, std::size_t index) const;

  // The earliest moment a reply may start once its command has arrived at `commandEnd`.
  TimePoint replyStart(TimePoint commandEnd) const;

  // Records that the transmit line is busy until `end`.
  void transmitted(TimePoint end) { transmitFree_ = end; }

  std::chrono::nanoseconds perByte() const { return perByte_; }

private:
  std::chrono::nanoseconds perByte_;
  TimePoint receiveFree_{};
  TimePoint transmitFree_{};
};

struct Piece {
  TimePoint release;  // not written before this moment
  std::string bytes;
};

struct PieceRules {
  // As many pieces as the reply has bytes: each byte on its own, released when it has crossed.
  static constexpr int EachByte = 1 << 30;

  int count = 1;
  std::chrono::milliseconds gap{0};
  std::string trailing;  // added to the last piece, after the CR
};

// Splits `reply` into pieces released at line rate from `start`, each at least `gap` after the one
// before.
std::vector<Piece> planPieces(const std::string &reply, TimePoint start, std::chrono::nanoseconds perByte,
                              const PieceRules &rules);

} // namespace sim
