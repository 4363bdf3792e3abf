/*
 * Both lookups search one constant table that pairs errno codes with English source texts: one by
 * number, the other by comparing a text with Qt's wording of each code. A match is translated at
 * the moment of the call, so its language follows the translators installed by then.
 */
#include "i18n/system_error.h"

#include <QCoreApplication>
#include <array>
#include <cerrno>

namespace i18n {

namespace {

// The text is only a key: QT_TRANSLATE_NOOP marks it for lupdate and leaves it in English, so it
// has to pass through translate() with the same "SystemError" context.
struct Reason {
  int code;
  const char *text;
};

// Each follows "...: " or sits in brackets after what failed, so it starts in lower case.
constexpr std::array<Reason, 15> Reasons{{
    {EISDIR, QT_TRANSLATE_NOOP("SystemError", "it is a directory")},
    {EROFS, QT_TRANSLATE_NOOP("SystemError", "the disk is read-only")},
    {ENOSPC, QT_TRANSLATE_NOOP("SystemError", "no space left on the disk")},
    {EFBIG, QT_TRANSLATE_NOOP("SystemError", "the file is too large")},
    {EIO, QT_TRANSLATE_NOOP("SystemError", "input/output error")},
    {ENXIO, QT_TRANSLATE_NOOP("SystemError", "no such device")},
    {ENOTTY, QT_TRANSLATE_NOOP("SystemError", "not a serial port")},
    {EACCES, QT_TRANSLATE_NOOP("SystemError", "permission denied")},
    {ENOENT, QT_TRANSLATE_NOOP("SystemError", "no such file or directory")},
    {EBUSY, QT_TRANSLATE_NOOP("SystemError", "the device is busy")},
    {ECONNREFUSED, QT_TRANSLATE_NOOP("SystemError", "the connection was refused")},
    {ETIMEDOUT, QT_TRANSLATE_NOOP("SystemError", "the connection timed out")},
    {EHOSTUNREACH, QT_TRANSLATE_NOOP("SystemError", "the host cannot be reached")},
    {ENETUNREACH, QT_TRANSLATE_NOOP("SystemError", "the network cannot be reached")},
    {ECONNRESET, QT_TRANSLATE_NOOP("SystemError", "the connection was reset")},
}};

} // namespace

QString systemError(int code) {
  for (const Reason &reason : Reasons)
    if (reason.code == code)
      return QCoreApplication::translate("SystemError", reason.text);
  return qt_error_string(code);
}

QString systemErrorFromText(const QString &text) {
  // Qt's wording is fetched afresh for each row because it can vary with the locale. The whole
  // text must match, so one with a file name around the reason stays unchanged.
  for (const Reason &reason : Reasons)
    if (text == qt_error_string(reason.code))
      return QCoreApplication::translate("SystemError", reason.text);
  return text;
}

} // namespace i18n
