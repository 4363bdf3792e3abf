#pragma once
// File names as the system has them: bytes. A name from the command line is kept byte for
// byte, even where it is not valid UTF-8, so the file opened is the one the user named; each
// byte that is not part of a UTF-8 character is held in the text as a lone surrogate
// U+DC80 + byte, which nothing else produces, and turned back into that byte on the way out.

#include <QByteArray>
#include <QString>

namespace localname {

// The bytes of a name as text, without loss.
QString fromBytes(const QByteArray &bytes);
// The bytes a name held by fromBytes() came from; any other text as UTF-8.
QByteArray toBytes(const QString &name);
// The name for people to read: each byte that is not a character shows as U+FFFD.
QString shown(const QString &name);

} // namespace localname
