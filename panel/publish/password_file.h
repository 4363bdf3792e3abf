#pragma once
// The broker's password, read from a file of its own so that it is never on a command line,
// in the environment or on the screen.

#include <QByteArray>
#include <QString>

namespace publish {

struct Password {
  QByteArray text;  // the first line, without its line end
  QString error;    // why the file cannot be used; never holds any of its contents
};

Password readPasswordFile(const QString &path);

} // namespace publish
