#include "options.h"

#include <charconv>
#include <string_view>

namespace sim {

namespace {

template <typename T>
std::optional<T> parseNumber(std::string_view text, int base = 10) {
  T value{};
  const char *end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || ec != std::errc{} || ptr != end)
    return std::nullopt;
  return value;
}

std::optional<int> parseInRange(std::string_view text, int low, int high) {
  auto value = parseNumber<int>(text);
  if (!value || *value < low || *value > high)
    return std::nullopt;
  return value;
}

// Options without a value.
struct Flag {
  std::string_view name;
  bool Options::*member;
  bool value;
};

constexpr Flag Flags[] = {
    {"--help", &Options::help, true},
    {"-h", &Options::help, true},
    {"--no-link", &Options::makeLink, false},
    {"--fast", &Options::lineTime, false},
    {"--silent", &Options::silent, true},
    {"--non-status", &Options::nonStatus, true},
    {"--lowercase", &Options::lowercase, true},
    {"--flood", &Options::flood, true},
};

class Parser {
public:
  Parser(int argc, char **argv) : argc_(argc), argv_(argv) {}

  std::variant<Options, OptionError> run() {
    for (index_ = 1; index_ < argc_; ++index_) {
      if (!takeOne(argv_[index_]))
        return OptionError{error_};
    }
    return options_;
  }

private:
  bool fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  // The value that follows an option, or nothing when the command line ends.
  std::optional<std::string_view> value(std::string_view option) {
    if (index_ + 1 >= argc_) {
      fail(std::string(option) + " needs a value");
      return std::nullopt;
    }
    return std::string_view(argv_[++index_]);
  }

  bool intOption(std::string_view option, int low, int high, int &out) {
    auto text = value(option);
    if (!text)
      return false;
    auto number = parseInRange(*text, low, high);
    if (!number)
      return fail(std::string(option) + " wants a whole number from " + std::to_string(low) +
                  " to " + std::to_string(high) + ", not '" + std::string(*text) + "'");
    out = *number;
    return true;
  }

  bool takeOne(std::string_view arg) {
    Options &o = options_;
    int number = 0;
    for (const Flag &flag : Flags) {
      if (arg == flag.name) {
        o.*flag.member = flag.value;
        return true;
      }
    }
    if (arg == "--com")
      return intOption(arg, 1, MaxComPort, o.comPort);
    if (arg == "--baud")
      return intOption(arg, 50, 4000000, o.baud);
    if (arg == "--pieces")
      return intOption(arg, 1, 1000, o.pieces);
    if (arg == "--piece-gap") {
      if (!intOption(arg, 0, 10000, number))
        return false;
      o.pieceGap = std::chrono::milliseconds(number);
      return true;
    }
    if (arg == "--hangup-after") {
      if (!intOption(arg, 0, 1000000000, number))
        return false;
      o.hangupAfter = number;
      return true;
    }
    if (arg == "--trailing")
      return trailingOption(arg);
    if (arg == "--input")
      return inputOption(arg);
    if (arg == "--seed")
      return seedOption(arg);
    return fail("unknown option '" + std::string(arg) + "' (try --help)");
  }

  bool trailingOption(std::string_view option) {
    auto text = value(option);
    if (!text)
      return false;
    auto bytes = unescape(std::string(*text));
    if (!bytes)
      return fail("--trailing: bad escape in '" + std::string(*text) + "'");
    options_.trailing = *bytes;
    return true;
  }

  bool inputOption(std::string_view option) {
    auto text = value(option);
    if (!text)
      return false;
    auto number = text->size() <= 2 ? parseNumber<unsigned>(*text, 16) : std::nullopt;
    if (!number)
      return fail("--input wants one or two hex digits, not '" + std::string(*text) + "'");
    options_.fixedInput = static_cast<std::uint8_t>(*number);
    return true;
  }

  bool seedOption(std::string_view option) {
    auto text = value(option);
    if (!text)
      return false;
    auto number = parseNumber<std::uint32_t>(*text);
    if (!number)
      return fail("--seed wants a whole number, not '" + std::string(*text) + "'");
    options_.seed = *number;
    return true;
  }

  int argc_;
  char **argv_;
  int index_ = 1;
  Options options_;
  std::string error_;
};

} // namespace

std::variant<Options, OptionError> parseOptions(int argc, char **argv) {
  return Parser(argc, argv).run();
}

std::optional<std::string> unescape(const std::string &text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size())
      return std::nullopt;
    switch (text[i]) {
    case 'r': out += '\r'; break;
    case 'n': out += '\n'; break;
    case 't': out += '\t'; break;
    case '\\': out += '\\'; break;
    case 'x': {
      auto byte = i + 2 < text.size() ? parseNumber<unsigned>(std::string_view(text).substr(i + 1, 2), 16)
                                      : std::nullopt;
      if (!byte)
        return std::nullopt;
      out += static_cast<char>(*byte);
      i += 2;
      break;
    }
    default:
      return std::nullopt;
    }
  }
  return out;
}

std::string usageText(const std::string &program) {
  std::string text = "Usage: " + program + R"( [options]

A simulated board on a pseudo-terminal. The first line on stdout is the device to open
(e.g. /dev/pts/5); then every command received is shown as "RX <command>" and every change
of the LCD as two "LCD |....|" lines.

COM link:
  --com N            name the link COMN instead of COM1 (1-{maxcom})
  --no-link          make no COM link

Line time:
  --fast             answer at once instead of at line speed
  --baud B           line speed to emulate (default {baud}, 8N1)

Faults:
  --silent           read commands, never answer
  --pieces N         write each reply in N pieces
  --piece-gap MS     pause between pieces (default {gap} ms)
  --trailing TEXT    extra bytes right after each reply's CR, in the same write
                     (\r \n \t \\ \xHH are understood)
  --non-status       answer *R with a line that does not begin ":R"
  --lowercase        lower-case hex digits in the status reply
  --flood            after the first command, send bytes without any CR, endlessly
  --hangup-after N   after answering N commands, close the line and exit;
                     0 hangs up when the first command arrives (with --silent,
                     commands are counted instead of answers)

Board:
  --input HH         hold the input port at this hex value
  --seed N           seed of the A/D wander (default {seed})

  --help             this text

The link lives in $XDG_RUNTIME_DIR/boardpanel (or /tmp/boardpanel-<uid>) and is removed on exit.
)";
  // The defaults shown come from the constants themselves.
  auto fill = [&text](const std::string &mark, const std::string &value) {
    text.replace(text.find(mark), mark.size(), value);
  };
  fill("{maxcom}", std::to_string(MaxComPort));
  fill("{baud}", std::to_string(DefaultBaud));
  fill("{gap}", std::to_string(DefaultPieceGap.count()));
  fill("{seed}", std::to_string(DefaultSeed));
  return text;
}

} // namespace sim
