#include "panel/ui/reading_recorder.h"

#include "i18n/system_error.h"
#include "panel/core/reading_csv.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

ReadingRecorder::ReadingRecorder(QObject *parent) : QObject(parent) {}

bool ReadingRecorder::start(const QString &path) {
  stop();
  path_ = path;
  file_.setFileName(path);
  QString reason;
  const bool opened = openForAppending(path, &reason);
  if (!opened || (file_.size() == 0 && !writeLine(csv::header(), &reason))) {
    file_.close();
    emit failed(tr("Cannot record into %1: %2").arg(path, reason));
    return false;
  }
  emit recordingChanged(true);
  return true;
}

void ReadingRecorder::stop() {
  if (!recording())
    return;
  file_.close();
  emit recordingChanged(false);
}

void ReadingRecorder::record(const QDateTime &computerTime, const StatusReading &reading) {
  QString reason;
  if (!recording() || writeLine(csv::row(computerTime, reading), &reason))
    return;
  file_.close();
  emit recordingChanged(false);
  emit failed(tr("Recording into %1 stopped: %2").arg(path_, reason));
}

// A pipe that nobody reads would hold open() until a reader comes, and a pipe that is not read
// fast enough would hold every write: the window would freeze. Opened non-blocking, such a file
// fails at once instead; a regular file is not affected.
bool ReadingRecorder::openForAppending(const QString &path, QString *reason) {
#ifdef Q_OS_UNIX
  const int descriptor =
      ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    *reason = errno == ENXIO ? tr("it is a pipe that no program reads") : i18n::systemError(errno);
    return false;
  }
  // O_APPEND already puts every write at the end; QFile's own Append handling fails on a pipe.
  if (file_.open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
    return true;
  ::close(descriptor);
#else
  if (file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
    return true;
#endif
  *reason = i18n::systemErrorFromText(file_.errorString());
  return false;
}

bool ReadingRecorder::writeLine(const QByteArray &line, QString *reason) {
  // Unbuffered: the line goes to the system at once, nothing waits in the process.
  const qint64 before = file_.size();
  errno = 0;
  if (file_.write(line) == line.size() && file_.flush())
    return true;
#ifdef Q_OS_UNIX
  const bool pipeFull = errno == EAGAIN;
#else
  const bool pipeFull = false;
#endif
  *reason = pipeFull ? tr("the program reading the pipe does not keep up") : i18n::systemErrorFromText(file_.errorString());
  // Leave whole rows only: take back the part of the line that got in.
  if (!file_.isSequential())
    file_.resize(before);
  return false;
}
