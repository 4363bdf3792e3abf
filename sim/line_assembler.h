#pragma once
// Cuts the bytes arriving from the panel into CR-terminated command lines, however the
// reads split them. Line feeds are dropped wherever they stand.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct ReceivedLine {
  std::string text;       // without its CR
  std::size_t endOffset;  // index of the CR in the chunk that completed the line
};

class LineAssembler {
public:
  std::vector<ReceivedLine> feed(std::string_view chunk);

private:
  std::string partial_;
};

} // namespace sim
