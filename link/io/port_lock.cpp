#include "link/io/port_lock.h"

#include "link/io/port_users.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QtGlobal>

#include <cctype>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace portlock {

namespace {

struct PortLock {
  Q_DECLARE_TR_FUNCTIONS(PortLock)
};

} // namespace

QString lockDirectory() { return QStringLiteral("/run/lock"); }

QString lockFileName(const QString &device) {
  static const QString devPrefix = QStringLiteral("/dev/");
  QString name = device.startsWith(devPrefix) ? device.mid(devPrefix.size()) : device;
  name.replace(u'/', u'_');
  return QStringLiteral("LCK..") + name;
}

std::optional<qint64> readPid(const QByteArray &content) {
  const qsizetype end = content.indexOf('\n');
  const QByteArray line = (end < 0 ? content : content.left(end)).trimmed();
  // The PID is the line's first word; what follows a blank (a program's name, a user) is not read.
  qsizetype digits = 0;
  while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
    ++digits;
  if (digits == 0 || (digits < line.size() && !std::isspace(static_cast<unsigned char>(line[digits]))))
    return std::nullopt;
  bool ok = false;
  const qint64 pid = line.left(digits).toLongLong(&ok);
  if (!ok || pid <= 0)
    return std::nullopt;
  return pid;
}

QString describe(const Holder &holder) {
  if (holder.name.isEmpty())
    return QStringLiteral("PID %1").arg(holder.pid);
  return QStringLiteral("PID %1, %2").arg(holder.pid).arg(holder.name);
}

std::optional<qint64> flockHolder(const QByteArray &procLocks, unsigned major, unsigned minor, quint64 inode) {
  const QByteArray wanted = QStringLiteral("%1:%2:%3")
                                .arg(major, 2, 16, QChar(u'0'))
                                .arg(minor, 2, 16, QChar(u'0'))
                                .arg(inode)
                                .toLatin1();
  for (const QByteArray &line : procLocks.split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    // "1: FLOCK ADVISORY WRITE 1234 00:19:6 0 EOF"; waiters carry "->" after the number.
    if (fields.size() < 6 || fields[1] != "FLOCK")
      continue;
    if (fields[5] != wanted)
      continue;
    bool ok = false;
    const qint64 pid = fields[4].toLongLong(&ok);
    if (ok && pid > 0)
      return pid;
  }
  return std::nullopt;
}

#ifdef Q_OS_UNIX

namespace {

QString lockFilePath(const QString &device, const QString &directory) {
  return directory + u'/' + lockFileName(device);
}

bool processIsAlive(qint64 pid) {
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

QString processName(qint64 pid) {
  QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
  if (!comm.open(QIODevice::ReadOnly))
    return {};
  return QString::fromLocal8Bit(comm.readAll().trimmed());
}

Holder holderOf(qint64 pid) { return {pid, processName(pid)}; }

QString heldBy(const Holder &holder) {
  return PortLock::tr("another program holds the port (%1)").arg(describe(holder));
}

QString ownExecutableName() { return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).fileName(); }

// The first line in the form the Filesystem Hierarchy Standard gives (the PID as ten ASCII
// characters, blanks in front), then the program and host, which Qt's own lock reader needs
// to see that the owner is alive and is who wrote it.
QByteArray lockFileContent() {
  return QStringLiteral("%1\n%2\n%3\n")
      .arg(::getpid(), 10)
      .arg(ownExecutableName(), QSysInfo::machineHostName())
      .toLocal8Bit();
}

// The lock files this process holds. A window system that loses its display ends the program
// with exit() from deep inside the event loop, past every destructor: the lock files go at
// exit instead of staying behind with a dead PID. (The device's flock and the open descriptor
// go with the process anyway.) Never freed, so it outlives every other object at exit.
std::vector<QByteArray> &heldLockFiles() {
  static auto *held = new std::vector<QByteArray>;
  return *held;
}

void removeIfOurs(const QString &path);

extern "C" void removeHeldLockFiles() {
  for (const QByteArray &path : heldLockFiles())
    removeIfOurs(QFile::decodeName(path));
}

void holdUntilExit(const QByteArray &path) {
  static const bool registered = std::atexit(removeHeldLockFiles) == 0;
  Q_UNUSED(registered);
  heldLockFiles().push_back(path);
}

void releasedAtClose(const QByteArray &path) { std::erase(heldLockFiles(), path); }

enum class Content { Missing, Readable, Unreadable };

// Anyone may create files in the lock directory. A lock "file" that is a pipe would hold open()
// for ever, and opening a terminal would raise its modem lines (resetting some boards) or make it
// the controlling one: only a regular file is ever opened, and anything else counts as a lock
// that cannot be read.
Content readLockFile(const QString &path, QByteArray *content) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (::stat(name.constData(), &info) != 0)
    return errno == ENOENT && !QFileInfo(path).isSymLink() ? Content::Missing : Content::Unreadable;
  if (!S_ISREG(info.st_mode))
    return Content::Unreadable;
  // Non-blocking and checked again: what is there may have been swapped since.
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return Content::Unreadable;
  QFile file;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)
      || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return Content::Unreadable;
  }
  *content = file.read(4096);
  return Content::Readable;
}

void removeIfOurs(const QString &path) {
  QByteArray content;
  if (readLockFile(path, &content) == Content::Readable && readPid(content) == ::getpid())
    ::unlink(QFile::encodeName(path).constData());
}

// The lock file under the device's own name.
Check checkOwnLockFile(const QString &device, const QString &directory) {
  const QString path = lockFilePath(device, directory);
  if (QFileInfo(path).fileName().toLocal8Bit().size() > NAME_MAX)
    return {false, PortLock::tr("the device path is too long for a lock file (%1)").arg(path)};
  // A stale file is removed only as it was read; one that changed meanwhile is read again.
  for (int look = 0; look < 2; ++look) {
    QByteArray content;
    switch (readLockFile(path, &content)) {
    case Content::Missing:
      return {true, {}};
    case Content::Unreadable:
      return {false, PortLock::tr("another program holds the port (its lock file %1 cannot be read)").arg(path)};
    case Content::Readable:
      break;
    }
    const std::optional<qint64> pid = readPid(content);
    if (!pid)
      return {false, PortLock::tr("another program holds the port (its lock file %1 holds no PID)").arg(path)};
    if (processIsAlive(*pid))
      return {false, heldBy(holderOf(*pid))};
    QByteArray again;
    if (readLockFile(path, &again) != Content::Readable || again != content)
      continue;
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
      return {true, {}};
    return {false, PortLock::tr("the lock file %1 of an ended process cannot be removed").arg(path)};
  }
  return {false, PortLock::tr("another program holds the port (its lock file %1 keeps changing)").arg(path)};
}

// A program may name its lock after the name it was given (a link's: LCK..adapter-link) rather
// than the device. Any other lock file of a live process that has the device open counts too.
Check checkOtherLockFiles(const QString &device, const QString &directory) {
  const QString own = lockFileName(device);
  const QStringList names = QDir(directory).entryList({QStringLiteral("LCK..*")},
                                                      QDir::Files | QDir::System | QDir::Hidden, QDir::NoSort);
  for (const QString &name : names) {
    QByteArray content;
    if (name == own || readLockFile(directory + u'/' + name, &content) != Content::Readable)
      continue;
    const std::optional<qint64> pid = readPid(content);
    if (pid && *pid != ::getpid() && processIsAlive(*pid) && portusers::hasOpen(*pid, device))
      return {false, heldBy(holderOf(*pid))};
  }
  return {true, {}};
}

} // namespace

Check checkLockFile(const QString &device, const QString &directory) {
  if (Check own = checkOwnLockFile(device, directory); !own.free)
    return own;
  return checkOtherLockFiles(device, directory);
}

bool writeLockFile(const QString &device, const QString &directory, QString *reason) {
  const QString path = lockFilePath(device, directory);
  QByteArray content;
  if (readLockFile(path, &content) == Content::Readable) {
    const std::optional<qint64> pid = readPid(content);
    if (pid && *pid != ::getpid() && processIsAlive(*pid)) {
      if (reason)
        *reason = heldBy(holderOf(*pid));
      return false;
    }
  }
  // Written beside it and renamed into place, so no reader ever sees a half-written file.
  const QByteArray temporary = QFile::encodeName(directory + QStringLiteral("/LTMP.%1").arg(::getpid()));
  // Made afresh: a file or link someone left under that name is never written through.
  ::unlink(temporary.constData());
  const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0)
    return true;  // no lock files here (the directory is missing or not ours to write): flock still guards
  const QByteArray text = lockFileContent();
  const bool written = ::write(fd, text.constData(), text.size()) == text.size();
  ::close(fd);
  if (!written || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0)
    ::unlink(temporary.constData());
  else
    holdUntilExit(QFile::encodeName(path));
  return true;
}

void removeLockFile(const QString &device, const QString &directory) {
  const QString path = lockFilePath(device, directory);
  releasedAtClose(QFile::encodeName(path));
  removeIfOurs(path);
}

bool takeDeviceLock(PortHandle fd, QString *reason) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
    return true;
  if (reason) {
    struct stat info {};
    QFile locks(QStringLiteral("/proc/locks"));
    std::optional<qint64> pid;
    if (::fstat(fd, &info) == 0 && locks.open(QIODevice::ReadOnly))
      pid = flockHolder(locks.readAll(), ::major(info.st_dev), ::minor(info.st_dev), info.st_ino);
    *reason = pid ? heldBy(holderOf(*pid)) : PortLock::tr("another program holds the port");
  }
  return false;
}

#else

Check checkLockFile(const QString &, const QString &) { return {true, {}}; }
bool writeLockFile(const QString &, const QString &, QString *) { return true; }
void removeLockFile(const QString &, const QString &) {}
bool takeDeviceLock(PortHandle, QString *) { return true; }

#endif

} // namespace portlock
