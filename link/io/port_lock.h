#pragma once
// Sharing a serial device with other programs. Two locks are used, both the ones that Linux
// serial programs already honour:
//  - the lock file /run/lock/LCK..NAME (NAME is the device path below /dev with "/" written
//    "_"), whose first line is the owner's PID;
//  - flock(2), exclusive, on the open device.
// A lock file whose process is alive, or whose PID cannot be read, means the port is held and
// is left exactly as it is. One whose process is gone is stale and may be replaced.
// Everything here works on Unix only; elsewhere the system's ports are exclusive by themselves
// and every call succeeds.

#include <QSerialPort>
#include <QString>
#include <optional>
#include <utility>

namespace portlock {

// What QSerialPort::handle() gives: a descriptor on Unix, a HANDLE on Windows.
using PortHandle = decltype(std::declval<const QSerialPort &>().handle());

// Where lock files live.
QString lockDirectory();

// "LCK..ttyUSB0" for /dev/ttyUSB0, "LCK..pts_3" for /dev/pts/3. A device outside /dev is
// named by its whole path: /tmp/x -> "LCK.._tmp_x".
QString lockFileName(const QString &device);

// The PID on the first line of a lock file: its first word, decimal, blanks in front allowed;
// whatever follows a blank after it is not read ("4242 minicom alice"). Empty when there is none.
std::optional<qint64> readPid(const QByteArray &content);

// Who holds a lock: a PID and, where /proc shows it, the process's name.
struct Holder {
  qint64 pid = 0;
  QString name;
};
QString describe(const Holder &holder);  // "PID 1234, minicom" or "PID 1234"

// The outcome of looking at a device's lock file before opening it.
struct Check {
  bool free = false;  // nothing live holds the file (absent, or stale and removed)
  QString reason;     // why not, a plain sentence naming the holder or the file
};

// Reads the lock file of `device` in `directory`. A stale one is removed; a live or unreadable
// one is left untouched. A lock file under any other name counts as held too when its process
// is alive and has `device` open (as far as /proc shows: see link/io/port_users.h).
Check checkLockFile(const QString &device, const QString &directory = lockDirectory());

// Writes this process's PID as the first line of the lock file of `device`, replacing a file
// that already holds this PID or none at all (the serial port layer may have made one for us a
// moment ago). Returns false, naming the holder in `reason`, only when another live process
// holds it. Where no lock file can be made (no such directory, or not ours to write), none is
// made and the flock alone guards the device.
bool writeLockFile(const QString &device, const QString &directory = lockDirectory(), QString *reason = nullptr);

// Removes the lock file of `device` if, and only if, its first line is this process's PID.
void removeLockFile(const QString &device, const QString &directory = lockDirectory());

// Takes flock(2), exclusive and non-blocking, on the open port's descriptor (kept until it is
// closed). When another open file holds it, returns false and names the holder in `reason`
// where /proc/locks shows it.
bool takeDeviceLock(PortHandle handle, QString *reason);

// Who holds a FLOCK on the inode (major:minor of its file system, inode number) according to
// the text of /proc/locks. Empty when no such line is there.
std::optional<qint64> flockHolder(const QByteArray &procLocks, unsigned major, unsigned minor, quint64 inode);

} // namespace portlock
