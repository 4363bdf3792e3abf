/*
 * Turns the command line into Options, or into the message for the first error found. Declared
 * defines the options for both the parser and the help text. Parser lets Qt split the arguments,
 * then checks the values one option after another, filling options_ or error_. A check succeeds
 * when its option is absent and leaves the default standing. The texts go through tr(), so a
 * translator has to be installed before parseOptions or usageText is called for them to appear
 * translated.
 */
#include "sim/options.h"

#include "i18n/help_text.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <charconv>
#include <vector>
#include <string_view>

namespace sim {

namespace {

// The context the simulated board's texts are translated in.
struct SimOptions {
  Q_DECLARE_TR_FUNCTIONS(SimOptions)
};

// Accepts the text only if all of it is one number. from_chars takes no leading blank or plus
// sign, and the test of ptr refuses anything after the digits, as in "12x" or, in base 16, "0x1F".
// A value too large for T is an error, and so is a minus sign when T is unsigned.
template <typename T>
std::optional<T> parseNumber(std::string_view text, int base = 10) {
  T value{};
  const char *end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || ec != std::errc{} || ptr != end)
    return std::nullopt;
  return value;
}

// Both bounds belong to the range.
std::optional<int> parseInRange(std::string_view text, int low, int high) {
  auto value = parseNumber<int>(text);
  if (!value || *value < low || *value > high)
    return std::nullopt;
  return value;
}

// The options in the order --help lists them: COM link, line time, faults, board.
struct Declared {
  QCommandLineOption help{{"h", "help"}, SimOptions::tr("Show this text.")};
  QCommandLineOption version{{"v", "version"}, SimOptions::tr("Show the version.")};
  // The third argument names the option's value. An option that has one must be given a value;
  // those without are plain switches.
  QCommandLineOption com{"com", SimOptions::tr("Name the link COMN instead of COM%1 (1-%2).").arg(DefaultComPort).arg(MaxComPort), "N"};
  QCommandLineOption noLink{"no-link", SimOptions::tr("Make no COM link.")};
  QCommandLineOption fast{"fast", SimOptions::tr("Answer at once instead of at line speed.")};
  QCommandLineOption baud{"baud", SimOptions::tr("Line speed to emulate (default %1, 8N1).").arg(DefaultBaud), "B"};
  QCommandLineOption delivery{"delivery",
                              SimOptions::tr("How a reply goes out at line speed: \"bytes\" writes each byte when it has "
                                             "crossed the line (the default), \"whole\" writes the whole reply at the "
                                             "end of its line time. --fast and --pieces override it."),
                              "HOW"};
  QCommandLineOption silent{"silent", SimOptions::tr("Read commands, never answer.")};
  QCommandLineOption pieces{"pieces", SimOptions::tr("Write each reply in N pieces (at line speed unless --fast)."), "N"};
  QCommandLineOption pieceGap{"piece-gap", SimOptions::tr("Pause between pieces (default %1 ms).").arg(DefaultPieceGap.count()), "MS"};
  QCommandLineOption trailing{"trailing",
                              SimOptions::tr("Extra bytes right after each reply's CR, in the same write "
                                 "(\\r \\n \\t \\\\ \\xHH are understood)."),
                              "TEXT"};
  QCommandLineOption nonStatus{"non-status", SimOptions::tr("Answer *R with a line that does not begin \":R\".")};
  QCommandLineOption lowercase{"lowercase", SimOptions::tr("Lower-case hex digits in the status reply.")};
  QCommandLineOption flood{"flood", SimOptions::tr("After the first command, send bytes without any CR, endlessly.")};
  QCommandLineOption hangupAfter{"hangup-after",
                                 SimOptions::tr("After answering N commands, close the line and exit; 0 hangs up when the "
                                    "first command arrives (with --silent, commands are counted instead of "
                                    "answers)."),
                                 "N"};
  QCommandLineOption input{"input", SimOptions::tr("Hold the input port at this hex value."), "HH"};
  QCommandLineOption seed{"seed", SimOptions::tr("Seed of the A/D wander (default %1).").arg(DefaultSeed), "N"};
  QCommandLineOption inputs{"inputs",
                            SimOptions::tr("How the input port and the A/D channels move: \"wander\" with time (the "
                                           "default), \"steady\" not at all, \"every-reply\" one step with every "
                                           "status reply."),
                            "HOW"};

  void addTo(QCommandLineParser &parser) const {
    parser.setApplicationDescription(
        SimOptions::tr("A simulated board on a pseudo-terminal. The first line on stdout is the device to open "
                       "(e.g. /dev/pts/5); then every command received is shown as \"RX <command>\" and every "
                       "change of the LCD as two \"LCD |....|\" lines."));
    for (const QCommandLineOption *option : listed())
      parser.addOption(*option);
  }

  // The pointers lead into this object and are valid only while it lives. A new option must be
  // added here too, or the parser will not know it and the help will not show it.
  std::vector<const QCommandLineOption *> listed() const {
    return {&help, &version, &com, &noLink, &fast, &baud, &delivery, &silent, &pieces, &pieceGap,
            &trailing, &nonStatus, &lowercase, &flood, &hangupAfter, &input, &seed, &inputs};
  }
};

std::string text(const QString &s) { return s.toStdString(); }

// Options that take one of a few words.
template <typename T> struct Choice {
  // Compared exactly, upper and lower case included, and quoted in the error message when nothing
  // matches.
  const char *name;
  T value;
};

constexpr Choice<Delivery> DeliveryChoices[] = {{"bytes", Delivery::Bytes}, {"whole", Delivery::Whole}};
constexpr Choice<InputMotion> InputMotionChoices[] = {
    {"wander", InputMotion::Wander}, {"steady", InputMotion::Steady}, {"every-reply", InputMotion::EveryReply}};

// Handles one argument list: the constructor registers the options, run() parses and checks. When
// a check fails, whatever options_ has taken so far is not returned.
class Parser {
public:
  explicit Parser(const QStringList &arguments) : arguments_(arguments) { declared_.addTo(parser_); }

  std::variant<Options, OptionError> run() {
    // parse() reports an unknown option or a missing value through errorText(), where process()
    // would print it and exit. It takes the first argument for the program's name.
    if (!parser_.parse(arguments_))
      return OptionError{text(SimOptions::tr("%1 (try --help)").arg(parser_.errorText()))};
    if (!parser_.positionalArguments().isEmpty())
      return OptionError{text(SimOptions::tr("unexpected argument '%1' (try --help)").arg(parser_.positionalArguments().first()))};
    if (takeAll())
      return options_;
    return OptionError{error_};
  }

private:
  // Takes the switches, then the options with values. The && chain stops at the first check that
  // fails, so error_ holds that message and no later one replaces it. The checks also run with
  // --help or --version, so a bad value beside them is still an error.
  bool takeAll() {
    const Declared &d = declared_;
    Options &o = options_;
    o.help = parser_.isSet(d.help);
    o.version = parser_.isSet(d.version);
    // Switches are assigned whether given or not, so defaults in Options have no effect on these
    // fields. --no-link and --fast are negated, as they turn something off.
    o.makeLink = !parser_.isSet(d.noLink);
    o.lineTime = !parser_.isSet(d.fast);
    o.silent = parser_.isSet(d.silent);
    o.nonStatus = parser_.isSet(d.nonStatus);
    o.lowercase = parser_.isSet(d.lowercase);
    o.flood = parser_.isSet(d.flood);
    return wholeNumber(d.com, 1, MaxComPort, o.comPort) && wholeNumber(d.baud, 50, 4000000, o.baud) &&
           choice(d.delivery, DeliveryChoices, o.delivery) && givenWholeNumber(d.pieces, 1, 1000, o.pieces) &&
           pieceGap() && givenWholeNumber(d.hangupAfter, 0, 1000000000, o.hangupAfter) &&
           trailing() && input() && seed() && choice(d.inputs, InputMotionChoices, o.inputMotion);
  }

  // The option's last value, when it was given.
  std::optional<std::string> value(const QCommandLineOption &option) const {
    // Tells an absent option from one given an empty value, as in --trailing=; the parser's
    // value() alone returns an empty string for both.
    if (!parser_.isSet(option))
      return std::nullopt;
    return text(parser_.value(option));
  }

  // Returns false so that a check can store its message and end in one statement.
  bool fail(const QString &message) {
    error_ = text(message);
    return false;
  }

  // Where an option has two names the long one is last, and that is the one that goes with two
  // dashes.
  static QString dashed(const QCommandLineOption &option) { return "--" + option.names().constLast(); }

  // `out` must already hold the default: it is written only when a valid number was given.
  bool wholeNumber(const QCommandLineOption &option, int low, int high, int &out) {
    const auto given = value(option);
    if (!given)
      return true;
    const auto number = parseInRange(*given, low, high);
    // --com 300 is a number but above MaxComPort (255), so it fails just as --com x does. The
    // user's text is filled in last, because a later arg() would replace a "%2" typed inside it.
    if (!number)
      return fail(SimOptions::tr("%1 wants a whole number from %2 to %3, not '%4'")
                      .arg(dashed(option))
                      .arg(low)
                      .arg(high)
                      .arg(QString::fromStdString(*given)));
    out = *number;
    return true;
  }

  template <typename T, std::size_t N>
  bool choice(const QCommandLineOption &option, const Choice<T> (&choices)[N], T &out) {
    const auto given = value(option);
    if (!given)
      return true;
    // Collected during the search, so a search without a match ends with the complete list for the
    // message.
    QStringList names;
    for (const Choice<T> &c : choices) {
      if (*given == c.name) {
        out = c.value;
        return true;
      }
      names << QString::fromLatin1(c.name);
    }
    // For --delivery x this reads "--delivery wants bytes or whole, not 'x'". One arg() call fills
    // in all three texts, so a "%1" among them is not replaced.
    return fail(SimOptions::tr("%1 wants %2, not '%3'")
                    .arg(dashed(option), names.join(
                              //: Between the words an option takes: "bytes" or "whole".
                              SimOptions::tr(" or ")), QString::fromStdString(*given)));
  }

  // A number that counts only when given: nothing is set when the option is absent.
  bool givenWholeNumber(const QCommandLineOption &option, int low, int high, std::optional<int> &out) {
    // The empty optional keeps "not given" apart from a real value: --hangup-after 0 has a meaning
    // of its own.
    if (!parser_.isSet(option))
      return true;
    // A starting value only: the option is set, so wholeNumber overwrites it or fails.
    int number = low;
    if (!wholeNumber(option, low, high, number))
      return false;
    out = number;
    return true;
  }

  // wholeNumber works on an int, so the default is passed in as a count and the result stored back
  // as milliseconds. Without the option the same value returns.
  bool pieceGap() {
    int milliseconds = static_cast<int>(options_.pieceGap.count());
    if (!wholeNumber(declared_.pieceGap, 0, 10000, milliseconds))
      return false;
    options_.pieceGap = std::chrono::milliseconds(milliseconds);
    return true;
  }

  bool trailing() {
    const auto given = value(declared_.trailing);
    if (!given)
      return true;
    // Options thus holds the bytes to send, with escapes resolved. Characters outside ASCII are
    // their UTF-8 bytes at this point.
    const auto bytes = unescape(*given);
    if (!bytes)
      return fail(SimOptions::tr("--trailing: bad escape in '%1'").arg(QString::fromStdString(*given)));
    options_.trailing = *bytes;
    return true;
  }

  bool input() {
    const auto given = value(declared_.input);
    if (!given)
      return true;
    // Two digits reach 0xFF at most, so the cast to a byte below loses nothing: "5" gives 5 and
    // "1F" gives 31. An empty value is refused by parseNumber.
    const auto number = given->size() <= 2 ? parseNumber<unsigned>(*given, 16) : std::nullopt;
    if (!number)
      return fail(SimOptions::tr("--input wants one or two hex digits, not '%1'").arg(QString::fromStdString(*given)));
    options_.fixedInput = static_cast<std::uint8_t>(*number);
    return true;
  }

  bool seed() {
    const auto given = value(declared_.seed);
    if (!given)
      return true;
    // Accepts 0 to 4294967295; -1 and 4294967296 are refused rather than wrapped round.
    const auto number = parseNumber<std::uint32_t>(*given);
    if (!number)
      return fail(SimOptions::tr("--seed wants a whole number, not '%1'").arg(QString::fromStdString(*given)));
    options_.seed = *number;
    return true;
  }

  QStringList arguments_;
  Declared declared_;
  QCommandLineParser parser_;
  Options options_;
  // Written by fail() and read only after takeAll() has returned false.
  std::string error_;
};

} // namespace

std::variant<Options, OptionError> parseOptions(const QStringList &arguments) { return Parser(arguments).run(); }

// Works from left to right in one pass, so a backslash produced by an escape does not start
// another: two backslashes and an r give one backslash and an r. Nothing is returned for an
// unknown letter, a backslash at the end or an \x without two hex digits.
std::optional<std::string> unescape(const std::string &text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // Moves from the backslash to the letter that says what it stands for.
    if (++i == text.size())
      return std::nullopt;
    switch (text[i]) {
    case 'r': out += '\r'; break;
    case 'n': out += '\n'; break;
    case 't': out += '\t'; break;
    case '\\': out += '\\'; break;
    case 'x': {
      // i is on the x here and both digits must exist: in the four characters \x0D it is 1, and 1
      // + 2 < 4 holds. With \x0 alone, 3 < 3 fails and the text is refused.
      auto byte = i + 2 < text.size() ? parseNumber<unsigned>(std::string_view(text).substr(i + 1, 2), 16)
                                      : std::nullopt;
      if (!byte)
        return std::nullopt;
      out += static_cast<char>(*byte);
      // Leaves i on the second digit; the loop's own step then goes past it.
      i += 2;
      break;
    }
    default:
      return std::nullopt;
    }
  }
  return out;
}

// Creates its own Declared, so it needs no parsed command line. The parser here parses nothing and
// only carries the description that addTo gives it.
std::string usageText() {
  QCommandLineParser parser;
  const Declared declared;
  declared.addTo(parser);
  i18n::Help help;
  const QStringList arguments = QCoreApplication::arguments();
  // Only the file name is shown, not the path the program was started by. The fixed name serves
  // when there are no arguments to take it from.
  help.program = arguments.isEmpty() ? QStringLiteral("boardpanel-sim") : QFileInfo(arguments.first()).fileName();
  help.description = parser.applicationDescription();
  for (const QCommandLineOption *option : declared.listed())
    help.options << *option;
  help.epilogue = SimOptions::tr("The link lives in $XDG_RUNTIME_DIR/boardpanel (or /tmp/boardpanel-<uid>) and is "
                                 "removed on exit. A COMN there that leads to anything else is left alone, and the "
                                 "board does not start: choose another N with --com, or make no link with --no-link.");
  return text(i18n::helpText(help));
}

// The application's name and version must be set before this is called. The text ends its own
// line, as fputs adds no line feed.
std::string versionText() {
  return text(QCoreApplication::applicationName() + ' ' + QCoreApplication::applicationVersion() + '\n');
}

} // namespace sim
