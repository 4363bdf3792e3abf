/*
 * Prints the board's events as single text lines, warnings to stderr and the others to stdout.
 */
#include "sim/console.h"

#include "link/protocol/codepage.h"

#include <cstdio>

namespace sim::console {

namespace {

void line(const std::string &text) {
  std::fputs(text.c_str(), stdout);
  std::fputc('\n', stdout);
  // Output into a pipe is block-buffered, so without the flush a reading program would wait for
  // lines already printed.
  std::fflush(stdout);
}

std::string printable(std::string_view bytes) {
  const QString text = codepage::decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  QString out;
  for (QChar c : text) {
    // Escaping control characters keeps a command on one output line: a tab shows as \x09.
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", unsigned{c.unicode()});
      out += QLatin1String(escape);
    } else {
      out += c;
    }
  }
  return out.toStdString();
}

} // namespace

void devicePath(const std::string &path) { line(path); }

void received(std::string_view command) { line("RX " + printable(command)); }

void lcdLine(const std::string &text) { line("LCD |" + text + "|"); }

void warning(const std::string &text) {
  std::fprintf(stderr, "boardpanel-sim: %s\n", text.c_str());
  std::fflush(stderr);
}

} // namespace sim::console
