/*
 * Builds the JSON object by walking the CSV column table, so both formats share names, order and
 * digits. Numbers go in bare, while names and other texts pass through the string quoting.
 */
#include "panel/core/reading_json.h"

#include "panel/core/reading_csv.h"

namespace json {

QByteArray reading(const QDateTime &computerTime, const StatusReading &r) {
  QString text = QStringLiteral("{");
  for (const csv::Column &column : csv::columns()) {
    if (text.size() > 1)
      text += u',';
    text += string(QString::fromLatin1(column.name)) + u':';
    // Tested before the kind, because the column's text would otherwise publish a missing
    // frequency as 0.000.
    if (column.hasValue && !column.hasValue(r))
      text += QStringLiteral("null");
    else if (column.kind == csv::Column::Kind::Number)
      text += column.text(computerTime, r);
    else
      text += string(column.text(computerTime, r));
  }
  text += u'}';
  return text.toUtf8();
}

QString string(QStringView text) {
  QString quoted;
  quoted.reserve(text.size() + 2);
  quoted += u'"';
  for (QChar c : text) {
    if (c == u'"' || c == u'\\') {
      quoted += u'\\';
      quoted += c;
    } else if (c.unicode() < 0x20) {
      quoted += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    } else {
      quoted += c;
    }
  }
  quoted += u'"';
  return quoted;
}

} // namespace json
