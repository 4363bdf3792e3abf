/*
 * One table drives both the header and the rows: each entry pairs a name with a function that
 * makes the column's text from the computer's time and the reading. header() and row() walk it in
 * the same order, so names and values stay aligned. Both hand their texts to one line builder,
 * which quotes where needed, joins with commas, adds the line end and encodes as UTF-8.
 */
#include "panel/core/reading_csv.h"

#include <QStringList>
#include <cstdlib>
#include <iterator>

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

// The sign is taken from the seconds because the hours alone can lose it: -1800 gives 30 minutes
// and "-00:30". 19800 gives 330 minutes and "+05:30". Seconds short of a whole minute are dropped.
QString offsetText(int offsetSeconds) {
  const int minutes = std::abs(offsetSeconds) / 60;
  return QStringLiteral("%1%2:%3")
      .arg(QChar(offsetSeconds < 0 ? u'-' : u'+'))
      .arg(minutes / 60, 2, 10, QLatin1Char('0'))
      .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

namespace {

using Kind = Column::Kind;
using Reading = StatusReading;
using Time = QDateTime;

// The channel is a template argument because the table holds plain function pointers, which cannot
// carry an index.
template <int Channel>
QString adRaw(const Time &, const Reading &r) { return numfmt::integer(r.ad[Channel]); }
template <int Channel>
QString adVolts(const Time &, const Reading &r) { return voltsText(r.ad[Channel]); }

const Column Columns[] = {
    {"computer_time", Kind::Text, [](const Time &t, const Reading &) { return timeWithOffset(t); }},
    {"board_date", Kind::Text, [](const Time &, const Reading &r) { return r.date; }},
    {"board_time", Kind::Text, [](const Time &, const Reading &r) { return r.time; }},
    {"output_port", Kind::Text, [](const Time &, const Reading &r) { return r.outputHex; }},
    {"input_port", Kind::Text, [](const Time &, const Reading &r) { return r.inputHex; }},
    {"capture_a", Kind::Number, [](const Time &, const Reading &r) { return numfmt::integer(r.captureA); }},
    {"capture_b", Kind::Number, [](const Time &, const Reading &r) { return numfmt::integer(r.captureB); }},
    // No signal (capture A at 0) has no frequency: the box shows the format's zero.
    {"frequency_khz", Kind::Number, [](const Time &, const Reading &r) { return frequencyText(r.captureA); },
     [](const Reading &r) { return r.captureA != 0; }},
    {"duty_percent", Kind::Number, [](const Time &, const Reading &r) { return dutyText(r.captureA, r.captureB); }},
    {"ad0_raw", Kind::Number, adRaw<0>},
    {"ad1_raw", Kind::Number, adRaw<1>},
    {"ad2_raw", Kind::Number, adRaw<2>},
    {"ad3_raw", Kind::Number, adRaw<3>},
    {"ad0_volts", Kind::Number, adVolts<0>},
    {"ad1_volts", Kind::Number, adVolts<1>},
    {"ad2_volts", Kind::Number, adVolts<2>},
    {"ad3_volts", Kind::Number, adVolts<3>},
};

} // namespace

std::span<const Column> columns() { return Columns; }

QByteArray lineEnd() { return LineEnd.toLatin1(); }

QByteArray header() {
  QStringList names;
  for (const Column &c : Columns)
    names.append(QString::fromLatin1(c.name));
  return line(names);
}

// hasValue is not consulted here, so with capture A at 0 the frequency field reads "0.000" rather
// than being empty.
QByteArray row(const QDateTime &computerTime, const StatusReading &r) {
  QStringList fields;
  fields.reserve(std::size(Columns));
  for (const Column &c : Columns)
    fields.append(c.text(computerTime, r));
  return line(fields);
}

QString timeWithOffset(const QDateTime &time) {
  // Qt's own ISO form drops the offset of a local time, and writes UTC as "Z".
  const int offset = time.offsetFromUtc();
  // Pinning the time to its own offset leaves the clock digits unchanged, so they agree with the
  // offset appended to them.
  const QDateTime fixed = time.toOffsetFromUtc(offset);
  return fixed.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")) + offsetText(offset);
}

QString field(QStringView text) {
  const bool needsQuotes = text.contains(u',') || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n');
  if (!needsQuotes)
    return text.toString();
  QString quoted = text.toString();
  // Inner quotes are doubled before the outer pair goes on, otherwise that pair would be doubled
  // too: a"b becomes "a""b".
  quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

} // namespace csv
