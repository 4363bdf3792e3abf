#include "panel/ui/reading_recorder.h"

#include <QFileInfo>

#include "panel/core/local_file_name.h"
#include "panel/core/reading_csv.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX

constexpr long DevptsMagic = 0x1cd1;               // the file system of /dev/pts
constexpr unsigned PtySlaveMajors[] = {136, 143};  // the first and last major of pty slaves

// Whether the character device is a terminal, told without opening it: opening a serial
// port raises its modem lines, which resets some boards.
bool isTerminalDevice(const QByteArray &name, const struct stat &info) {
  const unsigned major = ::major(info.st_rdev);
  if (major >= PtySlaveMajors[0] && major <= PtySlaveMajors[1])
    return true;
  struct statfs fileSystem {};
  if (::statfs(name.constData(), &fileSystem) == 0 && fileSystem.f_type == DevptsMagic)
    return true;
  // Every other terminal (serial ports, consoles, /dev/tty) is a device of the tty class.
  const QString subsystem = QStringLiteral("/sys/dev/char/%1:%2/subsystem").arg(major).arg(::minor(info.st_rdev));
  return QFileInfo(subsystem).canonicalFilePath().endsWith(QLatin1String("/class/tty"));
}

#endif

} // namespace

ReadingRecorder::ReadingRecorder(QObject *parent) : QObject(parent) {}

void ReadingRecorder::ignoreWriteSignals() {
#ifdef Q_OS_UNIX
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

bool ReadingRecorder::start(const QString &path) {
  stop();
  path_ = path;
  QString reason;
  const bool opened = openForAppending(path, &reason);
  if (!opened || !endLastLine(&reason) || (file_.size() == 0 && !writeLine(csv::header(), &reason))) {
    file_.close();
    emit failed(tr("Cannot record into %1: %2").arg(localname::shown(path), reason));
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
  emit failed(tr("Recording into %1 stopped: %2").arg(localname::shown(path_), reason));
}

// A pipe that nobody reads would hold open() until a reader comes, and a pipe that is not read
// fast enough would hold every write: the window would freeze. Opened non-blocking, such a file
// fails at once instead; a regular file is not affected.
bool ReadingRecorder::openForAppending(const QString &path, QString *reason) {
#ifdef Q_OS_UNIX
  const QByteArray name = localname::toBytes(path);
  struct stat info {};
  if (::stat(name.constData(), &info) == 0) {
    // Rows written into a terminal go out on its line: into the board's, when it is the
    // polled port. A disk device would be overwritten from its first block.
    if (S_ISCHR(info.st_mode) && isTerminalDevice(name, info)) {
      *reason = tr("it is a serial port or a terminal, not a file");
      return false;
    }
    if (S_ISBLK(info.st_mode)) {
      *reason = tr("it is a disk device, not a file");
      return false;
    }
  }
  const int descriptor =
      ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    *reason = errno == ENXIO ? tr("it is a pipe that no program reads") : qt_error_string(errno);
    return false;
  }
  // Swapped for a terminal since the look above: still not written to.
  if (::isatty(descriptor)) {
    ::close(descriptor);
    *reason = tr("it is a serial port or a terminal, not a file");
    return false;
  }
  // O_APPEND already puts every write at the end; QFile's own Append handling fails on a pipe.
  if (file_.open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
    return true;
  ::close(descriptor);
#else
  file_.setFileName(path);
  if (file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
    return true;
#endif
  *reason = file_.errorString();
  return false;
}

// Someone's notes, or a recording cut short, may end without a line break: the first row
// would be glued onto that line. The file is open for writing only, so its last byte is read
// through a second descriptor, of the same file.
bool ReadingRecorder::endLastLine(QString *reason) {
#ifdef Q_OS_UNIX
  struct stat written {}, read {};
  if (::fstat(file_.handle(), &written) != 0 || !S_ISREG(written.st_mode) || written.st_size == 0)
    return true;
  const int reader = ::open(localname::toBytes(path_).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (reader < 0)
    return true;  // not ours to read: nothing to go by
  char last = '\n';
  const bool sameFile = ::fstat(reader, &read) == 0 && read.st_dev == written.st_dev && read.st_ino == written.st_ino;
  const bool lineEnded = !sameFile || ::pread(reader, &last, 1, written.st_size - 1) != 1 || last == '\n';
  ::close(reader);
  return lineEnded || writeLine(csv::lineEnd(), reason);
#else
  Q_UNUSED(reason);
  return true;
#endif
}

bool ReadingRecorder::writeLine(const QByteArray &line, QString *reason) {
  // Unbuffered: the line goes to the system at once, nothing waits in the process.
  const qint64 before = file_.isSequential() ? 0 : file_.size();
  qint64 written = file_.write(line);
  // A full disk or the file-size limit takes the part of the line that fits and reports
  // nothing; the rest, written once more, gets the system's reason. (It may also just fit.)
  if (written >= 0 && written < line.size()) {
    const qint64 rest = file_.write(line.constData() + written, line.size() - written);
    written = rest < 0 ? rest : written + rest;
  }
  if (written == line.size())
    return true;
#ifdef Q_OS_UNIX
  const int error = errno;
  if (error == EAGAIN)
    *reason = tr("the program reading the pipe does not keep up");
  else if (error == EPIPE)
    *reason = tr("the program reading the pipe has ended");
  else if (error == EFBIG)
    *reason = tr("the file has reached the largest size allowed (%1)").arg(qt_error_string(error));
  else
    *reason = file_.errorString();
#else
  *reason = file_.errorString();
#endif
  // Leave whole rows only: take back the part of the line that got in.
  if (!file_.isSequential())
    file_.resize(before);
  return false;
}
