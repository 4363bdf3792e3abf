#pragma once
// The rows of a recording: comma-separated values (RFC 4180: CR LF line ends, fields quoted
// where they hold a comma, a quote or a line break), UTF-8. Pure, no I/O.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include "panel/core/status_decoder.h"

namespace csv {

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
