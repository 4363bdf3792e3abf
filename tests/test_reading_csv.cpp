// The rows of a recording: the header, the row of known replies, the computer's time with its
// offset, and the quoting of fields.

#include <QTest>
#include <QTimeZone>

#include "panel/core/reading_csv.h"

namespace {

// 2026-12-22 13:04:05.067 at UTC+9.
QDateTime tokyoTime() {
  // The offset is in seconds, 9 * 3600 = 32400, so the expected +09:00 does not depend on the time
  // zone of the machine running the test.
  return QDateTime(QDate(2026, 12, 22), QTime(13, 4, 5, 67), QTimeZone(9 * 3600));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for its
// namesake. Q_OBJECT in a .cpp file is why the .moc is included at the end.
class TestReadingCsv : public QObject {
  Q_OBJECT

private slots:
  void header();
  void columnsMakeHeaderAndRow();
  void rowOfAReply_data();
  void rowOfAReply();
  void computerTime_data();
  void computerTime();
  void localTimeKeepsItsOffset();
  void field_data();
  void field();
};

void TestReadingCsv::header() {
  // The names are spelled out here, not built from csv::columns(), so a renamed or moved column
  // fails even while header and table still agree.
  QCOMPARE(csv::header(), QByteArray("computer_time,board_date,board_time,output_port,input_port,capture_a,capture_b,"
                                     "frequency_khz,duty_percent,ad0_raw,ad1_raw,ad2_raw,ad3_raw,"
                                     "ad0_volts,ad1_volts,ad2_volts,ad3_volts\r\n"));
}

void TestReadingCsv::columnsMakeHeaderAndRow() {
  const std::span<const csv::Column> columns = csv::columns();
  // Without dropping the closing CR LF, the last name would carry it and differ from its column.
  const QList<QByteArray> names = csv::header().chopped(2).split(',');
  QCOMPARE(static_cast<std::size_t>(names.size()), columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i)
    QCOMPARE(names.at(static_cast<qsizetype>(i)), QByteArray(columns[i].name));
  const StatusReading reading = *decodeStatus(u":R 05 A3 0010 0188 01FF 0200 0000 03FF 061222 172445\r");
  // Splitting at commas counts the fields only because no field of this reply contains a comma and
  // so needs quotes.
  QCOMPARE(static_cast<std::size_t>(csv::row(tokyoTime(), reading).split(',').size()), columns.size());
}

void TestReadingCsv::rowOfAReply_data() {
  QTest::addColumn<QString>("reply");
  QTest::addColumn<QByteArray>("row");  // empty: no row at all
  const QByteArray t = "2026-12-22T13:04:05.067+09:00,";
  // The expected 272 and 136 are 0x0110 and 0x0088, not the fields 0010 and 0188 read as they
  // stand. 10000 / 272 gives 36.765 kHz and 136 / 272 gives 50 %; 511 * 5 / 1023 gives 2.498 V.
  QTest::newRow("a full reply") << ":R 05 A3 0010 0188 01FF 0200 0000 03FF 061222 172445\r"
                                << t + "2006-12-22,17:24:45,05,A3,272,136,36.765,50.00,511,512,0,1023,2.498,2.502,0.000,5.000\r\n";
  QTest::newRow("zero capture") << ":R 00 00 0000 0000 0000 0000 0000 0000 000101 000000\r"
                                << t + "2000-01-01,00:00:00,00,00,0,0,0.000,0.00,0,0,0,0,0.000,0.000,0.000,0.000\r\n";
  // The ports keep the letter case of the reply. Captures are unsigned, so ffff is 65535, while
  // A/D values are signed 16-bit: 8000 is -32768 and ffff is -1, or -0.005 V.
  QTest::newRow("lower case, largest counts, negative A/D")
      << ":R a5 3c ffff ffff 7fff 8000 ffff 03ff 061222 172445\r"
      << t + "2006-12-22,17:24:45,a5,3c,65535,65535,0.153,100.00,32767,-32768,-1,1023,160.152,-160.156,-0.005,5.000\r\n";
  // A reply cut off after its header still decodes: texts come out empty between their fixed
  // separators, numbers as zero, and the row keeps its full number of fields.
  QTest::newRow("header alone") << ":R\r" << t + "20--,::,,,0,0,0.000,0.00,0,0,0,0,0.000,0.000,0.000,0.000\r\n";
  // The date characters pair up as 06, then comma and 2, then quote and 2, giving 2006-,2-"2. The
  // comma and the quote force quoting, and the inner quote is doubled.
  QTest::newRow("comma and quote in the clock columns")
      << ":R 05 A3 0010 0188 01FF 0200 0000 03FF 06,2\"2 172445\r"
      << t + "\"2006-,2-\"\"2\",17:24:45,05,A3,272,136,36.765,50.00,511,512,0,1023,2.498,2.502,0.000,5.000\r\n";
  QTest::newRow("kana in the clock columns, UTF-8")
      << QString::fromUtf8(":R 05 A3 0010 0188 01FF 0200 0000 03FF 061222 \uFF71\uFF722445\r")
      << t + QByteArray("2006-12-22,\xEF\xBD\xB1\xEF\xBD\xB2:24:45,05,A3,272,136,36.765,50.00,511,512,0,1023,2.498,2.502,0.000,5.000\r\n");
  QTest::newRow("not a status reply") << ":r 05 A3 0010 0188 01FF 0200 0000 03FF 061222 172445\r" << QByteArray();
  QTest::newRow("no reply") << "??????????????\r" << QByteArray();
}

void TestReadingCsv::rowOfAReply() {
  QFETCH(QString, reply);
  QFETCH(QByteArray, row);
  const std::optional<StatusReading> reading = decodeStatus(reply);
  // An empty expected row stands for a reply that must not decode, so this checks acceptance and
  // refusal alike.
  QCOMPARE(reading.has_value(), !row.isEmpty());
  if (reading)
    QCOMPARE(csv::row(tokyoTime(), *reading), row);
}

void TestReadingCsv::computerTime_data() {
  QTest::addColumn<QDateTime>("time");
  QTest::addColumn<QString>("text");
  const QDate day(2026, 3, 9);
  QTest::newRow("UTC") << QDateTime(day, QTime(0, 0, 0, 5), QTimeZone::utc()) << "2026-03-09T00:00:00.005+00:00";
  QTest::newRow("Tokyo") << QDateTime(day, QTime(23, 59, 59, 999), QTimeZone(9 * 3600))
                         << "2026-03-09T23:59:59.999+09:00";
  // The sign covers hours and minutes together: -(3 * 3600 + 1800) is -12600 seconds, written
  // -03:30.
  QTest::newRow("Newfoundland") << QDateTime(day, QTime(7, 30, 0), QTimeZone(-(3 * 3600 + 1800)))
                                << "2026-03-09T07:30:00.000-03:30";
  QTest::newRow("Nepal") << QDateTime(day, QTime(12, 0), QTimeZone(5 * 3600 + 45 * 60))
                         << "2026-03-09T12:00:00.000+05:45";
  // A named zone has no fixed offset; it follows from the date, and Berlin in July is at +02:00.
  QTest::newRow("named zone in summer") << QDateTime(QDate(2026, 7, 1), QTime(9, 15, 2, 30), QTimeZone("Europe/Berlin"))
                                        << "2026-07-01T09:15:02.030+02:00";
}

void TestReadingCsv::computerTime() {
  QFETCH(QDateTime, time);
  QFETCH(QString, text);
  QCOMPARE(csv::timeWithOffset(time), text);
}

void TestReadingCsv::localTimeKeepsItsOffset() {
  // The computer's clock comes as local time: the row must still say how far from UTC it is.
  const QDateTime now = QDateTime::currentDateTime();
  const QString text = csv::timeWithOffset(now);
  // 10 characters of date, the T, 12 of time with milliseconds and 6 of offset make 29. The
  // offset's sign is therefore at index 23, and a shorter text ends the test here before that
  // index is read.
  QCOMPARE(text.size(), qsizetype(29));
  QVERIFY2(text.at(23) == u'+' || text.at(23) == u'-', qPrintable(text));
  const QDateTime back = QDateTime::fromString(text, Qt::ISODateWithMs);
  QVERIFY(back.isValid());
  // Instants are compared, since the parsed time carries a fixed offset while the original is
  // local time.
  QCOMPARE(back.toMSecsSinceEpoch(), now.toMSecsSinceEpoch());
}

void TestReadingCsv::field_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("written");
  QTest::newRow("plain") << "17:24:45" << "17:24:45";
  QTest::newRow("empty") << "" << "";
  // Only a comma, a quote, CR or LF brings quotes around a field; empty text and outer blanks are
  // written unchanged.
  QTest::newRow("comma") << "a,b" << "\"a,b\"";
  QTest::newRow("quote") << "a\"b" << "\"a\"\"b\"";
  QTest::newRow("CR") << "a\rb" << "\"a\rb\"";
  QTest::newRow("LF") << "a\nb" << "\"a\nb\"";
  QTest::newRow("blanks stay as they are") << " a " << " a ";
}

void TestReadingCsv::field() {
  QFETCH(QString, text);
  QFETCH(QString, written);
  QCOMPARE(csv::field(text), written);
}

QTEST_APPLESS_MAIN(TestReadingCsv)
#include "test_reading_csv.moc"
