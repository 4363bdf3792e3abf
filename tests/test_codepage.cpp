// Code page 932 on the line, whatever the system's locale.

#include <QTest>

#include "link/protocol/codepage.h"

class TestCodepage : public QObject {
  Q_OBJECT

private slots:
  void encode_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QStringLiteral("*O FF") << QByteArray("*O FF");
    QTest::newRow("LCD line of katakana: 16 bytes")
        << QStringLiteral("  ﾓﾆｭﾗﾍﾞｼｸ N.Umo") << QByteArray("\x20\x20\xD3\xC6\xAD\xD7\xCD\xDE\xBC\xB8\x20\x4E\x2E\x55\x6D\x6F");
    QTest::newRow("kanji whose second byte is a backslash") << QStringLiteral("表示") << QByteArray("\x95\x5C\x8E\xA6");
    QTest::newRow("Windows table: wave dash and circled one") << QStringLiteral("～①") << QByteArray("\x81\x60\x87\x40");
    QTest::newRow("backslash and tilde stay ASCII") << QStringLiteral("\\~") << QByteArray("\\~");
    QTest::newRow("what the code page lacks is one '?' each")
        << QStringLiteral("aé€\U0001F600\u0080b") << QByteArray("a????b");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
    QTest::newRow("private use that would read back as another character") << QString(QChar(0xF86F)) << QByteArray("?");
    QTest::newRow("control codes never go out") << QStringLiteral("a\rb\nc\x1A\x7F") << QByteArray("a?b?c??");
    // What keyboards and input methods give for forms the code page holds elsewhere.
    QTest::newRow("yen sign (the Japanese keyboard's yen key)") << QStringLiteral("¥100") << QByteArray("\x5C" "100");
    QTest::newRow("overline") << QStringLiteral("\u203E") << QByteArray("\x7E");
    QTest::newRow("em dash") << QStringLiteral("\u2014") << QByteArray("\x81\x5C");
    QTest::newRow("wave dash") << QStringLiteral("\u301C") << QByteArray("\x81\x60");
    QTest::newRow("double vertical line") << QStringLiteral("\u2016") << QByteArray("\x81\x61");
    QTest::newRow("minus sign") << QStringLiteral("\u2212") << QByteArray("\x81\x7C");
    QTest::newRow("cent sign") << QStringLiteral("\u00A2") << QByteArray("\x81\x91");
    QTest::newRow("pound sign") << QStringLiteral("\u00A3") << QByteArray("\x81\x92");
    QTest::newRow("not sign") << QStringLiteral("\u00AC") << QByteArray("\x81\xCA");
    QTest::newRow("neighbours as before") << QStringLiteral("\u00A4\u00A6\u2013\u2015\u2213")
                                           << QByteArray("???\x81\x5C?");
    QTest::newRow("full-width forms as before") << QStringLiteral("￥￠￡￢－～∥―")
                                                << QByteArray("\x81\x8F\x81\x91\x81\x92\x81\xCA\x81\x7C\x81\x60\x81\x61\x81\x5C");
  }

  void encode() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(codepage::encode(text), bytes);
  }

  // Whatever the text, no byte below 20 hex and no 7F: every one of them is a '?'.
  void everyControlCharacterIsAQuestionMark_data() {
    QTest::addColumn<char16_t>("control");
    for (char16_t c = 0; c < 0x20; ++c)
      QTest::addRow("%02X", unsigned{c}) << c;
    QTest::newRow("7F") << char16_t{0x7F};
  }

  void everyControlCharacterIsAQuestionMark() {
    QFETCH(char16_t, control);
    QCOMPARE(codepage::encode(QStringLiteral("a%1ｱ表").arg(QChar(control))), QByteArray("a?\xB1\x95\x5C"));
    QCOMPARE(codepage::encode(QString(3, QChar(control))), QByteArray("???"));
  }

  void decode_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("status reply") << QByteArray(":R 05\r") << QStringLiteral(":R 05\r");
    QTest::newRow("katakana") << QByteArray("\xD3\xC6\xAD") << QStringLiteral("ﾓﾆｭ");
    QTest::newRow("kanji") << QByteArray("\x95\x5C\x8E\xA6") << QStringLiteral("表示");
    QTest::newRow("every byte below 80 is itself") << QByteArray("\x1A\x1C\x7F") << QStringLiteral("\x1A\x1C\x7F");
    QTest::newRow("lead byte cut off at the end") << QByteArray("A\x81") << QStringLiteral("A\x1A");
    QTest::newRow("lead byte cut off by a CR keeps the CR") << QByteArray("\x81\rB") << QStringLiteral("\x1A\rB");
    QTest::newRow("unassigned pair") << QByteArray("\x85\x40") << QStringLiteral("\x1A");
  }

  void decode() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(codepage::decode(bytes), text);
  }
};

QTEST_APPLESS_MAIN(TestCodepage)
#include "test_codepage.moc"
