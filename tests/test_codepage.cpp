// Code page 932 on the line, whatever the system's locale.

#include <QTest>

#include "link/codepage.h"

class CodepageTest : public QObject {
  Q_OBJECT

private slots:
  void encode_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QStringLiteral("*R\r") << QByteArray("*R\r");
    QTest::newRow("LCD line of katakana: 16 bytes")
        << QStringLiteral("  ﾓﾆｭﾗﾍﾞｼｸ N.Umo") << QByteArray("\x20\x20\xD3\xC6\xAD\xD7\xCD\xDE\xBC\xB8\x20\x4E\x2E\x55\x6D\x6F");
    QTest::newRow("kanji whose second byte is a backslash") << QStringLiteral("表示") << QByteArray("\x95\x5C\x8E\xA6");
    QTest::newRow("Windows table: wave dash and circled one") << QStringLiteral("～①") << QByteArray("\x81\x60\x87\x40");
    QTest::newRow("backslash and tilde stay ASCII") << QStringLiteral("\\~") << QByteArray("\\~");
    QTest::newRow("what the code page lacks is one '?' each")
        << QStringLiteral("a¥〜é€\U0001F600b") << QByteArray("a?????b");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
    QTest::newRow("private use that would read back as another character") << QString(QChar(0xF86F)) << QByteArray("?");
    QTest::newRow("ASCII control codes as they are") << QStringLiteral("\x1A\x1C\x7F") << QByteArray("\x1A\x1C\x7F");
  }

  void encode() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(codepage::encode(text), bytes);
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

QTEST_APPLESS_MAIN(CodepageTest)
#include "test_codepage.moc"
