/*
 * Gathers bytes in partial_ until a CR completes the line, so a command may span several calls of
 * feed.
 */
#include "sim/line_assembler.h"

namespace sim {

std::vector<ReceivedLine> LineAssembler::feed(std::string_view chunk) {
  std::vector<ReceivedLine> lines;
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    const char c = chunk[i];
    if (c == '\r') {
      lines.push_back({std::move(partial_), i});
      // A moved-from string has no specified content, so it is emptied for the next line.
      partial_.clear();
    } else if (c != '\n') {
      partial_ += c;
    }
  }
  return lines;
}

} // namespace sim
