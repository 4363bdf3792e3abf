#pragma once
// The rows of a recording: comma-separated values (RFC 4180: CR LF line ends, fields quoted
// where they hold a comma, a quote or a line break), UTF-8. Pure, no I/O.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <span>

#include "panel/core/status_decoder.h"

namespace csv {

// One column of a reading: its name in the header and its text in a row. Everything that
// writes a reading out (the recording, the published readings) is made from these columns,
// so a column added here reaches every one of them.
struct Column {
  enum class Kind { Text, Number };
  const char *name;  // ASCII, never translated
  Kind kind;         // a Number's text is a decimal number, for writers that keep numbers apart
  // The field exactly as the panel's box shows it.
  QString (*text)(const QDateTime &computerTime, const StatusReading &reading);
  // Null when the column always has a value; otherwise false for a reading where the value
  // does not exist (the box then shows a placeholder, which a row keeps).
  bool (*hasValue)(const StatusReading &reading) = nullptr;
};

// The columns in the order of the header.
std::span<const Column> columns();

// The fixed header line, CR LF included. ASCII, never translated.
QByteArray header();

// The line end every line has: CR LF.
QByteArray lineEnd();

// One row for a status reply decoded at `computerTime`, CR LF included. Each reading is
// written exactly as the panel's box shows it; the board's date and time as the clock boxes
// show them, taken from the reply itself.
QByteArray row(const QDateTime &computerTime, const StatusReading &reading);

// "2026-12-22T13:04:05.067+09:00": ISO 8601 with milliseconds and the UTC offset, always
// written as +hh:mm (also for UTC).
QString timeWithOffset(const QDateTime &time);

// The field as it goes into a row: quoted, with its quotes doubled, when it must be.
QString field(QStringView text);

} // namespace csv
