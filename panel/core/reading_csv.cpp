#include "panel/core/reading_csv.h"

#include <QStringList>
#include <cstdlib>

#include "panel/core/number_format.h"

namespace csv {

namespace {

const QString LineEnd = QStringLiteral("\r\n");

QByteArray line(const QStringList &fields) {
  QStringList quoted;
  quoted.reserve(fields.size());
  for (const QString &f : fields)
    quoted.append(field(f));
  return (quoted.join(u',') + LineEnd).toUtf8();
}

QString offsetText(int offsetSeconds) {
  const int minutes = std::abs(offsetSeconds) / 60;
  return QStringLiteral("%1%2:%3")
      .arg(QChar(offsetSeconds < 0 ? u'-' : u'+'))
      .arg(minutes / 60, 2, 10, QLatin1Char('0'))
      .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QByteArray lineEnd() { return LineEnd.toLatin1(); }

QByteArray header() {
  return line({
      QStringLiteral("computer_time"), QStringLiteral("board_date"), QStringLiteral("board_time"),
      QStringLiteral("output_port"), QStringLiteral("input_port"),
      QStringLiteral("capture_a"), QStringLiteral("capture_b"),
      QStringLiteral("frequency_khz"), QStringLiteral("duty_percent"),
      QStringLiteral("ad0_raw"), QStringLiteral("ad1_raw"), QStringLiteral("ad2_raw"), QStringLiteral("ad3_raw"),
      QStringLiteral("ad0_volts"), QStringLiteral("ad1_volts"), QStringLiteral("ad2_volts"), QStringLiteral("ad3_volts"),
  });
}

QByteArray row(const QDateTime &computerTime, const StatusReading &r) {
  QStringList fields{
      timeWithOffset(computerTime), r.date, r.time,
      r.outputHex, r.inputHex,
      numfmt::integer(r.captureA), numfmt::integer(r.captureB),
      frequencyText(r.captureA), dutyText(r.captureA, r.captureB),
  };
  for (std::int16_t ad : r.ad)
    fields.append(numfmt::integer(ad));
  for (std::int16_t ad : r.ad)
    fields.append(voltsText(ad));
  return line(fields);
}

QString timeWithOffset(const QDateTime &time) {
  // Qt's own ISO form drops the offset of a local time, and writes UTC as "Z".
  const int offset = time.offsetFromUtc();
  const QDateTime fixed = time.toOffsetFromUtc(offset);
  return fixed.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")) + offsetText(offset);
}

QString field(QStringView text) {
  const bool needsQuotes = text.contains(u',') || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n');
  if (!needsQuotes)
    return text.toString();
  QString quoted = text.toString();
  quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

} // namespace csv
