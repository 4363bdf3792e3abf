#pragma once
// The command line of the simulated board.

#include "constants.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace sim {

struct Options {
  // COM link
  int comPort = DefaultComPort;
  bool makeLink = true;

  // Line time
  bool lineTime = true;
  int baud = DefaultBaud;

  // Faults
  bool silent = false;
  int pieces = 1;
  std::chrono::milliseconds pieceGap = DefaultPieceGap;
  std::string trailing;
  bool nonStatus = false;
  bool lowercase = false;
  bool flood = false;
  std::optional<int> hangupAfter;

  // Board state
  std::optional<std::uint8_t> fixedInput;
  std::uint32_t seed = DefaultSeed;

  bool help = false;
};

struct OptionError {
  std::string message;
};

std::variant<Options, OptionError> parseOptions(int argc, char **argv);

std::string usageText(const std::string &program);

// "\r", "\n", "\t", "\\" and "\xHH" in a --trailing text become the bytes they name.
std::optional<std::string> unescape(const std::string &text);

} // namespace sim
