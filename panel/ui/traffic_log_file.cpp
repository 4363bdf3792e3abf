#include "panel/ui/traffic_log_file.h"

#include <QDateTime>

#include "panel/core/traffic_log.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

TrafficLogFile::TrafficLogFile(QObject *parent) : QObject(parent) {}

bool TrafficLogFile::start(const QString &path) {
  file_.close();
  path_ = path;
  QString reason;
  bool opened = false;
#ifdef Q_OS_UNIX
  // Non-blocking, as the recording: a pipe nobody reads fails at once instead of freezing the window.
  const int descriptor =
      ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (descriptor < 0)
    reason = qt_error_string(errno);
  else if (!(opened = file_.open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))) {
    reason = file_.errorString();
    ::close(descriptor);
  }
#else
  file_.setFileName(path);
  opened = file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
  reason = file_.errorString();
#endif
  const QString began = QStringLiteral("# boardpanel traffic log, begun %1; ms\tTX/RX\ttext\tbytes")
                            .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
  if (!opened || !writeText(began, &reason)) {
    file_.close();
    emit failed(tr("Cannot write the traffic log %1: %2").arg(path, reason));
    return false;
  }
  return true;
}

void TrafficLogFile::write(const TrafficLine &line) {
  QString reason;
  if (!writing() || writeText(traffic::formatLine(line, true), &reason))
    return;
  file_.close();
  emit failed(tr("The traffic log %1 stopped: %2").arg(path_, reason));
}

bool TrafficLogFile::writeText(const QString &text, QString *reason) {
  const QByteArray bytes = (text + u'\n').toUtf8();
  errno = 0;
  if (file_.write(bytes) == bytes.size() && file_.flush())
    return true;
  // A short write leaves the reason for the next one (disk full shows as "Unknown error").
  const QString said = file_.errorString();
  *reason = errno != 0 ? qt_error_string(errno) : said;
  return false;
}
