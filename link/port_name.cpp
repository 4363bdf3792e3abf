/*
 * Turns the chooser's text into a device path without opening anything. A text beginning with a
 * slash is returned as it stands; any other must end in a number, which is looked up first as a
 * COMn link and then as a built-in port. The link counts only while its directory passes the
 * ownership check. Nothing is cached, so a link made later is seen by the next call.
 */
#include "link/port_name.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace portname {

namespace {
constexpr int HighestPortNumber = 255;
}

std::optional<int> trailingNumber(const QString &text) {
  qsizetype start = text.size();
  while (start > 0 && text[start - 1].unicode() >= '0' && text[start - 1].unicode() <= '9')
    --start;
  if (start == text.size())
    return std::nullopt;
  bool ok = false;
  const int number = text.mid(start).toInt(&ok);
  // toInt fails when the digits overflow an int, so a very long number gives the same empty result
  // as 256.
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

bool isPrivateDirectory(const QString &dir) {
#ifdef Q_OS_UNIX
  struct stat info {};
  // lstat does not follow links, so a link put in the directory's place fails the S_ISDIR test.
  if (::lstat(QFile::encodeName(dir).constData(), &info) != 0)
    return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
#else
  return QFileInfo(dir).isDir();
#endif
}

Resolved resolve(const QString &chooserText) {
  const QString text = chooserText.trimmed();
  if (text.startsWith(u'/'))
    return {text, {}};
  const std::optional<int> number = trailingNumber(text);
  if (!number || *number < 1)
    return {{}, QStringLiteral("\"%1\" names no port: choose COM1 to COM10 or type a device path such as /dev/ttyUSB0")
                    .arg(chooserText)};
#ifdef Q_OS_WIN
  return {QStringLiteral("COM%1").arg(*number), {}};
#else
  const QString dir = linkDirectory();
  const QString link = dir + QStringLiteral("/COM%1").arg(*number);
  if (isPrivateDirectory(dir) && QFileInfo(link).isSymLink())
    return {link, {}};
  // COM numbers start at 1 and ttyS numbers at 0: COM1 gives /dev/ttyS0.
  return {QStringLiteral("/dev/ttyS%1").arg(*number - 1), {}};
#endif
}

} // namespace portname
