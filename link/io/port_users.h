#pragma once
// Other processes that use a device, as /proc shows them: a session whose controlling terminal
// it is, and whether a given process has it open. Only what /proc lets this user read is seen:
// another user's open files are not (/proc/PID/fd is theirs), nor, with /proc mounted
// hidepid, their processes at all. Unix only; elsewhere nothing is ever found.

#include <QByteArray>
#include <QString>
#include <optional>

#include "link/io/port_lock.h"

namespace portusers {

// From the text of /proc/PID/stat: the session and the controlling terminal (the kernel's
// encoding of its device number, 0 for none). Empty when the text is not of that form.
struct ProcessTerminal {
  qint64 session = 0;
  quint64 terminal = 0;
};
std::optional<ProcessTerminal> terminalOf(const QByteArray &procStat);

// The session, named by its leader, whose controlling terminal `device` is. A terminal that
// belongs to a session (a shell's, a login's) is not a board: whatever is written to it goes to
// that session's programs.
std::optional<portlock::Holder> sessionOf(const QString &device);

// True when process `pid` has `device` open, by any name, as far as /proc/PID/fd can be read.
bool hasOpen(qint64 pid, const QString &device);

} // namespace portusers
