/*
 * Reads the chooser's text by trying its possible forms in a fixed order: absolute path, URL,
 * device name under devRoot, and last a number at the end. The first form that matches settles the
 * result, even when it ends in a refusal, because the number rule would accept many texts meant
 * for the others. A refusal travels as text in the result's error. A link directory that fails its
 * check only adds a note to the fallback device. No port is opened and no result is kept, so
 * plugging in a device can change the next answer.
 */
#include "link/ports/port_name.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtGlobal>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace portname {

namespace {

constexpr int HighestPortNumber = 255;

// Gives the free functions here a tr(). The struct's name is the translation context, so renaming
// it detaches existing translations.
struct PortName {
  Q_DECLARE_TR_FUNCTIONS(PortName)
};

bool isComName(const QString &text) {
  static const QRegularExpression com(QStringLiteral("^COM[0-9]+$"), QRegularExpression::CaseInsensitiveOption);
  return com.match(text).hasMatch();
}

// Names that only a device has: the kernel's serial devices (ttyS0, ttyUSB0, ttyACM0, rfcomm0),
// the call-out devices of other Unixes (cuaU0, cu.usbserial-...), anything below a folder of /dev
// (serial/by-id/..., pts/3), and whatever is there under /dev. Such a text never falls to the
// trailing-number rule: an adapter that is not plugged in must not mean COM1.
bool isDeviceName(const QString &text, const QString &devRoot) {
#ifdef Q_OS_UNIX
  // An empty text would make the lstat below find devRoot itself. A text with a blank inside, such
  // as "port 3", is left to the number rule.
  if (text.isEmpty() || std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); }))
    return false;
  for (const QLatin1StringView prefix : {QLatin1StringView("tty"), QLatin1StringView("cu"), QLatin1StringView("rfcomm")}) {
    if (text.startsWith(prefix, Qt::CaseInsensitive))
      return true;
  }
  struct stat info {};
  // lstat sees the link itself, so a dangling link still counts as a device name and is refused
  // later instead of being read as a number.
  return text.contains(u'/') || ::lstat(QFile::encodeName(devRoot + u'/' + text).constData(), &info) == 0;
#else
  Q_UNUSED(text);
  Q_UNUSED(devRoot);
  return false;
#endif
}

Resolved bareDevice(const QString &text, const QString &devRoot) {
  // Whole parts are compared: "serial/../x" is refused, while "usb..1" passes.
  if (text.split(u'/').contains(QStringLiteral("..")))
    return {{}, PortName::tr("\"%1\" names no port: a device name may not contain \"..\"").arg(text), {}};
  const QString path = devRoot + u'/' + text;
  if (isCharacterDevice(path))
    return {path, {}, {}};
  // exists() follows links, so a dangling link is reported as no such port.
  if (QFileInfo(path).exists())
    return {{}, PortName::tr("%1: not a serial port").arg(path), {}};
  return {{}, PortName::tr("%1: no such port").arg(path), {}};
}

// Expects a number of at least 1, which resolve() checks; 0 would yield ttyS-1.
Resolved numberedPort(int number) {
#ifdef Q_OS_WIN
  return {QStringLiteral("COM%1").arg(number), {}, {}};
#else
  const QString dir = linkDirectory();
  const QString link = dir + QStringLiteral("/COM%1").arg(number);
  // A directory that is not there has no reason against it, and no link in it either.
  const QString why = whyNotPrivate(dir);
  // isSymLink is true for a dangling link too. Such a link is still returned, so the failed open
  // names it and no other port is used in its place.
  if (why.isEmpty() && QFileInfo(link).isSymLink())
    return {link, {}, {}};
  Resolved fallback{QStringLiteral("/dev/ttyS%1").arg(number - 1), {}, {}};
  // The polling loop adds this note to the reason only when opening the fallback fails.
  if (!why.isEmpty())
    fallback.note = PortName::tr("the link directory %1 was ignored: %2").arg(dir, why);
  return fallback;
#endif
}

constexpr int HighestTcpPort = 65535;

bool isHostName(QStringView host) {
  // Parts between dots begin and end with a letter or digit, and one dot may close the name. IPv4
  // addresses pass as well, since a part may be all digits.
  static const QRegularExpression name(
      QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9_-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9_-]*[A-Za-z0-9])?)*\\.?$"));
  return host.size() <= 253 && name.match(host).hasMatch();
}

// Hex groups and colons, an IPv4 tail allowed, at least two colons; the resolver has the last word.
bool looksLikeIpv6(QStringView host) {
  static const QRegularExpression address(QStringLiteral("^[0-9A-Fa-f:.]+$"));
  // The shortest address, "::", already has two colons. A zone suffix such as "%eth0" does not
  // pass, as "%" is outside the set.
  return host.count(u':') >= 2 && address.match(host).hasMatch();
}

Resolved refusedUrl(const QString &chooserText, const QString &why) {
  return {{}, PortName::tr("\"%1\" names no port: %2").arg(chooserText, why), {}};
}

// "SCHEME://HOST:PORT". Everything after "://" must be the host and the port: no path, no user.
Resolved networkPort(const QString &text, const QString &chooserText) {
  // The caller has checked that "://" is present, so mark is not -1.
  const qsizetype mark = text.indexOf(QStringLiteral("://"));
  const QString scheme = text.left(mark).toLower();
  Transport transport;
  if (scheme == QLatin1String("rfc2217"))
    transport = Transport::Rfc2217;
  else if (scheme == QLatin1String("socket"))
    transport = Transport::RawTcp;
  else
    return refusedUrl(
        chooserText, PortName::tr("unknown kind of port \"%1://\" (use rfc2217:// or socket://)").arg(text.left(mark)));

  const QString rest = text.mid(mark + 3);
  QString host;
  QString port;
  bool hasPort = false;
  // The brackets show where the address ends, as its own colons look like the one before the port.
  if (rest.startsWith(u'[')) {
    const qsizetype close = rest.indexOf(u']');
    if (close < 0)
      return refusedUrl(chooserText, PortName::tr("the IPv6 address has no closing \"]\""));
    // For "[::1]:7217", close is 4, the host is the 3 characters "::1", and what follows is
    // ":7217".
    host = rest.mid(1, close - 1);
    const QString after = rest.mid(close + 1);
    if (!after.isEmpty() && !after.startsWith(u':'))
      return refusedUrl(chooserText, PortName::tr("a port number must follow the address, as in rfc2217://[::1]:7217"));
    hasPort = !after.isEmpty();
    port = after.mid(1);
    // An empty host passes here so that the check shared by both forms can report it as missing.
    if (!host.isEmpty() && !looksLikeIpv6(host))
      return refusedUrl(chooserText, PortName::tr("\"%1\" is not an IPv6 address").arg(host));
  } else {
    // Splitting at the last colon leaves "::1" as the host of "::1:7217"; the colons still in it
    // bring up the advice about brackets.
    const qsizetype colon = rest.lastIndexOf(u':');
    host = colon < 0 ? rest : rest.left(colon);
    hasPort = colon >= 0;
    port = colon < 0 ? QString() : rest.mid(colon + 1);
    if (host.contains(u':'))
      return refusedUrl(chooserText, PortName::tr("an IPv6 address goes in brackets, as in rfc2217://[::1]:7217"));
    if (!host.isEmpty() && !isHostName(host))
      return refusedUrl(chooserText, PortName::tr("\"%1\" is not a host name or address").arg(host));
  }
  if (host.isEmpty())
    return refusedUrl(chooserText, PortName::tr("the host is missing (write it as %1://HOST:PORT)").arg(scheme));
  if (!hasPort || port.isEmpty())
    return refusedUrl(chooserText, PortName::tr("the port number is missing (write it as %1://HOST:PORT)").arg(scheme));
  bool ok = false;
  const int number = port.toInt(&ok);
  // toInt accepts a sign, so "+80" would pass as 80 without this test. It also catches a path
  // after the port, as in "7217/x".
  const bool digitsOnly =
      std::all_of(port.cbegin(), port.cend(), [](QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; });
  if (!digitsOnly)
    return refusedUrl(chooserText, PortName::tr("\"%1\" is not a port number").arg(port));
  // Only digits are left here, so a failed conversion means overflow and is reported as out of
  // range.
  if (!ok || number < 1 || number > HighestTcpPort)
    return refusedUrl(chooserText, PortName::tr("port %1 is out of range (1 to 65535)").arg(port));

  Resolved resolved{text, {}, {}};
  // The default is Serial, and SerialLine::serves would claim the URL as a local device if this
  // were not set.
  resolved.transport = transport;
  resolved.host = host;
  resolved.tcpPort = static_cast<quint16>(number);
  return resolved;
}

} // namespace

std::optional<int> trailingNumber(const QString &text) {
  qsizetype start = text.size();
  // The comparison is limited to ASCII digits; QChar::isDigit would also accept digits of other
  // scripts.
  while (start > 0 && text[start - 1].unicode() >= '0' && text[start - 1].unicode() <= '9')
    --start;
  if (start == text.size())
    return std::nullopt;
  bool ok = false;
  const int number = text.mid(start).toInt(&ok);
  // "COM256" and a number too long for an int both end here.
  if (!ok || number > HighestPortNumber)
    return std::nullopt;
  return number;
}

QString linkDirectory() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty())
    return runtime + QStringLiteral("/boardpanel");
#ifdef Q_OS_UNIX
  // /tmp is shared, so the user id in the name keeps users' directories apart.
  return QStringLiteral("/tmp/boardpanel-%1").arg(::getuid());
#else
  return QDir::tempPath() + QStringLiteral("/boardpanel");
#endif
}

QString whyNotPrivate(const QString &dir) {
#ifdef Q_OS_UNIX
  struct stat info {};
  // Empty also covers a directory that cannot be examined, so a caller that needs it to exist must
  // test that itself, as isPrivateDirectory does.
  if (::lstat(QFile::encodeName(dir).constData(), &info) != 0)
    return {};
  // Because lstat does not follow links, a link to a directory is refused here too.
  if (!S_ISDIR(info.st_mode))
    return PortName::tr("it is not a directory");
  if (info.st_uid != ::getuid())
    return PortName::tr("it belongs to another user");
  // Only write permission counts: mode 755 passes, 775 does not.
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return PortName::tr("others may write to it (chmod 700 mends it)");
  return {};
#else
  Q_UNUSED(dir);
  return {};
#endif
}

bool isPrivateDirectory(const QString &dir) { return QFileInfo(dir).isDir() && whyNotPrivate(dir).isEmpty(); }

bool isCharacterDevice(const QString &path) {
#ifdef Q_OS_UNIX
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISCHR(info.st_mode);
#else
  Q_UNUSED(path);
  return false;
#endif
}

Resolved resolve(const QString &chooserText, const QString &devRoot) {
  const QString text = chooserText.trimmed();
  if (text.startsWith(u'/'))
    return {text, {}, {}};
  if (text.contains(QStringLiteral("://")))
    return networkPort(text, chooserText);
  // The COM test comes first, so a file named COM3 under devRoot does not change what COM3 means.
  if (!isComName(text) && isDeviceName(text, devRoot))
    return bareDevice(text, devRoot);
  const std::optional<int> number = trailingNumber(text);
  // COM0 is refused, since numbering starts at 1.
  if (!number || *number < 1)
    return {{}, PortName::tr("\"%1\" names no port: choose COM1 to COM10 or type a device path such as /dev/ttyUSB0").arg(chooserText), {}};
  return numberedPort(*number);
}

} // namespace portname
