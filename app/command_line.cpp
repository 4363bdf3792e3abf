/*
 * Turns the argument list into one Outcome: run the panel, print help or version text, or fail
 * with a usage error. parsePanelArguments declares the options, parses, and answers help and then
 * version before it checks values, so an empty port does not stop --help. The port, repeated
 * options, empty file names and the broker are then checked in that order, and the first fault
 * ends the work through failure(). Parsing prints nothing; print() later picks the stream and
 * settles the exit status. Texts are translated as they are built, so a translation has to be
 * installed before parsing.
 */
#include "app/command_line.h"

#include "i18n/help_text.h"
#include "i18n/system_error.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <optional>

#include "panel/publish/password_file.h"

namespace commandline {

namespace {

// The struct's name is the translation context: tr() looks texts up under "CommandLine", which the
// QT_TRANSLATE_NOOP entries below repeat, so the two must stay the same.
struct CommandLine {
  Q_DECLARE_TR_FUNCTIONS(CommandLine)
};

// Options QGuiApplication and QApplication read themselves: accepted here and left alone,
// listed only by --help-all.
struct WindowSystemOption {
  const char *name;
  const char *valueName;  // null for a flag
  // Still in English here: the constant table can only mark the text, and windowSystemOptions()
  // translates it at run time.
  const char *description;
};

// clang-format off
constexpr WindowSystemOption WindowSystemOptions[] = {
    {"platform", "name[:options]", QT_TRANSLATE_NOOP("CommandLine", "The window system plugin: xcb, wayland, offscreen, ...")},
    {"platformpluginpath", "path", QT_TRANSLATE_NOOP("CommandLine", "Where to look for window system plugins.")},
    {"platformtheme", "theme", QT_TRANSLATE_NOOP("CommandLine", "The desktop theme plugin.")},
    {"plugin", "plugin", QT_TRANSLATE_NOOP("CommandLine", "An input plugin to load as well; may be given more than once.")},
    {"display", "display", QT_TRANSLATE_NOOP("CommandLine", "The X display to use instead of $DISPLAY.")},
    {"geometry", "geometry", QT_TRANSLATE_NOOP("CommandLine", "The same as -qwindowgeometry.")},
    {"qwindowgeometry", "geometry", QT_TRANSLATE_NOOP("CommandLine", "The window's size and place, as in X11: 800x600+50+50.")},
    {"qwindowicon", "icon", QT_TRANSLATE_NOOP("CommandLine", "The icon of every window.")},
    {"qwindowtitle", "title", QT_TRANSLATE_NOOP("CommandLine", "The first window's title.")},
    {"style", "style", QT_TRANSLATE_NOOP("CommandLine", "The widget style: Fusion, Windows, ...")},
    {"stylesheet", "file", QT_TRANSLATE_NOOP("CommandLine", "A style sheet to apply to the widgets.")},
    {"session", "session", QT_TRANSLATE_NOOP("CommandLine", "Restore the session the desktop saved.")},
    {"qmljsdebugger", "options", QT_TRANSLATE_NOOP("CommandLine", "Options of the QML debugger.")},
    {"reverse", nullptr, QT_TRANSLATE_NOOP("CommandLine", "Lay the widgets out right to left.")},
    {"widgetcount", nullptr, QT_TRANSLATE_NOOP("CommandLine", "Print how many widgets were left at the end.")},
    {"nograb", nullptr, QT_TRANSLATE_NOOP("CommandLine", "Never grab the mouse or the keyboard.")},
    {"dograb", nullptr, QT_TRANSLATE_NOOP("CommandLine", "Grab the mouse and the keyboard even under a debugger.")},
    {"sync", nullptr, QT_TRANSLATE_NOOP("CommandLine", "Talk to the X server synchronously (for debugging).")},
};
// clang-format on

bool isWindowSystemOption(const QString &name) {
  for (const WindowSystemOption &option : WindowSystemOptions) {
    if (name == QLatin1String(option.name))
      return true;
  }
  return false;
}

// `listed` decides only what the help shows. The parser has to know these options either way,
// since it refuses an unknown one and has to tell that the word after -platform is its value.
QList<QCommandLineOption> windowSystemOptions(bool listed) {
  QList<QCommandLineOption> options;
  for (const WindowSystemOption &option : WindowSystemOptions) {
    // A null value name becomes an empty string, which makes the option a flag: -reverse leaves
    // the next word alone, while -platform takes it.
    QCommandLineOption added(QString::fromLatin1(option.name), CommandLine::tr(option.description),
                             option.valueName ? QString::fromLatin1(option.valueName) : QString());
    if (!listed)
      added.setFlags(QCommandLineOption::HiddenFromHelp);
    options << added;
  }
  return options;
}

// The panel's own options that take a value take one: the second would silently win.
// (Qt's window-system options are Qt's to read.)
std::optional<QString> givenTwice(const QCommandLineParser &parser) {
  // A flag has no values, so --start --start passes. With --log a --log b, values("log") is {a, b}
  // and the message names both; of three values it names the first two.
  for (const QString &name : parser.optionNames()) {
    if (isWindowSystemOption(name))
      continue;
    if (const QStringList values = parser.values(name); values.size() > 1)
      return CommandLine::tr("'--%1' is given twice: '%2' and '%3'.").arg(name, values.at(0), values.at(1));
  }
  return std::nullopt;
}

QString programName(const QStringList &arguments) {
  return arguments.isEmpty() ? QStringLiteral("boardpanel") : QFileInfo(arguments.first()).fileName();
}

Outcome failure(const QString &program, const QString &error) {
  // One arg() call with both strings fills the places in a single pass, so a %1 or %2 inside the
  // error, which can quote what the user typed, stays as it is.
  const QString text = CommandLine::tr("%1: %2\nTry '%1 --help' for more information.").arg(program, error);
  return {Outcome::Action::Fail, {}, text, UsageError};
}

// The descriptions are translated when an object is made, so this is built inside
// parsePanelArguments and not at program start.
struct BrokerOptions {
  QCommandLineOption url{QStringLiteral("mqtt"),
                         CommandLine::tr("Publish every reading to the MQTT broker at URL: "
                                         "mqtt://[USER@]HOST[:PORT]/PREFIX, or mqtts://... for TLS."),
                         QStringLiteral("URL")};
  QCommandLineOption passwordFile{QStringLiteral("mqtt-password-file"),
                                  CommandLine::tr("Log in to the broker with the password on the first line of FILE."),
                                  QStringLiteral("FILE")};
  QCommandLineOption qos{QStringLiteral("mqtt-qos"),
                         CommandLine::tr("Publish with MQTT QoS 0 (at most once, the default) or 1 (at least once)."),
                         QStringLiteral("0|1")};
};

// The broker's settings, or the reason they cannot be used.
std::optional<publish::BrokerSettings> brokerSettings(const QCommandLineParser &parser, const BrokerOptions &o,
                                                      QString *error) {
  // No value comes back in two cases: when no broker option is given, where *error stays
  // untouched, and on a fault, where it gets the reason. The caller tells them apart by the text
  // alone, so it must pass an empty string.
  if (!parser.isSet(o.url)) {
    if (parser.isSet(o.passwordFile) || parser.isSet(o.qos))
      *error = CommandLine::tr("--mqtt-password-file and --mqtt-qos need --mqtt URL.");
    return std::nullopt;
  }
  const publish::ParsedBrokerUrl parsed = publish::parseBrokerUrl(parser.value(o.url));
  if (!parsed.url) {
    *error = CommandLine::tr("--mqtt: %1").arg(parsed.error);
    return std::nullopt;
  }
  publish::BrokerSettings settings{*parsed.url, {}, 0};
  if (parser.isSet(o.qos)) {
    const QString qos = parser.value(o.qos);
    // Compared as text before the conversion, so 01, 2 or an empty value is refused and toInt()
    // below cannot fail.
    if (qos != QStringLiteral("0") && qos != QStringLiteral("1")) {
      *error = CommandLine::tr("--mqtt-qos must be 0 or 1, not '%1'.").arg(qos);
      return std::nullopt;
    }
    settings.qos = qos.toInt();
  }
  if (parser.isSet(o.passwordFile)) {
    if (settings.url.user.isEmpty()) {
      *error = CommandLine::tr("A password needs a user name: give it in the URL as mqtt://USER@HOST/...");
      return std::nullopt;
    }
    publish::Password password = publish::readPasswordFile(parser.value(o.passwordFile));
    if (!password.error.isEmpty()) {
      *error = password.error;
      return std::nullopt;
    }
    settings.password = std::move(password.text);
  }
  return settings;
}

} // namespace

Outcome parsePanelArguments(const QStringList &arguments) {
  QCommandLineParser parser;
  // Qt's own options are written with one dash. In this mode -platform is one long name; by
  // default it would be read as the short options p, l, a and so on.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(CommandLine::tr("Monitor and control panel for the board on a serial line."));
  // This also registers --help-all but returns only the --help option, which is why help-all is
  // asked for by name further down.
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption port(QStringLiteral("port"),
                                CommandLine::tr("Put PORT into the port chooser instead of COM1: COM1 to COM10, a device "
                                   "name such as ttyUSB0, a path such as /dev/ttyUSB0, or a port shared over the network "
                                   "such as rfc2217://pi:7217 or socket://pi:4001."),
                                QStringLiteral("PORT"));
  const QCommandLineOption start(QStringLiteral("start"), CommandLine::tr("Press Start once the window is up."));
  const QCommandLineOption plot(QStringLiteral("plot"), CommandLine::tr("Open the plot of the readings with the window."));
  const QCommandLineOption record(QStringLiteral("record"),
                                  CommandLine::tr("Record every reading into FILE (CSV) from the first one on. An "
                                                  "existing file is appended to."),
                                  QStringLiteral("FILE"));
  const QCommandLineOption log(QStringLiteral("log"),
                               CommandLine::tr("Write every command sent and reply received into FILE from the first "
                                               "command on. An existing file is appended to."),
                               QStringLiteral("FILE"));
  const QCommandLineOption logWindow(QStringLiteral("log-window"), CommandLine::tr("Open the traffic log with the window."));
  const BrokerOptions broker;
  // The panel's own options, in the order the help lists them.
  const QList<QCommandLineOption> own{port, start, plot, record, log, logWindow,
                                      broker.url, broker.passwordFile, broker.qos};
  parser.addOptions(own);
  const i18n::HelpArgument portArgument{QStringLiteral("PORT"), CommandLine::tr("The same as --port PORT.")};
  // This only feeds the help text: the parser accepts further words without complaint, so they are
  // counted below.
  parser.addPositionalArgument(portArgument.name, portArgument.description, QStringLiteral("[PORT]"));
  // Known before parsing, so that the help can list them.
  const bool helpAll =
      arguments.contains(QStringLiteral("--help-all")) || arguments.contains(QStringLiteral("-help-all"));
  const QList<QCommandLineOption> windowSystem = windowSystemOptions(helpAll);
  for (const QCommandLineOption &option : windowSystem)
    parser.addOption(option);

  const QString program = programName(arguments);
  // parse() and not process(), which would print the message and end the program itself instead of
  // leaving both to the caller.
  if (!parser.parse(arguments))
    return failure(program, parser.errorText());
  if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
    const i18n::Help text{program, QStringLiteral("[PORT]"), parser.applicationDescription(),
                          QList<QCommandLineOption>{help, i18n::helpAllOption(), version} + own + windowSystem,
                          {portArgument}, {}};
    return {Outcome::Action::Print, {}, i18n::helpText(text), 0};
  }
  if (parser.isSet(version))
    return {Outcome::Action::Print, {},
            QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion()), 0};

  // The port, in whichever form it came: --port PORT, --port=PORT or PORT alone.
  const QStringList ports = parser.values(port) + parser.positionalArguments();
  // --port COM3 ttyUSB0 makes the list {COM3, ttyUSB0}. This comes before givenTwice(), so a
  // repeated --port gets this message too.
  if (ports.size() > 1)
    return failure(program, CommandLine::tr("The port is given twice: '%1' and '%2'.").arg(ports.at(0), ports.at(1)));
  if (const std::optional<QString> twice = givenTwice(parser))
    return failure(program, *twice);
  // --port= leaves one empty string. Let through, it would read as no port at all, because an
  // empty PanelOptions::port keeps the chooser's text.
  if (ports.size() == 1 && ports.first().isEmpty())
    return failure(program, CommandLine::tr("The port is empty: give its name, such as COM1 or ttyUSB0."));
  if (parser.isSet(record) && parser.value(record).isEmpty())
    return failure(program, CommandLine::tr("The file for --record is empty: give its name."));
  if (parser.isSet(log) && parser.value(log).isEmpty())
    return failure(program, CommandLine::tr("The file for --log is empty: give its name."));

  QString brokerError;
  std::optional<publish::BrokerSettings> brokerSettings = commandline::brokerSettings(parser, broker, &brokerError);
  // The text is tested and not the optional, which is also empty when no broker was asked for.
  if (!brokerError.isEmpty())
    return failure(program, brokerError);

  // A default Outcome already means Run with status 0. Options not given leave empty strings:
  // value(0) of an empty list and value() of an unset option without a default both return one.
  Outcome outcome;
  outcome.options.broker = std::move(brokerSettings);
  outcome.options.port = ports.value(0);
  outcome.options.start = parser.isSet(start);
  outcome.options.plot = parser.isSet(plot);
  outcome.options.recordFile = parser.value(record);
  outcome.options.logFile = parser.value(log);
  outcome.options.logWindow = parser.isSet(logWindow);
  return outcome;
}

int print(const Outcome &outcome) {
  QByteArray text = outcome.text.toLocal8Bit();
  if (!text.endsWith('\n'))
    text += '\n';
  std::FILE *stream = outcome.action == Outcome::Action::Fail ? stderr : stdout;
  // Cleared first, so that a value left by an earlier call is not reported as the reason for this
  // failure.
  errno = 0;
  const auto size = static_cast<size_t>(text.size());
  const bool written = std::fwrite(text.constData(), 1, size, stream) == size;
  // Kept before fflush() can overwrite it. A short text may only reach the buffer in fwrite():
  // with --help > /dev/full the write succeeds, the flush fails, and the reason is then taken from
  // errno after the flush.
  int error = errno;
  const bool flushed = std::fflush(stream) == 0;
  // A usage error that cannot be written has no other stream to go to, and its exit status still
  // tells the caller.
  if ((written && flushed) || stream == stderr)
    return outcome.exitCode;
  // The help or the version did not reach its reader (a full disk, a closed output): a script
  // that asked for it must not take the missing text for an answer.
  if (written)
    error = errno;
  const QString program = QCoreApplication::applicationName();
  const QByteArray complaint =
      CommandLine::tr("%1: cannot write to standard output: %2\n").arg(program, i18n::systemError(error)).toLocal8Bit();
  std::fwrite(complaint.constData(), 1, static_cast<size_t>(complaint.size()), stderr);
  return OutputError;
}

} // namespace commandline
