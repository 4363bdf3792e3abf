#include <QApplication>
#include <QIcon>
#include <QTimer>

#include "app/command_line.h"
#include "i18n/translations.h"
#include "panel/ui/accessibility.h"
#include "panel/ui/form1.h"
#include "app/quit_signals.h"

namespace {

QStringList argumentList(int argc, char *argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

// Help, version and mistakes are answered without a window system: only a core application
// is made, for the translations.
int answerWithoutWindow(int argc, char *argv[], const QStringList &arguments) {
  QCoreApplication app(argc, argv);
  i18n::installForEnvironment();
  return commandline::print(commandline::parsePanelArguments(arguments));
}

QIcon windowIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128})
    icon.addFile(QStringLiteral(":/icons/boardpanel-%1.png").arg(size), QSize(size, size));
  return icon;
}

void applyOptions(const commandline::PanelOptions &options, Form1 &form) {
  if (!options.port.isEmpty())
    form.controls().Combo1->setCurrentText(options.port);
  // Before Start: the recording takes the first reply already. A file that cannot be opened
  // says so in a message box, and the panel goes on as asked.
  if (!options.recordFile.isEmpty())
    form.plotAndRecord().startRecording(options.recordFile);
  // Before Start too: the log begins with the first command.
  if (!options.logFile.isEmpty())
    form.traffic().startFile(options.logFile);
  if (options.logWindow)
    QTimer::singleShot(0, &form, [&form] { form.traffic().showWindow(); });
  if (options.plot)
    QTimer::singleShot(0, &form, [&form] { form.plotAndRecord().showPlot(); });
  if (options.start)
    QTimer::singleShot(0, form.controls().Command2, &QPushButton::click);
}

} // namespace

int main(int argc, char *argv[]) {
  QCoreApplication::setApplicationName(QStringLiteral("boardpanel"));
  QCoreApplication::setApplicationVersion(QStringLiteral(BOARDPANEL_VERSION));
  const QStringList arguments = argumentList(argc, argv);
  const commandline::Outcome outcome = commandline::parsePanelArguments(arguments);
  if (outcome.action != commandline::Outcome::Action::Run)
    return answerWithoutWindow(argc, argv, arguments);

  QApplication app(argc, argv);
  i18n::installForEnvironment();
  QGuiApplication::setDesktopFileName(QStringLiteral("boardpanel"));
  QApplication::setWindowIcon(windowIcon());
  accessibility::install();
  Form1 form;
  applyOptions(outcome.options, form);
  // A signal to end is a request to close the window: Form1 lets a running loop finish first.
  QuitSignals quitSignals;
  QObject::connect(&quitSignals, &QuitSignals::received, &form, &QWidget::close);
  form.show();
  return app.exec();
}
