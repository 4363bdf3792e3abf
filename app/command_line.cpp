#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "panel/publish/password_file.h"

namespace commandline {

namespace {

struct CommandLine {
  Q_DECLARE_TR_FUNCTIONS(CommandLine)
};

// Options QGuiApplication and QApplication read themselves: accepted here and left alone.
void addWindowSystemOptions(QCommandLineParser &parser) {
  const char *const withValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin", "display",
                                   "geometry", "qwindowgeometry", "qwindowicon", "qwindowtitle", "style",
                                   "stylesheet", "session", "qmljsdebugger"};
  const char *const flags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
  for (const char *name : withValue) {
    QCommandLineOption option(QString::fromLatin1(name), {}, QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char *name : flags) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
}

QString programName(const QStringList &arguments) {
  return arguments.isEmpty() ? QStringLiteral("boardpanel") : QFileInfo(arguments.first()).fileName();
}

Outcome failure(const QString &program, const QString &error) {
  const QString text = CommandLine::tr("%1: %2\nTry '%1 --help' for more information.").arg(program, error);
  return {Outcome::Action::Fail, {}, text, UsageError};
}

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
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(CommandLine::tr("Monitor and control panel for the board on a serial line."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption port(QStringLiteral("port"),
                                CommandLine::tr("Put PORT into the port chooser instead of COM1: COM1 to COM10, a device "
                                   "name such as ttyUSB0, or a path such as /dev/ttyUSB0."),
                                QStringLiteral("PORT"));
  const QCommandLineOption start(QStringLiteral("start"), CommandLine::tr("Press Start once the window is up."));
  const QCommandLineOption plot(QStringLiteral("plot"), CommandLine::tr("Open the plot of the readings with the window."));
  const QCommandLineOption record(QStringLiteral("record"),
                                  CommandLine::tr("Record every reading into FILE (CSV) from the first one on. An "
                                                  "existing file is appended to."),
                                  QStringLiteral("FILE"));
  parser.addOption(port);
  parser.addOption(start);
  parser.addOption(plot);
  parser.addOption(record);
  const BrokerOptions broker;
  parser.addOptions({broker.url, broker.passwordFile, broker.qos});
  parser.addPositionalArgument(QStringLiteral("PORT"), CommandLine::tr("The same as --port PORT."), QStringLiteral("[PORT]"));
  addWindowSystemOptions(parser);

  const QString program = programName(arguments);
  if (!parser.parse(arguments))
    return failure(program, parser.errorText());
  if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")))
    return {Outcome::Action::Print, {}, parser.helpText(), 0};
  if (parser.isSet(version))
    return {Outcome::Action::Print, {},
            QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion()), 0};

  const QStringList positional = parser.positionalArguments();
  if (positional.size() > 1)
    return failure(program, CommandLine::tr("Unexpected argument '%1'.").arg(positional.at(1)));
  if (!positional.isEmpty() && parser.isSet(port))
    return failure(program, CommandLine::tr("The port is given twice: '%1' and '%2'.").arg(parser.value(port), positional.first()));

  QString brokerError;
  std::optional<publish::BrokerSettings> brokerSettings = commandline::brokerSettings(parser, broker, &brokerError);
  if (!brokerError.isEmpty())
    return failure(program, brokerError);

  Outcome outcome;
  outcome.options.broker = std::move(brokerSettings);
  outcome.options.port = positional.isEmpty() ? parser.value(port) : positional.first();
  outcome.options.start = parser.isSet(start);
  outcome.options.plot = parser.isSet(plot);
  outcome.options.recordFile = parser.value(record);
  return outcome;
}

int print(const Outcome &outcome) {
  const QByteArray text = outcome.text.toLocal8Bit();
  std::FILE *stream = outcome.action == Outcome::Action::Fail ? stderr : stdout;
  std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stream);
  if (!text.endsWith('\n'))
    std::fputc('\n', stream);
  std::fflush(stream);
  return outcome.exitCode;
}

} // namespace commandline
