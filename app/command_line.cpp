#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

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
  const QCommandLineOption log(QStringLiteral("log"),
                               CommandLine::tr("Write every command sent and reply received into FILE from the first "
                                               "command on. An existing file is appended to."),
                               QStringLiteral("FILE"));
  const QCommandLineOption logWindow(QStringLiteral("log-window"), CommandLine::tr("Open the traffic log with the window."));
  parser.addOption(port);
  parser.addOption(start);
  parser.addOption(plot);
  parser.addOption(record);
  parser.addOption(log);
  parser.addOption(logWindow);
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

  Outcome outcome;
  outcome.options.port = positional.isEmpty() ? parser.value(port) : positional.first();
  outcome.options.start = parser.isSet(start);
  outcome.options.plot = parser.isSet(plot);
  outcome.options.recordFile = parser.value(record);
  outcome.options.logFile = parser.value(log);
  outcome.options.logWindow = parser.isSet(logWindow);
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
