// The recording's rows for any status reply: read back by a CSV reader of its own (RFC 4180),
// every row must hold exactly the fields of the header, one per column, each the text the panel
// shows, in UTF-8, ended by the one CR LF; its JSON must be one object of the same columns; and the
// plot's sample of the reading must be its values.

#include "fuzz/fuzz_support.h"

#include "panel/core/reading_csv.h"
#include "panel/core/reading_json.h"
#include "panel/core/reading_history.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTimeZone>

#include <cmath>

namespace {

using fuzz::show;

// Splits one record: fields separated by commas, a quoted field may hold anything with its
// quotes doubled. False if the text is not one well-formed record ended by CR LF.
bool readRecord(const QString &text, QStringList *fields) {
  if (!text.endsWith(QStringLiteral("\r\n")))
    return false;
  const QStringView body = QStringView(text).chopped(2);
  QString field;
  qsizetype i = 0;
  for (;;) {
    field.clear();
    if (i < body.size() && body[i] == u'"') {
      for (++i;; ++i) {
        if (i >= body.size())
          return false;  // no closing quote
        if (body[i] == u'"') {
          if (i + 1 < body.size() && body[i + 1] == u'"') {
            field += u'"';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        field += body[i];
      }
      if (i < body.size() && body[i] != u',')
        return false;  // text after the closing quote
    } else {
      for (; i < body.size() && body[i] != u','; ++i) {
        if (body[i] == u'"' || body[i] == u'\r' || body[i] == u'\n')
          return false;  // must have been quoted
        field += body[i];
      }
    }
    fields->append(field);
    if (i >= body.size())
      return true;
    ++i;  // the comma
  }
}

void checkRow(QStringView reply) {
  const std::optional<StatusReading> r = decodeStatus(reply);
  if (!r)
    return;
  static const QDateTime at(QDate(2026, 12, 22), QTime(13, 4, 5, 67), QTimeZone(9 * 3600));
  const QByteArray bytes = csv::row(at, *r);
  const QString text = QString::fromUtf8(bytes);
  FUZZ_CHECK(text.toUtf8() == bytes, "row is not UTF-8 for reply " + show(reply));
  QStringList fields;
  FUZZ_CHECK(readRecord(text, &fields), "row " + show(text) + " is not one CSV record (reply " + show(reply) + ")");
  QStringList expected;
  for (const csv::Column &column : csv::columns())
    expected.append(column.text(at, *r));
  FUZZ_CHECK(expected.first() == QStringLiteral("2026-12-22T13:04:05.067+09:00"), "the computer's time comes first");
  // A column can cut a surrogate pair in two (never in a reply from the board: code page 932 has
  // no such characters); UTF-8 cannot hold the half, which is written as Qt writes it.
  QStringList asUtf8;
  for (const QString &field : expected)
    asUtf8.append(QString::fromUtf8(field.toUtf8()));
  FUZZ_CHECK(fields == asUtf8, "row " + show(text) + " does not read back as the reading (reply " + show(reply) + ")");

  QStringList header;
  FUZZ_CHECK(readRecord(QString::fromLatin1(csv::header()), &header) && header.size() == expected.size(),
             "header and row differ in length");

  // The published form of the same reading: one JSON object, a member per column.
  QJsonParseError error;
  const QJsonDocument published = QJsonDocument::fromJson(json::reading(at, *r), &error);
  FUZZ_CHECK(error.error == QJsonParseError::NoError && published.isObject() &&
                 published.object().size() == expected.size(),
             "the JSON of reply " + show(reply) + " is not one object of every column");

  const PlotSample s = plotSample(1.5, *r);
  for (int k = 0; k < 4; ++k)
    FUZZ_CHECK(std::fabs(s.volts[k] - volts(r->ad[k])) <= 1e-3 * std::fabs(volts(r->ad[k])) + 1e-5, "volts of the sample");
  FUZZ_CHECK(std::isnan(s.kHz) == (r->captureA == 0), "a sample has a frequency exactly when capture A is not 0");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  for (const QString &text : fuzz::textsOf(data, size)) {
    checkRow(text);
    checkRow(QStringLiteral(":R") + text);
  }
  return 0;
}
