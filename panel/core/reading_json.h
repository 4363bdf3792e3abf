#pragma once
// A reading as one JSON object (RFC 8259, UTF-8), for publishing: the recording's columns
// under their header names, in the header's order. Pure, no I/O.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include "panel/core/status_decoder.h"

namespace json {

// {"computer_time":"2026-12-22T13:04:05.067+09:00","board_date":"2006-12-22",...}
// Numbers are JSON numbers with exactly the digits the boxes show ("50.00" stays 50.00);
// a value the reading does not have (no signal, no frequency) is null.
QByteArray reading(const QDateTime &computerTime, const StatusReading &reading);

// `text` as a JSON string, quotes included.
QString string(QStringView text);

} // namespace json
