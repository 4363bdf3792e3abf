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

// Why `dir` is not private, when it exists but is not a real directory owned by this user that
// no one else may write. Empty when it is private or does not exist.
QString whyNotPrivate(const QString &dir);

// True when `dir` exists, is a real directory owned by this user, and no one else may write it.
bool isPrivateDirectory(const QString &dir);

// True when `path` is a character device, or a link to one.
bool isCharacterDevice(const QString &path);

struct Resolved {
  QString device;   // what is handed to the serial port; empty when `error` is set
  QString error;    // a plain reason when the text names no port
  QString note;     // what the user may want to know if the open fails (an ignored link directory)
};

// "/..." is a device path, used as it stands. "COMn" is the n-th port: the link COMn in
// linkDirectory() when that directory is private and the link exists, else /dev/ttyS(n-1) on
// Linux; COMn itself on Windows. A device name (on Unix: a name beginning "tty", "cu" or
// "rfcomm", one with a "/" such as "serial/by-id/usb-...", or anything there is under `devRoot`)
// names `devRoot`/name; when that is not a character device (or a link to one), or a part of the
// name is "..", it is refused, never taken as a number. Any other text ending in a number n is
// taken as COMn.
Resolved resolve(const QString &chooserText, const QString &devRoot = QStringLiteral("/dev"));

} // namespace portname
