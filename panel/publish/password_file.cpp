/*
 * Reads a password from the first line of a file, taking in at most ReadLimit bytes, and returns
 * either the password or a translated reason.
 */
#include "panel/publish/password_file.h"

#include <QCoreApplication>
#include <QFile>

namespace publish {

namespace {

struct PasswordFile {
  Q_DECLARE_TR_FUNCTIONS(PasswordFile)
};

// More than any password; a file this long was given by mistake.
constexpr qint64 ReadLimit = 4096;

} // namespace

Password readPasswordFile(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {{}, PasswordFile::tr("Cannot read the password file %1: %2").arg(path, file.errorString())};
  QByteArray text = file.read(ReadLimit);
  const qsizetype end = text.indexOf('\n');
  if (end >= 0)
    text.truncate(end);
  // With Windows line ends the cut at the newline leaves a carriage return; blanks stay part of
  // the password.
  if (text.endsWith('\r'))
    text.chop(1);
  if (text.isEmpty())
    return {{}, PasswordFile::tr("The password file %1 holds no password on its first line.").arg(path)};
  return {text, {}};
}

} // namespace publish
