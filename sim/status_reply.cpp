/*
 * Prints the status fields as one fixed-width line with a single snprintf call, picking one of two
 * layouts that differ only in the case of their hex digits.
 */
#include "sim/status_reply.h"

#include <cstdio>

namespace sim {

namespace {

// The same layout with upper- and lower-case hex digits.
constexpr const char *UpperLayout =
    ":R %02X %02X %02X%02X %02X%02X %04X %04X %04X %04X %02d%02d%02d %02d%02d%02d\r";
constexpr const char *LowerLayout =
    ":R %02x %02x %02x%02x %02x%02x %04x %04x %04x %04x %02d%02d%02d %02d%02d%02d\r";

// 0x12AB splits into 0x12 here and 0xAB in low().
unsigned high(std::uint16_t value) { return value >> 8; }
unsigned low(std::uint16_t value) { return value & 0xFFu; }

} // namespace

// The two captures go out interleaved: A = 0x1234 and B = 0xABCD print as "AB34 12CD". The
// argument order must therefore follow the layout, not the order of the fields.
std::string formatStatusReply(const StatusFields &f, HexCase hexCase) {
  const ClockReading &c = f.clock;
  // Leaves room beyond the reply for the terminating NUL that snprintf adds.
  char text[StatusReplyLength + 16];
  int length = std::snprintf(text, sizeof text, hexCase == HexCase::Upper ? UpperLayout : LowerLayout,
                             unsigned{f.outputPort}, unsigned{f.inputPort},
                             high(f.captureB), low(f.captureA), high(f.captureA), low(f.captureB),
                             unsigned{f.ad[0]}, unsigned{f.ad[1]}, unsigned{f.ad[2]}, unsigned{f.ad[3]},
                             c.year % 100, c.month, c.day, c.hour, c.minute, c.second);
  return std::string(text, static_cast<std::size_t>(length));
}

} // namespace sim
