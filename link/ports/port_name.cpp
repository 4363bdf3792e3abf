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
  if (text.isEmpty() || std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); }))
    return false;
  for (const QLatin1StringView prefix : {QLatin1StringView("tty"), QLatin1StringView("cu"), QLatin1StringView("rfcomm")}) {
    if (text.startsWith(prefix, Qt::CaseInsensitive))
      return true;
  }
  struct stat info {};
  return text.contains(u'/') || ::lstat(QFile::encodeName(devRoot + u'/' + text).constData(), &info) == 0;
#else
  Q_UNUSED(text);
  Q_UNUSED(devRoot);
  return false;
#endif
}

Resolved bareDevice(const QString &text, const QString &devRoot) {
  if (text.split(u'/').contains(QStringLiteral("..")))
    return {{}, PortName::tr("\"%1\" names no port: a device name may not contain \"..\"").arg(text), {}};
  const QString path = devRoot + u'/' + text;
  if (isCharacterDevice(path))
    return {path, {}, {}};
  if (QFileInfo(path).exists())
    return {{}, PortName::tr("%1: not a serial port").arg(path), {}};
  return {{}, PortName::tr("%1: no such port").arg(path), {}};
}

Resolved numberedPort(int number) {
#ifdef Q_OS_WIN
  return {QStringLiteral("COM%1").arg(number), {}, {}};
#else
  const QString dir = linkDirectory();
  const QString link = dir + QStringLiteral("/COM%1").arg(number);
  // A directory that is not there has no reason against it, and no link in it either.
  const QString why = whyNotPrivate(dir);
  if (why.isEmpty() && QFileInfo(link).isSymLink())
    return {link, {}, {}};
  Resolved fallback{QStringLiteral("/dev/ttyS%1").arg(number - 1), {}, {}};
  if (!why.isEmpty())
    fallback.note = PortName::tr("the link directory %1 was ignored: %2").arg(dir, why);
  return fallback;
#endif
}

} // namespace

std::optional<int> trailingNumber(const QString &text) {
  qsizetype start = text.size();
  while (start > 0 && text[start - 1].unicode() >= '0' && text[start - 1].unicode() <= '9')
    --start;
  if (start == text.size())
    return std::nullopt;
  bool ok = false;
  const int number = text.mid(start).toInt(&ok);
  if (!ok || number > HighestPortNumber)
    return std::nullopt;
  return number;
}

QString linkDirectory() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty())
    return runtime + QStringLiteral("/boardpanel");
#ifdef Q_OS_UNIX
  return QStringLiteral("/tmp/boardpanel-%1").arg(::getuid());
#else
  return QDir::tempPath() + QStringLiteral("/boardpanel");
#endif
}

QString whyNotPrivate(const QString &dir) {
#ifdef Q_OS_UNIX
  struct stat info {};
  if (::lstat(QFile::encodeName(dir).constData(), &info) != 0)
    return {};
  if (!S_ISDIR(info.st_mode))
    return PortName::tr("it is not a directory");
  if (info.st_uid != ::getuid())
    return PortName::tr("it belongs to another user");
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
  if (!isComName(text) && isDeviceName(text, devRoot))
    return bareDevice(text, devRoot);
  const std::optional<int> number = trailingNumber(text);
  if (!number || *number < 1)
    return {{}, PortName::tr("\"%1\" names no port: choose COM1 to COM10 or type a device path such as /dev/ttyUSB0").arg(chooserText), {}};
  return numberedPort(*number);
}

} // namespace portname
