#pragma once
// The reasons a system call gives that a user of the project can meet (a record file that cannot
// be written, a port that cannot be opened), in the project's own words and language. The C
// library's own texts are English unless the user's glibc locale happens to be generated, so a
// message would change its language half way through.

#include <QString>

namespace i18n {

// The reason for `code` (an errno value): the project's text for the codes it can meet, the C
// library's for any other.
QString systemError(int code);

// The same for a reason Qt gives as text: Qt words a system error as qt_error_string(code) does,
// so a text that is one of those becomes the project's; any other stays as it is.
QString systemErrorFromText(const QString &text);

} // namespace i18n
