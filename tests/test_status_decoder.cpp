// Decoding whole ":R" status replies, and the frequency, duty and volts texts.

#include "panel/core/status_decoder.h"

#include <QTest>

using AdValues = std::array<std::int16_t, 4>;
// Lets QVariant carry the array, which addColumn and QFETCH need. The alias matters too: the comma
// in the array's template arguments would split the macro's argument in two.
Q_DECLARE_METATYPE(AdValues)

class TestStatusDecoder : public QObject {
  Q_OBJECT

private slots:
  // Qt Test pairs these by name: it calls the _data slot to fill the table, then runs the slot
  // without the suffix once for each row.
  void decodesReply_data();
  void decodesReply();
  void notAStatusReply_data();
  void notAStatusReply();
  void frequencyText_data();
  void frequencyText();
  void dutyText_data();
  void dutyText();
  void voltsText_data();
  void voltsText();
};

// The values of a row must follow the order of these columns. Capture groups 0010 0188 give A =
// 0x0110 = 272 and B = 0x0088 = 136, since each count takes one byte from either group.
void TestStatusDecoder::decodesReply_data() {
  QTest::addColumn<QString>("reply");
  QTest::addColumn<QString>("outputHex");
  QTest::addColumn<int>("outputPort");
  QTest::addColumn<QString>("inputHex");
  QTest::addColumn<int>("inputPort");
  QTest::addColumn<int>("captureA");
  QTest::addColumn<int>("captureB");
  QTest::addColumn<AdValues>("ad");
  QTest::addColumn<QString>("date");
  QTest::addColumn<QString>("time");

  //                       1        10        20        30        40        50
  //                       123456789012345678901234567890123456789012345678901 2 3
  QTest::newRow("full reply")
      << ":R 05 A3 0010 0188 01FF 0200 0000 03FF 061222 172445\r" << "05" << 5 << "A3" << 0xA3
      << 272 << 136 << AdValues{511, 512, 0, 1023} << "2006-12-22" << "17:24:45";
  // A bare header is still a status reply. The date and time keep their fixed parts, "20" with two
  // dashes and two colons, with nothing between them.
  QTest::newRow("only the header: every field empty")
      << ":R\r" << "" << 0 << "" << 0 << 0 << 0 << AdValues{0, 0, 0, 0} << "20--" << "::";
  QTest::newRow("header without CR") << ":R" << "" << 0 << "" << 0 << 0 << 0 << AdValues{0, 0, 0, 0}
                                     << "20--" << "::";
  // The port texts keep their case while their values are parsed. Captures are unsigned, so ffff
  // is 65535; the AD values are signed 16-bit, so 8000 is -32768 and ffff is -1.
  QTest::newRow("lower-case hex stays as received")
      << ":R a5 3c ffff ffff 7fff 8000 ffff 03ff 061222 172445\r" << "a5" << 0xA5 << "3c" << 0x3C
      << 0xFFFF << 0xFFFF << AdValues{32767, -32768, -1, 1023} << "2006-12-22" << "17:24:45";
  // The counts cross the groups: A's low byte is in the first group, B's in the second.
  QTest::newRow("capture bytes cross the groups")
      << ":R 00 00 1234 5678 0000 0000 0000 0000 000101 000000\r" << "00" << 0 << "00" << 0
      << 0x5634 << 0x1278 << AdValues{0, 0, 0, 0} << "2000-01-01" << "00:00:00";
  // A field with one digit left is read from that digit: "A" gives 10, not 0xA0.
  QTest::newRow("cut inside the input field")
      << ":R 05 A" << "05" << 5 << "A" << 0x0A << 0 << 0 << AdValues{0, 0, 0, 0} << "20--" << "::";
  QTest::newRow("cut inside the date")
      << ":R 05 A3 0010 0188 01FF 0200 0000 03FF 0612" << "05" << 5 << "A3" << 0xA3 << 272 << 136
      << AdValues{511, 512, 0, 1023} << "2006-12-" << "::";
  // The seconds field takes whatever stands in its columns, here the CR, which is not stripped
  // first.
  QTest::newRow("cut inside the time, CR taken as a character")
      << ":R 05 A3 0010 0188 01FF 0200 0000 03FF 061222 1724\r" << "05" << 5 << "A3" << 0xA3 << 272
      << 136 << AdValues{511, 512, 0, 1023} << "2006-12-22" << "17:24:\r";
  // A's high byte comes from "3 " and its low byte from "2G", giving 3 * 256 + 2 = 770. In the
  // third AD field, "1 2 ", the blanks are skipped and 0x12 remains. Date and time are cut by
  // column without checking for digits.
  QTest::newRow("malformed fields read up to the first non-digit")
      << ":R 3G ZZ 1G2G 3 G4 12G4 ZZZZ 1 2  03FF ab-c12 xx:yy\r" << "3G" << 3 << "ZZ" << 0
      << 3 * 256 + 2 << 1 * 256 + 0 << AdValues{0x12, 0, 0x12, 0x3FF} << "20ab--c-12" << "xx::y:y\r";
  // A board that put a blank inside each capture group: fields are read by column, blanks
  // inside a field are skipped, so every later field is shifted.
  QTest::newRow("extra blanks shift the columns")
      << ":R 05 A3 00 10 01 88 01FF 0200 0000 03FF 061222 172445\r" << "05" << 5 << "A3" << 0xA3
      << 1 << 1 << AdValues{0x801, 0xF02, 0, 3} << "20F -06-12" << "2 :17:24";
  // Column 52 holds the last digit of the seconds. The year is put behind a fixed "20", so 99
  // reads as 2099.
  QTest::newRow("anything after column 52 is ignored")
      << ":R 01 02 0000 0000 0000 0000 0000 0000 991231 235959 FF FF\r" << "01" << 1 << "02" << 2
      << 0 << 0 << AdValues{0, 0, 0, 0} << "2099-12-31" << "23:59:59";
}

void TestStatusDecoder::decodesReply() {
  QFETCH(QString, reply);
  QFETCH(QString, outputHex);
  QFETCH(int, outputPort);
  QFETCH(QString, inputHex);
  QFETCH(int, inputPort);
  QFETCH(int, captureA);
  QFETCH(int, captureB);
  QFETCH(AdValues, ad);
  QFETCH(QString, date);
  QFETCH(QString, time);

  const std::optional<StatusReading> r = decodeStatus(reply);
  // Must come before the fields are read: going through an empty optional is undefined.
  QVERIFY(r.has_value());
  QCOMPARE(r->outputHex, outputHex);
  QCOMPARE(int(r->outputPort), outputPort);
  QCOMPARE(r->inputHex, inputHex);
  QCOMPARE(int(r->inputPort), inputPort);
  QCOMPARE(int(r->captureA), captureA);
  QCOMPARE(int(r->captureB), captureB);
  // Compared one by one as int, so a failure names the two numbers that differ.
  for (int k = 0; k < 4; ++k)
    QCOMPARE(int(r->ad[k]), int(ad[k]));
  QCOMPARE(r->date, date);
  QCOMPARE(r->time, time);
}

// What decides is the exact, case-sensitive ":R" at the very start. An otherwise complete reply
// with a small r is turned down, and so is a header behind a blank.
void TestStatusDecoder::notAStatusReply_data() {
  QTest::addColumn<QString>("reply");
  QTest::newRow("no reply in time") << "??????????????\r";
  QTest::newRow("lower-case r") << ":r 05 A3 0010 0188 01FF 0200 0000 03FF 061222 172445\r";
  QTest::newRow("empty") << "";
  QTest::newRow("colon only") << ":";
  QTest::newRow("leading blank") << " :R 05\r";
  QTest::newRow("answer to another command") << "OK\r";
  QTest::newRow("letters swapped") << "R: 05\r";
}

void TestStatusDecoder::notAStatusReply() {
  QFETCH(QString, reply);
  QVERIFY(!decodeStatus(reply).has_value());
}

// The expected texts are 10000 / A with three decimals: 10000 / 272 = 36.7647, shown as 36.765.
void TestStatusDecoder::frequencyText_data() {
  QTest::addColumn<int>("captureA");
  QTest::addColumn<QString>("expected");
  QTest::newRow("272") << 272 << "36.765";
  QTest::newRow("1: five integer digits") << 1 << "10000.000";
  // 10000 / 256 is exactly 39.0625. Formatting that rounds ties to even would give 39.062, so this
  // row pins rounding upwards.
  QTest::newRow("256: exactly halfway, rounds up") << 256 << "39.063";
  QTest::newRow("3: 0.1 * 3 is not 0.3") << 3 << "3333.333";
  QTest::newRow("10000") << 10000 << "1.000";
  QTest::newRow("largest count") << 65535 << "0.153";
  // A zero count has its own answer instead of a division by zero.
  QTest::newRow("0: no frequency") << 0 << "0.000";
}

void TestStatusDecoder::frequencyText() {
  QFETCH(int, captureA);
  QFETCH(QString, expected);
  // The leading :: is needed: inside the class the slot of the same name hides the free function.
  QCOMPARE(::frequencyText(captureA), expected);
}

// The duty is 100 * B / A with two decimals: 136 of 272 is 50.00.
void TestStatusDecoder::dutyText_data() {
  QTest::addColumn<int>("captureA");
  QTest::addColumn<int>("captureB");
  QTest::addColumn<QString>("expected");
  QTest::newRow("half") << 272 << 136 << "50.00";
  QTest::newRow("1/32: exactly halfway") << 32 << 1 << "3.13";
  // The result is 14.375, a tie, but 23/160 has no exact binary form, so arithmetic on it may land
  // just off the tie. Rounding must still go up.
  QTest::newRow("23/160: written to 15 digits first") << 160 << 23 << "14.38";
  QTest::newRow("1/3") << 3 << 1 << "33.33";
  QTest::newRow("2/3") << 3 << 2 << "66.67";
  // The percentage is not capped at 100: 65535 * 100 / 1 is shown in full.
  QTest::newRow("B larger than A") << 1 << 65535 << "6553500.00";
  QTest::newRow("B zero") << 500 << 0 << "0.00";
  QTest::newRow("A zero") << 0 << 0 << "0.00";
  // A zero A gives zero whatever B is, so the divisor is what has to be tested.
  QTest::newRow("A zero, B not") << 0 << 500 << "0.00";
}

void TestStatusDecoder::dutyText() {
  QFETCH(int, captureA);
  QFETCH(int, captureB);
  QFETCH(QString, expected);
  QCOMPARE(::dutyText(captureA, captureB), expected);
}

// Volts are ad * 5 / 1023. For 512 that is 2.5024, while a divisor of 1024 would give 2.500.
// Values beyond 1023 and below 0 are scaled the same way, not clamped.
void TestStatusDecoder::voltsText_data() {
  QTest::addColumn<int>("ad");
  QTest::addColumn<QString>("expected");
  QTest::newRow("full scale 1023") << 1023 << "5.000";
  QTest::newRow("512 (divisor 1023, not 1024)") << 512 << "2.502";
  QTest::newRow("0") << 0 << "0.000";
  QTest::newRow("-1") << -1 << "-0.005";
  QTest::newRow("1") << 1 << "0.005";
  QTest::newRow("2046") << 2046 << "10.000";
  QTest::newRow("32767") << 32767 << "160.152";
  QTest::newRow("-32768") << -32768 << "-160.156";
}

void TestStatusDecoder::voltsText() {
  QFETCH(int, ad);
  QFETCH(QString, expected);
  // The column is int, but the rows stay within the 16-bit range, ends included, so the cast
  // changes no value.
  QCOMPARE(::voltsText(static_cast<std::int16_t>(ad)), expected);
}

QTEST_APPLESS_MAIN(TestStatusDecoder)
#include "test_status_decoder.moc"
