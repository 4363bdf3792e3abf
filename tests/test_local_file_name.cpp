// File names as bytes: every byte string survives the trip into text and back, the characters
// in it read as themselves, and each byte that is no character shows as U+FFFD.

#include <QTest>

#include "panel/core/local_file_name.h"

class TestLocalFileName : public QObject {
  Q_OBJECT

private slots:
  void bytesSurviveAndShow_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ASCII") << QByteArray("/tmp/bench.csv") << QStringLiteral("/tmp/bench.csv");
    QTest::newRow("Japanese in UTF-8") << QByteArray("\xe8\xa8\x98\xe9\x8c\xb2.csv") << QStringLiteral("記録.csv");
    QTest::newRow("four-byte character") << QByteArray("\xf0\x9f\x98\x80") << QStringLiteral("\U0001F600");
    QTest::newRow("a character whose low half is an escape's unit") << QByteArray("\xf1\x90\xa3\xa3\xff") << QStringLiteral("\U000508E3\uFFFD");
    QTest::newRow("a lone FF") << QByteArray("r\xff.csv") << QStringLiteral("r\uFFFD.csv");
    QTest::newRow("Latin-1") << QByteArray("caf\xe9.csv") << QStringLiteral("caf\uFFFD.csv");
    QTest::newRow("Shift_JIS") << QByteArray("\x83\x66\x81\x5b\x83\x5e") << QStringLiteral("\uFFFDf\uFFFD[\uFFFD^");
    QTest::newRow("lead byte cut short") << QByteArray("a\xe3\x81") << QStringLiteral("a\uFFFD\uFFFD");
    QTest::newRow("lead byte at the end") << QByteArray("a\xe3") << QStringLiteral("a\uFFFD");
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QStringLiteral("\uFFFD\uFFFD");
    QTest::newRow("overlong three bytes") << QByteArray("\xe0\x80\xaf") << QStringLiteral("\uFFFD\uFFFD\uFFFD");
    QTest::newRow("an encoded surrogate") << QByteArray("\xed\xa0\x80") << QStringLiteral("\uFFFD\uFFFD\uFFFD");
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD");
    QTest::newRow("F5 and up") << QByteArray("\xf5\x80") << QStringLiteral("\uFFFD\uFFFD");
    QTest::newRow("a stray continuation byte") << QByteArray("\x80x") << QStringLiteral("\uFFFDx");
    QTest::newRow("empty") << QByteArray() << QString();
  }

  void bytesSurviveAndShow() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const QString name = localname::fromBytes(bytes);
    QCOMPARE(localname::toBytes(name), bytes);
    QCOMPARE(localname::shown(name), shown);
    if (QString::fromUtf8(bytes).toUtf8() == bytes)  // valid UTF-8: the text is the ordinary one
      QCOMPARE(name, QString::fromUtf8(bytes));
  }

  // Names that never were bytes (the file dialog's) go out as UTF-8.
  void textIsWrittenAsUtf8() {
    const QString name = QStringLiteral("/home/user/データ 1.csv");
    QCOMPARE(localname::toBytes(name), name.toUtf8());
    QCOMPARE(localname::shown(name), name);
  }
};

QTEST_GUILESS_MAIN(TestLocalFileName)
#include "test_local_file_name.moc"
