/*
 * Calculates when bytes would cross a serial line; it does no waiting itself. receiveFree_ and
 * transmitFree_ say when each direction is idle again, and work arriving earlier is queued behind
 * that moment.
 */
#include "sim/line_time.h"

#include "sim/constants.h"

#include <algorithm>

namespace sim {

std::chrono::nanoseconds byteTime(bool lineTime, int baud) {
  if (!lineTime)
    return std::chrono::nanoseconds::zero();
  // At 19200 baud: 10 s / 19200 = 520833 ns.
  return std::chrono::nanoseconds(std::chrono::seconds(BitsPerByte)) / baud;
}

TimePoint LineTime::received(TimePoint now, std::size_t bytes) {
  TimePoint start = std::max(now, receiveFree_);
  receiveFree_ = arrivalOf(start, bytes - 1);
  return start;
}

TimePoint LineTime::arrivalOf(TimePoint start, std::size_t index) const {
  return start + perByte_ * static_cast<long>(index + 1);
}

TimePoint LineTime::replyStart(TimePoint commandEnd) const { return std::max(commandEnd, transmitFree_); }

std::vector<Piece> planPieces(const std::string &reply, TimePoint start, std::chrono::nanoseconds perByte,
                              const PieceRules &rules) {
  // EachByte shrinks to the reply's length here. The lower bound of 1 prevents a division by zero
  // and gives an empty reply one piece, which pieces.back() needs.
  const std::size_t count = std::clamp<std::size_t>(static_cast<std::size_t>(rules.count), 1,
                                                    std::max<std::size_t>(reply.size(), 1));
  std::vector<Piece> pieces;
  std::size_t sent = 0;
  for (std::size_t k = 0; k < count; ++k) {
    // Spread the bytes evenly; the first pieces take the remainder.
    std::size_t size = reply.size() / count + (k < reply.size() % count ? 1 : 0);
    // A piece is released when its last byte has crossed: ten bytes in three pieces go after 4, 7
    // and 10 byte times.
    TimePoint release = start + perByte * static_cast<long>(sent + size);
    if (!pieces.empty())
      release = std::max(release, pieces.back().release + rules.gap);
    pieces.push_back({release, reply.substr(sent, size)});
    sent += size;
  }
  pieces.back().bytes += rules.trailing;
  return pieces;
}

} // namespace sim
