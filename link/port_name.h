#pragma once
// How the text in the port chooser becomes a device to open. Looks at the file system and the
// environment, never at a port. A text that names no port is not an error of the program: the
// result says so in plain words (Resolved::error) for the user to read.

#include <QString>
#include <optional>

namespace portname {

// The decimal value of the digits at the end of the text: "COM3" -> 3, "COM10" -> 10.
// Empty when the text does not end in a digit, or the number is too large to be a port.
std::optional<int> trailingNumber(const QString &text);

// The per-user directory that holds COMn links to simulated or forwarded ports:
// $XDG_RUNTIME_DIR/boardpanel, or /tmp/boardpanel-<uid> without XDG_RUNTIME_DIR.
QString linkDirectory();

// True when `dir` exists, is a real directory owned by this user, and no one else may write it.
bool isPrivateDirectory(const QString &dir);

struct Resolved {
  QString device;   // what is handed to the serial port; empty when `error` is set
  QString error;    // a plain reason when the text names no port
};

// "/..." is a device path, used as it stands. "COMn" (any text ending in n) is the n-th port:
// the link COMn in linkDirectory() when that directory is private and the link exists,
// else /dev/ttyS(n-1) on Linux; COMn itself on Windows.
Resolved resolve(const QString &chooserText);

} // namespace portname
