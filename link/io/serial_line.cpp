#include "link/io/serial_line.h"

#include "link/io/line_settings.h"
#include "link/io/port_lock.h"
#include "link/io/port_users.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

// With VTIME 0, poll() on a terminal reports input only once VMIN bytes are waiting, and a read
// still takes whatever is there.
bool setMinimumInput(int descriptor, int bytes) {
#ifdef Q_OS_UNIX
  termios settings{};
  if (::tcgetattr(descriptor, &settings) != 0)
    return false;
  settings.c_cc[VMIN] = static_cast<cc_t>(bytes);
  settings.c_cc[VTIME] = 0;
  return ::tcsetattr(descriptor, TCSANOW, &settings) == 0;
#else
  Q_UNUSED(descriptor);
  Q_UNUSED(bytes);
  return false;
#endif
}

bool userMayReadAndWrite(const QString &device) {
#ifdef Q_OS_UNIX
  return ::access(QFile::encodeName(device).constData(), R_OK | W_OK) == 0;
#else
  Q_UNUSED(device);
  return false;
#endif
}

#ifdef Q_OS_UNIX
// Joining the device's group helps only when that group may read and write it; a device that
// only its owner may open (crw------- root root) is not the dialout group's at all.
QString whyPermissionDenied(const QString &device) {
  struct stat info {};
  if (::stat(QFile::encodeName(device).constData(), &info) != 0)
    return SerialLine::tr("%1: permission denied").arg(device);
  constexpr mode_t GroupReadWrite = S_IRGRP | S_IWGRP;
  if ((info.st_mode & GroupReadWrite) == GroupReadWrite) {
    const group *owners = ::getgrgid(info.st_gid);
    const QString name = owners ? QString::fromLocal8Bit(owners->gr_name) : QString::number(info.st_gid);
    return SerialLine::tr("%1: permission denied (the user needs to be in the %2 group)").arg(device, name);
  }
  const passwd *owner = ::getpwuid(info.st_uid);
  const QString name = owner ? QString::fromLocal8Bit(owner->pw_name) : QString::number(info.st_uid);
  return SerialLine::tr("%1: permission denied (only its owner, %2, may open it)").arg(device, name);
}
#endif

// The device a path names in the end, links resolved; empty when there is nothing there.
// Locks are taken on that device, so that two names of one port exclude each other.
QString deviceBehind(const QString &path) {
#ifdef Q_OS_UNIX
  return QFileInfo(path).canonicalFilePath();
#else
  return path;
#endif
}

} // namespace

// The plain sentence for a failed open, from the port's error code (not its errorString,
// which Qt leaves stale in some cases).
QString SerialLine::openFailureReason(QSerialPort::SerialPortError error, const QString &errorText,
                                      const QString &device) const {
  switch (error) {
  case QSerialPort::DeviceNotFoundError:
    return tr("%1: no such port").arg(device);
  case QSerialPort::PermissionError:
    // Refused although the user may read and write it: someone else has it (a lock file, or
    // an exclusive open that Qt reports as a permission error too).
    if (errorText.contains(QStringLiteral("lock"), Qt::CaseInsensitive) || userMayReadAndWrite(device))
      return tr("%1: another program holds the port").arg(device);
#ifdef Q_OS_UNIX
    return whyPermissionDenied(device);
#else
    return tr("%1: access denied, or another program holds the port").arg(device);
#endif
  default:
    return tr("%1: cannot be opened (%2)").arg(device, errorText);
  }
}

SerialLine::SerialLine(QObject *parent) : Line(parent) {
  connect(&port_, &QSerialPort::readyRead, this, &SerialLine::dataArrived);
  connect(&port_, &QSerialPort::errorOccurred, this, &SerialLine::onError);
}

SerialLine::~SerialLine() { closeQuietly(); }

bool SerialLine::open(const QString &device) {
  closeQuietly();
  device_ = device;
  errorString_.clear();
  if (!openLocked(device))
    return false;
  // Whatever waited on the line before we came is not a reply to us.
  port_.clear(QSerialPort::AllDirections);
  held_ = 0;  // the port opens reporting every byte
  pausedReader_ = nullptr;
  return true;
}

// Our own look at the lock file comes first: Qt's would replace another program's. The flock
// taken at once after the open shuts out every program that uses one, even one that came in
// between; the lock file then gets this process's PID in the common form.
bool SerialLine::openLocked(const QString &device) {
  const QString target = deviceBehind(device);
  if (target.isEmpty()) {
    errorString_ = tr("%1: no such port").arg(device);
    return false;
  }
  // A terminal that belongs to a session (a shell's pty reused under a stale COMn link) is no
  // board: what the panel writes would reach that session's programs.
  if (const std::optional<portlock::Holder> session = portusers::sessionOf(target)) {
    errorString_ = tr("%1: this is the terminal of a running session (%2), not a board")
                       .arg(device, portlock::describe(*session));
    return false;
  }
  if (const portlock::Check check = portlock::checkLockFile(target); !check.free) {
    errorString_ = QStringLiteral("%1: %2").arg(device, check.reason);
    return false;
  }
  configurePort(target);
  if (!port_.open(QIODevice::ReadWrite)) {
    errorString_ = openFailureReason(port_.error(), port_.errorString(), device);
    port_.clearError();
    return false;
  }
  QString held;
  if (!portlock::takeDeviceLock(port_.handle(), &held)
      || !portlock::writeLockFile(target, portlock::lockDirectory(), &held)) {
    port_.close();
    port_.clearError();
    errorString_ = QStringLiteral("%1: %2").arg(device, held);
    return false;
  }
  lockedDevice_ = target;
  return true;
}

void SerialLine::configurePort(const QString &target) {
  port_.setPortName(target);
  // Set before the port opens, these only record the values: open() applies them and fails
  // when the device refuses one.
  port_.setBaudRate(line::BaudRate);
  port_.setDataBits(static_cast<QSerialPort::DataBits>(line::DataBits));
  port_.setParity(QSerialPort::NoParity);
  port_.setStopBits(static_cast<QSerialPort::StopBits>(line::StopBits));
  port_.setFlowControl(QSerialPort::NoFlowControl);
  port_.setReadBufferSize(line::ReceiveBufferSize);
}

void SerialLine::close() { closeQuietly(); }

void SerialLine::closeQuietly() {
  if (port_.isOpen())
    port_.close();
  port_.clearError();
  releaseLockFile();
}

void SerialLine::releaseLockFile() {
  if (lockedDevice_.isEmpty())
    return;
  portlock::removeLockFile(lockedDevice_);
  lockedDevice_.clear();
}

bool SerialLine::isOpen() const { return port_.isOpen(); }

// One call for both directions: bytes not yet sent, then bytes received and not yet taken, in
// the driver and in Qt's buffers alike.
void SerialLine::discardPending() {
  if (port_.isOpen())
    port_.clear(QSerialPort::AllDirections);
}

qint64 SerialLine::inBufferCount() const { return port_.isOpen() ? port_.bytesAvailable() : 0; }

bool SerialLine::output(const QByteArray &bytes) {
  if (!port_.isOpen())
    return false;
  const qsizetype direct = writeToDriver(bytes);
  if (direct < 0) {
    loseLine();
    return false;
  }
  if (direct == bytes.size())
    return true;
  return queue(bytes.mid(direct));
}

// A command is a few bytes and the driver takes them at once. Written straight to the
// descriptor, they cost no round of Qt's write notifier (which wakes the event loop twice).
// Returns how many bytes the driver took, or -1 when the write failed.
qsizetype SerialLine::writeToDriver(const QByteArray &bytes) {
#ifdef Q_OS_UNIX
  if (port_.bytesToWrite() > 0)
    return 0;  // keep the order: Qt still holds bytes
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(static_cast<int>(port_.handle()), bytes.constData() + done,
                                    static_cast<size_t>(bytes.size() - done));
    if (written > 0)
      done += written;
    else if (written < 0 && errno == EINTR)
      continue;
    else if (written < 0 && errno == EAGAIN)
      break;  // the driver is full: Qt writes the rest when it has room
    else
      return -1;
  }
  return done;
#else
  Q_UNUSED(bytes);
  return 0;
#endif
}

bool SerialLine::queue(const QByteArray &bytes) {
  if (port_.write(bytes) != bytes.size()) {
    loseLine();
    return false;
  }
  // Hand it to the driver now rather than on the next pass of the event loop. A failing write
  // here raises WriteError, which loses the line.
  port_.flush();
  return port_.isOpen();
}

QByteArray SerialLine::input(qint64 maxBytes) { return port_.isOpen() ? port_.read(maxBytes) : QByteArray(); }

void SerialLine::holdUntil(int bytes) {
  constexpr int LargestHold = 255;  // VMIN is one byte
  const int hold = std::clamp(bytes, 0, LargestHold);
  if (hold == held_ || !port_.isOpen())
    return;
  if (setMinimumInput(static_cast<int>(port_.handle()), hold))
    held_ = hold;
}

void SerialLine::releaseHold() { holdUntil(0); }

// Qt's port watches its descriptor with a socket notifier of its own, a child of the port.
// Where none can be found, reading is simply never paused.
void SerialLine::pauseReading() {
  if (pausedReader_ || !port_.isOpen())
    return;
  const QList<QSocketNotifier *> notifiers = port_.findChildren<QSocketNotifier *>();
  for (QSocketNotifier *notifier : notifiers) {
    if (notifier->type() == QSocketNotifier::Read && notifier->isEnabled()) {
      notifier->setEnabled(false);
      pausedReader_ = notifier;
      return;
    }
  }
}

qint64 SerialLine::waitingInDriver() const {
#ifdef Q_OS_UNIX
  int count = 0;
  if (port_.isOpen() && ::ioctl(static_cast<int>(port_.handle()), FIONREAD, &count) == 0)
    return count;
#endif
  return 0;
}

void SerialLine::resumeReading() {
  if (pausedReader_ && port_.isOpen())
    pausedReader_->setEnabled(true);
  pausedReader_ = nullptr;
}

void SerialLine::onError(QSerialPort::SerialPortError error) {
  switch (error) {
  case QSerialPort::ReadError:
  case QSerialPort::WriteError:
  case QSerialPort::ResourceError:
    break;
  default:
    return;  // open failures are reported by open(); the rest are not fatal to the line
  }
  // Qt keeps a dead port open and repeats the error in a tight loop: close at the first one.
  loseLine();
}

void SerialLine::loseLine() {
  if (!port_.isOpen())
    return;
  errorString_ = tr("%1: the port went away (cable unplugged or device closed)").arg(device_);
  port_.close();
  port_.clearError();
  releaseLockFile();
  emit lost();
}

