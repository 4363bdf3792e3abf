#pragma once
// The command line of the simulated board.

#include "sim/constants.h"
#include "sim/input_motion.h"

#include <QStringList>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace sim {

// How a reply goes out at line speed: each byte written when it has crossed the line (what a
// UART without FIFO or a small board's USB port does), or the whole reply in one write at the
// end of its line time.
enum class Delivery { Bytes, Whole };

struct Options {
  // COM link
  int comPort = DefaultComPort;
  bool makeLink = true;

  // Line time
  bool lineTime = true;
  int baud = DefaultBaud;
  Delivery delivery = Delivery::Bytes;

  // Faults
  bool silent = false;
  std::optional<int> pieces;  // given: overrides the delivery
  std::chrono::milliseconds pieceGap = DefaultPieceGap;
  std::string trailing;
  bool nonStatus = false;
  bool lowercase = false;
  bool flood = false;
  std::optional<int> hangupAfter;

  // Board state
  std::optional<std::uint8_t> fixedInput;
  std::uint32_t seed = DefaultSeed;
  InputMotion inputMotion = InputMotion::Wander;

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
