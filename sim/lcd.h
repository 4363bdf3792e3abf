#pragma once
// The board's 16x2 character LCD. Each byte of "*L" text fills one cell, as the display's
// character generator knows nothing of two-byte characters.

#include "sim/constants.h"

#include <array>
#include <string>
#include <string_view>

namespace sim {

class Lcd {
public:
  Lcd();

  // Fills line 1 then line 2 from `text`, padding with blanks and dropping what is left over.
  // True when any cell changed.
  bool write(std::string_view text);

  // One line as UTF-8, read through code page 932; cells holding control bytes show '?'.
  std::string lineText(std::size_t line) const;

private:
  std::array<char, LcdLineLength * LcdLines> cells_;
};

} // namespace sim
