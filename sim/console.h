#pragma once
// What the board shows on stdout, one flushed line per event, for people and tests to follow:
//   /dev/pts/N            first line: the device to open
//   RX <command>          each command received, without its CR
//   LCD |<16 cells>|      the two LCD lines, whenever the display changed

#include <string>
#include <string_view>

namespace sim::console {

void devicePath(const std::string &path);
// The command is read through code page 932; control characters show as \xNN.
void received(std::string_view command);
void lcdLine(const std::string &text);
void warning(const std::string &text);  // stderr

} // namespace sim::console
