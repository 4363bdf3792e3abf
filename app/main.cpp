#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <memory>

#include "app/command_line.h"
#include "panel/ui/accessibility.h"
#include "app/quit_signals.h"
#include "i18n/translations.h"
#include "panel/core/local_file_name.h"
#include "panel/ui/design.h"
#include "panel/ui/form1.h"
#include "panel/ui/reading_recorder.h"

namespace {

// The arguments as given: a name that is not UTF-8 (the record file's) keeps its bytes.
QStringList argumentList(int argc, char *argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i)
    arguments << localname::fromBytes(QByteArray(argv[i]));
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
    form.controls().Combo1->setCurrentText(localname::shown(options.port));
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
  // Not once the window is closed: a signal that came during start-up may have closed it.
  if (options.start)
    QTimer::singleShot(0, &form, [&form] {
      if (form.isVisible())
        form.controls().Command2->click();
    });
}

} // namespace

int main(int argc, char *argv[]) {
  ReadingRecorder::ignoreWriteSignals();
  QCoreApplication::setApplicationName(QStringLiteral("boardpanel"));
  QCoreApplication::setApplicationVersion(QStringLiteral(BOARDPANEL_VERSION));
  const QStringList arguments = argumentList(argc, argv);
  commandline::Outcome outcome = commandline::parsePanelArguments(arguments);
  if (outcome.action != commandline::Outcome::Action::Run)
    return answerWithoutWindow(argc, argv, arguments);

  // Before anything is opened or locked; a signal from here on waits for the window.
  QuitSignals::installHandlers();
  QApplication app(argc, argv);
  if (i18n::installForEnvironment() == QLatin1String("ja"))
    design::installJapaneseApplicationFont();
  QGuiApplication::setDesktopFileName(QStringLiteral("boardpanel"));
  QApplication::setWindowIcon(windowIcon());
  accessibility::install();
  Form1 form;
  // Made after the window, so it goes first: it says "offline" once polling is over.
  std::unique_ptr<publish::MqttPublisher> publisher;
  if (outcome.options.broker) {
    publisher = std::make_unique<publish::MqttPublisher>(std::move(*outcome.options.broker));
    outcome.options.broker.reset();
    form.publishTo(*publisher);
  }
  // A signal to end is a request to close the window: Form1 lets a running loop finish first.
  QuitSignals quitSignals;
  QObject::connect(&quitSignals, &QuitSignals::received, &form, &QWidget::close);
  applyOptions(outcome.options, form);
  form.show();
  return app.exec();
}
