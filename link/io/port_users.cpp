/*
 * Answers from /proc whether a terminal is some session's controlling one and whether a process
 * has a device open. Both questions first reduce the device path to a character device number, so
 * link names don't matter. The session search then compares that number, in the kernel's encoding,
 * with each process's stat text; the open-file check compares it with what each descriptor leads
 * to. Entries that can't be read are passed over.
 */
#include "link/io/port_users.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace portusers {

std::optional<ProcessTerminal> terminalOf(const QByteArray &procStat) {
  // "PID (name) STATE PPID PGRP SESSION TTY_NR ...": the name may hold blanks and parentheses.
  const qsizetype nameEnd = procStat.lastIndexOf(')');
  if (nameEnd < 0)
    return std::nullopt;
  // Counting starts after the name, so STATE is field 0, SESSION field 3 and TTY_NR field 4.
  const QList<QByteArray> fields = procStat.mid(nameEnd + 1).simplified().split(' ');
  if (fields.size() < 5)
    return std::nullopt;
  bool sessionOk = false;
  bool terminalOk = false;
  const qint64 session = fields[3].toLongLong(&sessionOk);
  const qint64 terminal = fields[4].toLongLong(&terminalOk);
  // A negative number is turned away before the cast below would make it a huge unsigned one.
  if (!sessionOk || !terminalOk || terminal < 0)
    return std::nullopt;
  return ProcessTerminal{session, static_cast<quint64>(terminal)};
}

#ifdef Q_OS_UNIX

namespace {

// The device number of the character device `path` leads to.
std::optional<dev_t> deviceNumber(const QByteArray &path) {
  struct stat info {};
  if (::stat(path.constData(), &info) != 0 || !S_ISCHR(info.st_mode))
    return std::nullopt;
  return info.st_rdev;
}

// The kernel's tty_nr: minor bits 0-7, major bits 8-19, minor bits 8-19 above them.
quint64 encodedTerminal(dev_t device) {
  const quint64 major = ::major(device);
  const quint64 minor = ::minor(device);
  // For major 136, minor 300 (0x12c): 0x2c | 0x8800 | 0x100000 = 0x10882c.
  return (minor & 0xff) | ((major & 0xfff) << 8) | ((minor & ~quint64(0xff)) << 12);
}

QString processName(qint64 pid) {
  QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
  if (!comm.open(QIODevice::ReadOnly))
    return {};
  return QString::fromLocal8Bit(comm.readAll().trimmed());
}

} // namespace

std::optional<portlock::Holder> sessionOf(const QString &device) {
  const std::optional<dev_t> number = deviceNumber(QFile::encodeName(device));
  if (!number)
    return std::nullopt;
  const quint64 wanted = encodedTerminal(*number);
  const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
  for (const QString &entry : processes) {
    bool isPid = false;
    entry.toLongLong(&isPid);
    if (!isPid)
      continue;
    // A process may end between the listing and this open; it is then skipped.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
    if (!stat.open(QIODevice::ReadOnly))
      continue;
    const std::optional<ProcessTerminal> terminal = terminalOf(stat.read(1024));
    // A session's id is its leader's PID, so the holder is the leader, whichever member matched;
    // its name stays empty if the leader has gone.
    if (terminal && terminal->terminal == wanted && terminal->session > 0)
      return portlock::Holder{terminal->session, processName(terminal->session)};
  }
  return std::nullopt;
}

bool hasOpen(qint64 pid, const QString &device) {
  const std::optional<dev_t> number = deviceNumber(QFile::encodeName(device));
  if (!number)
    return false;
  const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
  // Without QDir::System, links that lead to device files would be left out of the list.
  const QStringList descriptors = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
  for (const QString &descriptor : descriptors) {
    // Following the link reaches the open file itself, whatever name it was opened by.
    if (deviceNumber(QFile::encodeName(folder + u'/' + descriptor)) == number)
      return true;
  }
  return false;
}

#else

std::optional<portlock::Holder> sessionOf(const QString &) { return std::nullopt; }
bool hasOpen(qint64, const QString &) { return false; }

#endif

} // namespace portusers
