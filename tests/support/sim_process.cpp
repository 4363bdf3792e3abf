#include "tests/support/sim_process.h"

#include <QDeadlineTimer>
#include <QTest>

#include "link/io/serial_line.h"

bool deviceIsFree(const QString &device) {
  SerialLine line;
  const bool opened = line.open(device);
  line.close();
  return opened;
}

QString boardpanelSimPath() {
  const QString path = qEnvironmentVariable("BOARDPANEL_SIM");
  return path.isEmpty() ? QStringLiteral("boardpanel-sim") : path;
}

SimProcess::SimProcess(QStringList options) : options_(std::move(options)) {
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

SimProcess::~SimProcess() { stop(); }

bool SimProcess::start() {
  process_.start(boardpanelSimPath(), options_);
  if (!process_.waitForStarted(5000))
    return false;
  const QDeadlineTimer deadline(5000);
  while (device_.isEmpty() && !deadline.hasExpired()) {
    if (!process_.canReadLine() && !process_.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
      break;
    while (device_.isEmpty() && process_.canReadLine())
      device_ = QString::fromUtf8(process_.readLine()).trimmed();
  }
  return !device_.isEmpty();
}

void SimProcess::stop() {
  if (process_.state() == QProcess::NotRunning)
    return;
  process_.terminate();
  if (!process_.waitForFinished(3000)) {
    process_.kill();
    process_.waitForFinished(3000);
  }
}

void SimProcess::takeOutput() {
  pending_ += process_.readAllStandardOutput();
  qsizetype end;
  while ((end = pending_.indexOf('\n')) >= 0) {
    lines_ << QString::fromUtf8(pending_.left(end));
    pending_.remove(0, end + 1);
  }
}

QStringList SimProcess::lines() {
  takeOutput();
  return lines_;
}

QStringList SimProcess::commands() {
  QStringList received;
  for (const QString &line : lines())
    if (line.startsWith(QLatin1String("RX ")))
      received << line.mid(3);
  return received;
}

bool SimProcess::waitForCommands(int count, int timeoutMs) {
  return QTest::qWaitFor([&] { return commands().size() >= count; }, timeoutMs);
}
