// The board's command lines and the reading of status-reply fields.

#include "link/protocol/protocol.h"

#include <QTest>

// Pins down the text sent to the board and the way its replies are read, one protocol function at
// a time and without a device or any shared state. Qt Test runs each slot ending in _data first to
// fill a table, then calls the slot of the same name once per row. The first half cuts fields out
// of replies by column and turns hex text into numbers. The second half builds commands as QString
// and then checks the bytes they become, where no control byte may remain except the closing CR.
class TestProtocol : public QObject {
  Q_OBJECT

private slots:
  void columns_data();
  void columns();
  void byteField_data();
  void byteField();
  void wordField_data();
  void wordField();
  void statusReply_data();
  void statusReply();
  void twoHex_data();
  void twoHex();
  void fixedCommands();
  void timerConstantCommand_data();
  void timerConstantCommand();
  void clockSetCommand_data();
  void clockSetCommand();
  void lcdCommand_data();
  void lcdCommand();
  void encodeCommand_data();
  void encodeCommand();
  void everyControlCharacterInACommandIsSentAsAQuestionMark_data();
  void everyControlCharacterInACommandIsSentAsAQuestionMark();
};

namespace {

// The line's only control byte is its final CR.
bool isOneLine(const QByteArray &bytes) {
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    // Code page 932 bytes such as 0x95 would be negative where char is signed and would wrongly
    // count as below 0x20.
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if ((byte < 0x20 || byte == 0x7F) && !(byte == '\r' && i == bytes.size() - 1))
      return false;
  }
  // Also makes an empty array fail, since the loop then has nothing to reject.
  return bytes.endsWith('\r');
}

} // namespace

void TestProtocol::columns_data() {
  QTest::addColumn<QString>("reply");
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("width");
  QTest::addColumn<QString>("expected");
  // Columns count from 1: in ":R 05" and CR, the colon is column 1, the digits are columns 4 and
  // 5, and the CR is column 6.
  QTest::newRow("header") << ":R 05\r" << 1 << 2 << ":R";
  QTest::newRow("output field") << ":R 05\r" << 4 << 2 << "05";
  QTest::newRow("CR is a character like any other") << ":R 05\r" << 5 << 2 << "5\r";
  QTest::newRow("field partly beyond the end") << ":R 0" << 4 << 2 << "0";
  // Four characters, so column 5 is the first one missing. A start beyond the text gives an empty
  // field, not an error.
  QTest::newRow("field starting just past the end") << ":R 0" << 5 << 2 << "";
  QTest::newRow("field wholly beyond the end") << ":R\r" << 40 << 2 << "";
  QTest::newRow("empty reply") << "" << 1 << 2 << "";
}

void TestProtocol::columns() {
  QFETCH(QString, reply);
  QFETCH(int, first);
  QFETCH(int, width);
  QFETCH(QString, expected);
  QCOMPARE(protocol::columns(reply, first, width).toString(), expected);
}

// The field under test is always columns 4-5 of the reply.
void TestProtocol::byteField_data() {
  QTest::addColumn<QString>("reply");
  QTest::addColumn<int>("expected");
  QTest::newRow("05") << ":R 05 00\r" << 0x05;
  QTest::newRow("FF") << ":R FF 00\r" << 0xFF;
  QTest::newRow("lower case") << ":R a5 00\r" << 0xA5;
  QTest::newRow("mixed case") << ":R bC 00\r" << 0xBC;
  // Reading ends at the first character that is not a hex digit and keeps what came before, so a
  // damaged field still gives a number: 3 here, and 0 when the first character is already wrong.
  QTest::newRow("3G stops at G") << ":R 3G 00\r" << 0x03;
  QTest::newRow("G3 has no digits") << ":R G3 00\r" << 0x00;
  QTest::newRow("ZZ") << ":R ZZ 00\r" << 0x00;
  QTest::newRow("leading blank skipped") << ":R  5 00\r" << 0x05;
  // A skipped blank does not hold a digit's place: "5" and a blank give 0x05, not 0x50.
  QTest::newRow("trailing blank skipped") << ":R 5  00\r" << 0x05;
  QTest::newRow("tab skipped") << ":R \t5 00\r" << 0x05;
  QTest::newRow("line feed skipped") << ":R \n5 00\r" << 0x05;
  // Unlike blank, tab and line feed, CR ends the number, so the 5 behind it is not read.
  QTest::newRow("CR is not skipped") << ":R \r5 00\r" << 0x00;
  QTest::newRow("only the field's own columns") << ":R 1234\r" << 0x12;
  QTest::newRow("short reply, one character") << ":R 5" << 0x05;
  QTest::newRow("short reply, CR in the field") << ":R 5\r" << 0x05;
  QTest::newRow("field wholly beyond the end") << ":R\r" << 0x00;
  QTest::newRow("empty reply") << "" << 0x00;
  // The first character is a full-width five. It is no hex digit here, so reading ends before the
  // plain 5 and the result is 0.
  QTest::newRow("non-ASCII digit") << ":R ５5 00\r" << 0x00;
}

void TestProtocol::byteField() {
  QFETCH(QString, reply);
  QFETCH(int, expected);
  QCOMPARE(protocol::readByteField(reply, 4), expected);
}

// The field under test is columns 20-23 (A/D channel 0).
void TestProtocol::wordField_data() {
  QTest::addColumn<QString>("field"); // the reply's text from column 20 on
  QTest::addColumn<int>("expected");
  // Four digits are taken as a signed 16-bit number, so 0x8000 and above come out negative: 0xFFFF
  // is 65535 - 65536 = -1.
  QTest::newRow("FFFF is -1") << "FFFF" << -1;
  QTest::newRow("7FFF") << "7FFF" << 32767;
  QTest::newRow("8000") << "8000" << -32768;
  QTest::newRow("0000") << "0000" << 0;
  QTest::newRow("lower case") << "03ff" << 1023;
  QTest::newRow("3G00 stops at G") << "3G00" << 3;
  QTest::newRow("ZZZZ") << "ZZZZ" << 0;
  // The blank uses up one of the four columns, leaving three digits: 0xFFF, or 4095, which stays
  // positive.
  QTest::newRow("blank inside skipped") << "F FF" << 0xFFF;
  QTest::newRow("only the field's four columns") << "FFFF12\r" << -1;
  QTest::newRow("digits after the field ignored") << "00123" << 0x12;
  QTest::newRow("CR after the field") << "0200\r" << 0x200;
  // The sign comes from bit 15, not from the highest digit present, so a cut-off "FF" reads as
  // 255.
  QTest::newRow("short: two digits are not sign-extended") << "FF" << 0xFF;
  QTest::newRow("short: three digits") << "FFF" << 0xFFF;
  QTest::newRow("wholly beyond the end") << "" << 0;
}

void TestProtocol::wordField() {
  QFETCH(QString, field);
  QFETCH(int, expected);
  // The prefix is 19 characters long. Changing its length would move the field away from the
  // columns being read.
  const QString reply = QStringLiteral(":R 00 00 0000 0000 ") + field; // field from column 20
  QCOMPARE(protocol::readWordField(reply, protocol::col::Ad0), expected);
}

void TestProtocol::statusReply_data() {
  QTest::addColumn<QString>("reply");
  QTest::addColumn<bool>("isStatus");
  // The two leading characters alone decide, in this exact case and order. Neither a CR nor any
  // field has to follow.
  QTest::newRow(":R and CR") << ":R\r" << true;
  QTest::newRow(":R alone") << ":R" << true;
  QTest::newRow("full reply") << ":R 05 A3 0010 0188 01FF 0200 0000 03FF 061222 172445\r" << true;
  QTest::newRow("lower-case r") << ":r 05\r" << false;
  QTest::newRow("no reply in time") << protocol::NoReply << false;
  QTest::newRow("empty") << "" << false;
  QTest::newRow("colon only") << ":" << false;
  QTest::newRow("leading blank") << " :R\r" << false;
  QTest::newRow("swapped") << "R:\r" << false;
}

void TestProtocol::statusReply() {
  QFETCH(QString, reply);
  QFETCH(bool, isStatus);
  QCOMPARE(protocol::isStatusReply(reply), isStatus);
}

void TestProtocol::twoHex_data() {
  QTest::addColumn<int>("value");
  QTest::addColumn<QString>("expected");
  QTest::newRow("0") << 0 << "00";
  QTest::newRow("5") << 5 << "05";
  QTest::newRow("10, upper case") << 10 << "0A";
  QTest::newRow("200") << 200 << "C8";
  QTest::newRow("255") << 255 << "FF";
  // Values outside 0 to 255 wrap instead of failing: 300 - 256 = 44, which is 2C, and -1 has the
  // low byte FF.
  QTest::newRow("256 keeps the low byte") << 256 << "00";
  QTest::newRow("300") << 300 << "2C";
  QTest::newRow("-1") << -1 << "FF";
}

void TestProtocol::twoHex() {
  QFETCH(int, value);
  QFETCH(QString, expected);
  QCOMPARE(protocol::twoHex(value), expected);
}

void TestProtocol::fixedCommands() {
  QCOMPARE(protocol::statusRequest(), QStringLiteral("*R\r"));
  // The port value is passed as text already in hex, whereas timerConstantCommand takes a number
  // and formats it.
  QCOMPARE(protocol::outputPortCommand(u"81"), QStringLiteral("*O 81\r"));
  QCOMPARE(protocol::NoReply, QString(14, u'?') + u'\r');
}

void TestProtocol::timerConstantCommand_data() {
  QTest::addColumn<QChar>("letter");
  QTest::addColumn<int>("value");
  QTest::addColumn<QString>("expected");
  QTest::newRow("B 200") << QChar(u'B') << 200 << "*B C8\r";
  QTest::newRow("A 0") << QChar(u'A') << 0 << "*A 00\r";
  QTest::newRow("A 255") << QChar(u'A') << 255 << "*A FF\r";
  QTest::newRow("B 12") << QChar(u'B') << 12 << "*B 0C\r";
}

void TestProtocol::timerConstantCommand() {
  QFETCH(QChar, letter);
  QFETCH(int, value);
  QFETCH(QString, expected);
  QCOMPARE(protocol::timerConstantCommand(letter, value), expected);
}

void TestProtocol::clockSetCommand_data() {
  QTest::addColumn<QString>("date");
  QTest::addColumn<QString>("time");
  QTest::addColumn<QString>("expected");
  // Digits are picked by position: characters 3-4, 6-7 and 9-10 of the date, and 1-2, 4-5 and 7-8
  // of the time.
  QTest::newRow("as designed") << "2006-09-22" << "17:24:45" << "*C 060922 172445\r";
  QTest::newRow("separators are not checked") << "2006/09/22" << "17.24.45" << "*C 060922 172445\r";
  QTest::newRow("both empty") << "" << "" << "*C  \r";
  QTest::newRow("date cut after the month") << "2006-09" << "17:24:45" << "*C 0609 172445\r";
  QTest::newRow("time cut inside the minutes") << "2006-09-22" << "17:2" << "*C 060922 172\r";
  // Missing positions add nothing. "20" has no third character, so the date part is empty, but the
  // blank between date and time stays.
  QTest::newRow("short date") << "20" << "1" << "*C  1\r";
  // Positions 3-4 hold "-0", positions 6-7 hold "-2", and 9-10 do not exist, which gives "-0-2".
  QTest::newRow("two-digit year is taken by position") << "06-09-22" << "17:24:45" << "*C -0-2 172445\r";
  QTest::newRow("longer boxes: only the positions") << "2006-09-22 extra" << "17:24:45.123"
                                                    << "*C 060922 172445\r";
}

void TestProtocol::clockSetCommand() {
  QFETCH(QString, date);
  QFETCH(QString, time);
  QFETCH(QString, expected);
  QCOMPARE(protocol::clockSetCommand(date, time), expected);
}

void TestProtocol::lcdCommand_data() {
  QTest::addColumn<QString>("line1");
  QTest::addColumn<QString>("line2");
  QTest::addColumn<QString>("expected");
  // Exactly 16 characters, the voicing mark counting as one of its own, so no padding is expected
  // after it.
  const QString kana = QStringLiteral("  ﾓﾆｭﾗﾍﾞｼｸ N.Umo");
  QTest::newRow("designed lines")
      << "KQ/5172-LNK" << kana << QStringLiteral("*L KQ/5172-LNK     ") + kana + u'\r';
  QTest::newRow("empty lines are blanks") << "" << "" << QStringLiteral("*L ") + QString(32, u' ') + u'\r';
  QTest::newRow("long line cut to 16")
      << "ABCDEFGHIJKLMNOPQRSTUVWXYZ" << "x" << "*L ABCDEFGHIJKLMNOPx               \r";
  QTest::newRow("exactly 16 unchanged")
      << "0123456789ABCDEF" << "fedcba9876543210" << "*L 0123456789ABCDEFfedcba9876543210\r";
  // The 5 characters typed get 11 blanks of padding, and the second line is 16 blanks in all.
  QTest::newRow("blanks of the user's are kept") << "  a  " << " "
                                                 << QStringLiteral("*L   a  ") + QString(11 + 16, u' ') + u'\r';
  // Characters, not bytes: full-width characters count one each.
  QTest::newRow("full-width characters cut by count")
      << QStringLiteral("あいうえおかきくけこさしすせそたち") << "" << QStringLiteral("*L あいうえおかきくけこさしすせそた") + QString(16, u' ') + u'\r';
}

void TestProtocol::lcdCommand() {
  QFETCH(QString, line1);
  QFETCH(QString, line2);
  QFETCH(QString, expected);
  const QString command = protocol::lcdCommand(line1, line2);
  QCOMPARE(command, expected);
  // Three characters of "*L ", two lines of 16 and the CR make 36. This counts characters before
  // encoding; the bytes can be more.
  QCOMPARE(command.size(), 3 + 2 * protocol::LcdLineLength + 1);
}

void TestProtocol::encodeCommand_data() {
  QTest::addColumn<QString>("command");
  // Rows wrap plain literals in QByteArray because Qt Test stores a bare string literal as a
  // QString, which would not match this column's type.
  QTest::addColumn<QByteArray>("bytes");
  const QByteArray blanks16(16, ' ');
  QTest::newRow("status request") << protocol::statusRequest() << QByteArray("*R\r");
  // Padding is by character, not by byte: the two kanji take four bytes but still get 14 blanks,
  // so this line is 18 bytes long. The half-width kana take one byte each.
  QTest::newRow("LCD text in code page 932")
      << protocol::lcdCommand(u"表示", u"ﾓﾆｭ") << "*L \x95\x5C\x8E\xA6" + QByteArray(14, ' ') + "\xD3\xC6\xAD" + QByteArray(13, ' ') + '\r';
  // A paste of "x" CR "*O FF" CR into the first LCD line stays one LCD command of 36 bytes.
  QTest::newRow("CRs pasted into an LCD line")
      << protocol::lcdCommand(u"x\r*O FF\r", u"") << "*L x?*O FF?" + QByteArray(8, ' ') + blanks16 + '\r';
  // Each control character is replaced one for one, not removed, so the text after it keeps its
  // place on the display.
  QTest::newRow("LF and tab in an LCD line") << protocol::lcdCommand(u"a\nb\tc", u"\x7F")
                                             << "*L a?b?c" + QByteArray(11, ' ') + '?' + QByteArray(15, ' ') + '\r';
  // The date gives CR and "*" from positions 3-4, then a blank and "F" from 6-7. The time gives
  // "1", CR and "2". Both CRs then become question marks.
  QTest::newRow("CR in the clock boxes") << protocol::clockSetCommand(u"20\r*O FF", u"1\r:2")
                                         << QByteArray("*C ?* F 1?2\r");
  // The literal is split after \x5C because a hex escape would otherwise take in the digits of
  // "100" as well.
  QTest::newRow("yen sign in an LCD line") << protocol::lcdCommand(u"¥100", u"") << "*L \x5C" "100" + QByteArray(12, ' ') + blanks16 + '\r';
  QTest::newRow("only the final CR ends the line") << QStringLiteral("*O FF\r\r") << QByteArray("*O FF?\r");
  QTest::newRow("a command without its CR still goes out as one line") << QStringLiteral("*O FF") << QByteArray("*O FF\r");
  // Even an empty command gains the closing CR, so the result still passes isOneLine.
  QTest::newRow("empty") << QString() << QByteArray("\r");
}

void TestProtocol::encodeCommand() {
  QFETCH(QString, command);
  QFETCH(QByteArray, bytes);
  const QByteArray sent = protocol::encodeCommand(command);
  QCOMPARE(sent, bytes);
  QVERIFY(isOneLine(sent));
}

void TestProtocol::everyControlCharacterInACommandIsSentAsAQuestionMark_data() {
  QTest::addColumn<char16_t>("control");
  // Gives 32 rows, 00 to 1F, named by their hex code. 7F lies outside this range and gets its own
  // row below.
  for (char16_t c = 0; c < 0x20; ++c)
    QTest::addRow("%02X", unsigned{c}) << c;
  QTest::newRow("7F") << char16_t{0x7F};
}

void TestProtocol::everyControlCharacterInACommandIsSentAsAQuestionMark() {
  QFETCH(char16_t, control);
  // Built from a QChar so that the NUL row gives a string of one character, not an empty one.
  const QString c(QChar{control});
  // The control character stands at the start, in the middle of the command and at the start of
  // the second line. The kana between, 0xB1 in code page 932, shows that bytes above 0x7F are left
  // alone.
  const QByteArray sent = protocol::encodeCommand(protocol::lcdCommand(c + QStringLiteral("ｱ") + c, c));
  QCOMPARE(sent, "*L ?\xB1?" + QByteArray(13, ' ') + '?' + QByteArray(15, ' ') + '\r');
  QVERIFY(isOneLine(sent));
  // Puts the control character right before the closing CR. In the 0D row the command ends in two
  // CRs, and only the last may survive.
  QCOMPARE(protocol::encodeCommand(QStringLiteral("*R") + c + u'\r'), QByteArray("*R?\r"));
}

// Runs the tests without creating an application object, so nothing tested here may depend on one
// or on an event loop.
QTEST_APPLESS_MAIN(TestProtocol)
#include "test_protocol.moc"
