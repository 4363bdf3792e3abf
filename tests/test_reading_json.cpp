// A reading as published: the JSON of known replies, byte for byte; every reading read back by
// Qt's JSON reader holds the recording's row field for field; strings escaped as JSON needs.

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

#include "panel/core/reading_csv.h"
#include "panel/core/reading_json.h"

namespace {

// 2026-12-22 13:04:05.067 at UTC+9.
QDateTime tokyoTime() {
  return QDateTime(QDate(2026, 12, 22), QTime(13, 4, 5, 67), QTimeZone(9 * 3600));
}

// The start shared by the expected objects. It ends in a comma, so what is appended must begin
// with the next member.
const QByteArray Time = R"({"computer_time":"2026-12-22T13:04:05.067+09:00",)";

} // namespace

class TestReadingJson : public QObject {
  Q_OBJECT

private slots:
  void readingOfAReply_data();
  void readingOfAReply();
  void readsBackAsTheRow_data();
  void readsBackAsTheRow();
  void string_data();
  void string();
};

// The expected text is compared as bytes, so member order, the absence of blanks and trailing
// zeros such as 50.00 all count.
void TestReadingJson::readingOfAReply_data() {
  QTest::addColumn<QString>("reply");
  QTest::addColumn<QByteArray>("json");
  QTest::newRow("a full reply")
      << ":R 05 A3 0010 0188 01FF 0200 0000 03FF 061222 172445\r"
      << Time + R"("board_date":"2006-12-22","board_time":"17:24:45","output_port":"05","input_port":"A3",)"
                R"("capture_a":272,"capture_b":136,"frequency_khz":36.765,"duty_percent":50.00,)"
                R"("ad0_raw":511,"ad1_raw":512,"ad2_raw":0,"ad3_raw":1023,)"
                R"("ad0_volts":2.498,"ad1_volts":2.502,"ad2_volts":0.000,"ad3_volts":5.000})";
  // With a capture of 0 the frequency is null here, where the CSV row writes 0.000; the duty stays
  // a number, 0.00.
  QTest::newRow("no signal: no frequency")
      << ":R 00 00 0000 0000 0000 0000 0000 0000 000101 000000\r"
      << Time + R"("board_date":"2000-01-01","board_time":"00:00:00","output_port":"00","input_port":"00",)"
                R"("capture_a":0,"capture_b":0,"frequency_khz":null,"duty_percent":0.00,)"
                R"("ad0_raw":0,"ad1_raw":0,"ad2_raw":0,"ad3_raw":0,)"
                R"("ad0_volts":0.000,"ad1_volts":0.000,"ad2_volts":0.000,"ad3_volts":0.000})";
  QTest::newRow("negative A/D")
      << ":R a5 3c ffff ffff 7fff 8000 ffff 03ff 061222 172445\r"
      << Time + R"("board_date":"2006-12-22","board_time":"17:24:45","output_port":"a5","input_port":"3c",)"
                R"("capture_a":65535,"capture_b":65535,"frequency_khz":0.153,"duty_percent":100.00,)"
                R"("ad0_raw":32767,"ad1_raw":-32768,"ad2_raw":-1,"ad3_raw":1023,)"
                R"("ad0_volts":160.152,"ad1_volts":-160.156,"ad2_volts":-0.005,"ad3_volts":5.000})";
  // A raw string does not interpret \x escapes, so the UTF-8 bytes of the two kana stand in an
  // ordinary literal between raw ones. The backslash before the quote in the date is part of the
  // expected JSON.
  QTest::newRow("quote and kana in the clock columns")
      << QString::fromUtf8(":R 05 A3 0010 0188 01FF 0200 0000 03FF 06\"222 \uFF71\uFF722445\r")
      << Time + QByteArray(R"("board_date":"2006-\"2-22","board_time":")" "\xEF\xBD\xB1\xEF\xBD\xB2" R"(:24:45",)"
                           R"("output_port":"05","input_port":"A3",)"
                           R"("capture_a":272,"capture_b":136,"frequency_khz":36.765,"duty_percent":50.00,)"
                           R"("ad0_raw":511,"ad1_raw":512,"ad2_raw":0,"ad3_raw":1023,)"
                           R"("ad0_volts":2.498,"ad1_volts":2.502,"ad2_volts":0.000,"ad3_volts":5.000})");
}

void TestReadingJson::readingOfAReply() {
  QFETCH(QString, reply);
  QFETCH(QByteArray, json);
  // The local variable json does not hide the namespace, because a name before :: is looked up
  // only among namespaces and types. Each reply in the table must decode, as the optional is
  // dereferenced unchecked.
  QCOMPARE(json::reading(tokyoTime(), *decodeStatus(reply)), json);
}

void TestReadingJson::readsBackAsTheRow_data() {
  QTest::addColumn<QString>("reply");
  QTest::newRow("full") << ":R 05 A3 0010 0188 01FF 0200 0000 03FF 061222 172445\r";
  QTest::newRow("zero capture") << ":R 00 00 0000 0000 0000 0000 0000 0000 000101 000000\r";
  QTest::newRow("largest and negative") << ":R a5 3c ffff ffff 7fff 8000 ffff 03ff 061222 172445\r";
  QTest::newRow("header alone") << ":R\r";
  // The date characters 0\, comma with tab, and 22 become 200\-,<tab>-22. Backslash and tab need
  // escaping in JSON, while the comma matters only to CSV.
  QTest::newRow("backslash, tab and comma") << ":R 05 A3 0010 0188 01FF 0200 0000 03FF 0\\,\t22 172445\r";
}

// Walks the column table shared with the CSV and looks up each column by name in the parsed
// object, so the two formats cannot drift apart in names or values.
void TestReadingJson::readsBackAsTheRow() {
  QFETCH(QString, reply);
  const StatusReading reading = *decodeStatus(reply);
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(json::reading(tokyoTime(), reading), &error);
  QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
  const QJsonObject object = document.object();
  const auto columns = csv::columns();
  // Equal counts rule out extra members; a missing one shows up in the loop, where its lookup
  // gives an undefined value.
  QCOMPARE(static_cast<std::size_t>(object.size()), columns.size());
  for (const csv::Column &column : columns) {
    const QJsonValue value = object.value(QLatin1String(column.name));
    // This is the column's text before any CSV quoting, which is what a JSON string holds once the
    // parser has undone its escapes.
    const QString text = column.text(tokyoTime(), reading);
    // hasValue may be unset, which means the column has a value for every reading; it must be
    // tested before it is called. A column without a value has to be null, whatever its text says.
    if (column.hasValue && !column.hasValue(reading))
      QVERIFY2(value.isNull(), column.name);
    else if (column.kind == csv::Column::Kind::Number)
      QCOMPARE(value.toDouble(), text.toDouble());
    else
      QCOMPARE(value.toString(), text);
  }
}

void TestReadingJson::string_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("written");
  QTest::newRow("plain") << "17:24:45" << "\"17:24:45\"";
  QTest::newRow("empty") << "" << "\"\"";
  QTest::newRow("quote") << "a\"b" << "\"a\\\"b\"";
  QTest::newRow("backslash") << "a\\b" << "\"a\\\\b\"";
  QTest::newRow("controls") << QString::fromLatin1("\r\n\t\x1f") << "\"\\u000d\\u000a\\u0009\\u001f\"";
  // DEL, 0x7f, lies above the control range that JSON requires to be escaped, which ends at 0x1f,
  // so it passes through like the kana.
  QTest::newRow("kana and DEL stay") << QString::fromUtf8("\uFF71\x7f") << QString::fromUtf8("\"\uFF71\x7f\"");
}

void TestReadingJson::string() {
  QFETCH(QString, text);
  QFETCH(QString, written);
  QCOMPARE(json::string(text), written);
}

// No application object is created, so nothing tested here may depend on one or on an event loop.
QTEST_APPLESS_MAIN(TestReadingJson)
#include "test_reading_json.moc"
