#pragma once
// The command line of the simulated board.

#include "constants.h"

#include <QStringList>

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
  bool version = false;
};

struct OptionError {
  std::string message;
};

// `arguments` as QCoreApplication::arguments() gives them, the program first. Options take
// their value as the next argument or after "=" (--com 3, --com=3).
std::variant<Options, OptionError> parseOptions(const QStringList &arguments);

// What --help prints (the program's name from QCoreApplication::arguments() when there is an
// application) and what --version prints.
std::string usageText();
std::string versionText();

// "\r", "\n", "\t", "\\" and "\xHH" in a --trailing text become the bytes they name.
std::optional<std::string> unescape(const std::string &text);

} // namespace sim
