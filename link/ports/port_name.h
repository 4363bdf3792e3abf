#pragma once
// How the text in the port chooser becomes a device to open. Looks at the file system and the
// environment, never at a port. A text that names no port is not an error of the program: the
// result says so in plain words (Resolved::error) for the user to read.

#include <QString>
#include <optional>
#include <utility>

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

// How the named port is reached: a local device, or a TCP connection to a serial port shared
// on another computer (an RFC 2217 Telnet port, whose line settings the panel sets, or a raw one).
enum class Transport { Serial, Rfc2217, RawTcp };

struct Resolved {
  Resolved(QString device = {}, QString error = {}, QString note = {})
      : device(std::move(device)), error(std::move(error)), note(std::move(note)) {}

  QString device;   // what is handed to the serial port, or the URL as typed (blanks around it cut); empty when `error`
                    // is set
  QString error;    // a plain reason when the text names no port
  QString note;     // what the user may want to know if the open fails (an ignored link directory)
  Transport transport = Transport::Serial;
  QString host;        // network ports: a host name or an address, IPv6 without its brackets
  quint16 tcpPort = 0; // network ports: 1 to 65535
};

// "/..." is a device path, used as it stands. "COMn" is the n-th port: the link COMn in
// linkDirectory() when that directory is private and the link exists, else /dev/ttyS(n-1) on
// Linux; COMn itself on Windows. A device name (on Unix: a name beginning "tty", "cu" or
// "rfcomm", one with a "/" such as "serial/by-id/usb-...", or anything there is under `devRoot`)
// names `devRoot`/name; when that is not a character device (or a link to one), or a part of the
// name is "..", it is refused, never taken as a number. Any other text ending in a number n is
// taken as COMn.
// "rfc2217://HOST:PORT" and "socket://HOST:PORT" (HOST a name, an IPv4 address or an IPv6
// address in brackets) name a port shared over the network; any other text with "://" is a
// malformed or unknown URL and names no port, whatever number it ends in.
Resolved resolve(const QString &chooserText, const QString &devRoot = QStringLiteral("/dev"));

} // namespace portname
