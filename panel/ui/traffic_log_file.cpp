#include "panel/ui/traffic_log_file.h"

#include <QDateTime>

#include "i18n/system_error.h"
#include "panel/core/local_file_name.h"
#include "panel/core/traffic_log.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The kernel's memory devices (/dev/null, /dev/full, /dev/zero): the only devices a log may go to.
constexpr unsigned MemoryDevicesMajor = 1;

} // namespace
#endif

TrafficLogFile::TrafficLogFile(QObject *parent) : QObject(parent) {}

bool TrafficLogFile::start(const QString &path) {
  file_.close();
  path_ = path;
  QString reason;
  bool opened = false;
#ifdef Q_OS_UNIX
  const QByteArray name = localname::toBytes(path);
  // Lines written into a serial port or a terminal would go out on its line (the board's, when
  // it is the polled port), and opening one may already change its lines; a disk device would
  // be overwritten from its start. Neither is even opened.
  struct stat info {};
  const bool device = ::stat(name.constData(), &info) == 0 &&
                      (S_ISBLK(info.st_mode) || (S_ISCHR(info.st_mode) && ::major(info.st_rdev) != MemoryDevicesMajor));
  // Non-blocking, as the recording: a pipe nobody reads fails at once instead of freezing the window.
  const int descriptor =
      device ? -1 : ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (device)
    reason = tr("it is a device, not a file");
  else if (descriptor < 0)
    reason = errno == ENXIO ? tr("it is a pipe that no program reads") : i18n::systemError(errno);
  else if (::isatty(descriptor)) {   // swapped for a terminal since the look above
    reason = tr("it is a device, not a file");
    ::close(descriptor);
  } else if (!(opened = file_.open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))) {
    reason = i18n::systemErrorFromText(file_.errorString());
    ::close(descriptor);
  }
#else
  file_.setFileName(path);
  opened = file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
  reason = i18n::systemErrorFromText(file_.errorString());
#endif
  const QString began = QStringLiteral("# boardpanel traffic log, begun %1; ms\tTX/RX\ttext\tbytes")
                            .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
  if (!opened || !writeText(began, &reason)) {
    file_.close();
    emit failed(tr("Cannot write the traffic log %1: %2").arg(localname::shown(path), reason));
    return false;
  }
  return true;
}

void TrafficLogFile::write(const TrafficLine &line) {
  QString reason;
  if (!writing() || writeText(traffic::formatLine(line, true), &reason))
    return;
  file_.close();
  emit failed(tr("The traffic log %1 stopped: %2").arg(localname::shown(path_), reason));
}

bool TrafficLogFile::writeText(const QString &text, QString *reason) {
  const QByteArray bytes = (text + u'\n').toUtf8();
  errno = 0;
  qint64 written = file_.write(bytes);
  // A full disk or the file-size limit takes the part that fits and reports nothing; the rest,
  // written once more, gets the system's reason.
  if (written >= 0 && written < bytes.size()) {
    const qint64 rest = file_.write(bytes.constData() + written, bytes.size() - written);
    written = rest < 0 ? rest : written + rest;
  }
  if (written == bytes.size())
    return true;
  // A short write leaves the reason for the next one (disk full shows as "Unknown error").
  const QString said = file_.errorString();
  *reason = errno != 0 ? i18n::systemError(errno) : i18n::systemErrorFromText(said);
  return false;
}
