/*
 * Holds both display lines in one flat array, the second directly behind the first.
 */
#include "sim/lcd.h"

#include "link/protocol/codepage.h"

#include <algorithm>

namespace sim {

Lcd::Lcd() { cells_.fill(' '); }

bool Lcd::write(std::string_view text) {
  // Built aside to be compared with the old cells: writing the same text again returns false.
  auto next = cells_;
  next.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), next.size()), next.begin());
  bool changed = next != cells_;
  cells_ = next;
  return changed;
}

std::string Lcd::lineText(std::size_t line) const {
  std::string bytes(cells_.begin() + static_cast<std::ptrdiff_t>(line * LcdLineLength),
                    cells_.begin() + static_cast<std::ptrdiff_t>((line + 1) * LcdLineLength));
  for (char &c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F)
      c = '?';
  }
  return codepage::decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()))).toStdString();
}

} // namespace sim
