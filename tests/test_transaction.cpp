// One command and its reply over a real pseudo-terminal, the far end scripted by the test.

#include <QElapsedTimer>
#include <algorithm>
#include <QTest>
#include <QTimer>

#include "link/protocol/codepage.h"
#include "link/protocol/protocol.h"
#include "link/io/serial_line.h"
#include "link/io/timing.h"
#include "link/io/line_settings.h"
#include "link/io/board_link.h"
#include "tests/support/pty_peer.h"
#include "tests/support/sim_process.h"

class TestTransaction : public QObject {
  Q_OBJECT

  struct Bench {
    PtyPeer peer;
    SerialLine line;
    QString tx = QStringLiteral("old tx");
    QString rx = QStringLiteral("old rx");
    BoardLink link{line};

    Bench() {
      QObject::connect(&link, &BoardLink::commandSent, [this](const QString &t) { tx = t; });
      QObject::connect(&link, &BoardLink::replyReceived, [this](const QString &t) { rx = t; });
    }
    bool open() { return peer.isValid() && line.open(peer.device()); }
  };

private slots:
  void replyPieces_data() {
    QTest::addColumn<QList<Piece>>("pieces");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("one piece") << QList<Piece>{{0, ":R 05\r"}} << QByteArray(":R 05\r");
    QTest::newRow("pieces joined in order")
        << QList<Piece>{{5, ":R 0"}, {30, "5 A3"}, {60, " 00\r"}} << QByteArray(":R 05 A3 00\r");
    QTest::newRow("bytes after the CR kept") << QList<Piece>{{0, ":O\rXYZ"}} << QByteArray(":O\rXYZ");
    QTest::newRow("piece after the CR not taken") << QList<Piece>{{0, "OK\r"}, {80, "late"}} << QByteArray("OK\r");
    // A double-byte character split between two reads still decodes.
    QTest::newRow("character split across reads")
        << QList<Piece>{{0, "A\x82"}, {40, "\xA0\r"}} << QByteArray("A\x82\xA0\r");
    QTest::newRow("half-width katakana") << QList<Piece>{{0, "\xD3\xC6\r"}} << QByteArray("\xD3\xC6\r");
  }

  void replyPieces() {
    QFETCH(QList<Piece>, pieces);
    QFETCH(QByteArray, expected);
    Bench bench;
    QVERIFY(bench.open());
    bench.peer.setResponder([&](const QByteArray &) { return pieces; });

    const QString reply = bench.link.SendCommand(protocol::statusRequest());

    const QString expectedText = codepage::decode(expected);
    QCOMPARE(reply, expectedText);
    QCOMPARE(bench.rx, expectedText);
    QCOMPARE(bench.tx, QStringLiteral("*R\r"));
    QCOMPARE(bench.peer.commands(), QList<QByteArray>{"*R\r"});
  }

  void silenceGivesQuestionMarksAfterTheTimeout() {
    Bench bench;
    QVERIFY(bench.open());
    bench.peer.setResponder([](const QByteArray &) { return QList<Piece>{{10, ":R 05 partial"}}; });

    QElapsedTimer clock;
    clock.start();
    const QString reply = bench.link.SendCommand(protocol::statusRequest());
    const qint64 elapsed = clock.elapsed();

    QCOMPARE(reply, protocol::NoReply);
    QCOMPARE(bench.rx, protocol::NoReply);  // the pieces without a CR are not shown
    // Upper bound wide for a loaded machine: a wait that missed its deadline would run on.
    const qint64 timeoutMs = timing::ReplyTimeout.count();
    QVERIFY2(elapsed >= timeoutMs - 5 && elapsed < 2 * timeoutMs, qPrintable(QString::number(elapsed)));
  }

  void closedPortSendsNothingAndLeavesTheBoxes() {
    Bench bench;
    QVERIFY(bench.peer.isValid());
    QCOMPARE(bench.link.SendCommand(protocol::statusRequest()), QString());
    QCOMPARE(bench.tx, QStringLiteral("old tx"));
    QCOMPARE(bench.rx, QStringLiteral("old rx"));
    QTest::qWait(50);
    QVERIFY(bench.peer.commands().isEmpty());
  }

  void commandGoesOutAsOneLineInCodePage932_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("bytes");
    // Half-width katakana are one byte each; what the code page lacks goes out as '?'.
    QTest::newRow("katakana, and what the code page lacks") << QStringLiteral("*L ﾓﾆｭ\U0001F600é\r")
                                                            << QByteArray("*L \xD3\xC6\xAD??\r");
    QTest::newRow("yen sign and wave dash") << QStringLiteral("*L ¥〜\r") << QByteArray("*L \x5C\x81\x60\r");
    QTest::newRow("CR and LF inside the text") << QStringLiteral("*L x\r*O FF\n\r") << QByteArray("*L x?*O FF?\r");
  }

  void commandGoesOutAsOneLineInCodePage932() {
    QFETCH(QString, command);
    QFETCH(QByteArray, bytes);
    Bench bench;
    QVERIFY(bench.open());
    bench.peer.setResponder([](const QByteArray &) { return QList<Piece>{{0, "ok\r"}}; });
    QCOMPARE(bench.link.SendCommand(command), QStringLiteral("ok\r"));
    QCOMPARE(bench.peer.commands(), QList<QByteArray>{bytes});
  }

  void staleInputIsDiscardedBeforeSending() {
    Bench bench;
    QVERIFY(bench.open());
    bench.peer.setResponder([](const QByteArray &) { return QList<Piece>{{30, "fresh\r"}}; });
    // A late reply to an earlier command is still waiting on the line.
    QVERIFY(bench.peer.inject("late\r"));
    QTest::qWait(30);
    QCOMPARE(bench.link.SendCommand(protocol::statusRequest()), QStringLiteral("fresh\r"));
  }

  void windowEventsRunDuringTheWait() {
    Bench bench;
    QVERIFY(bench.open());
    // The reply comes halfway through the reply wait; a window's timer is due before it.
    const int replyMs = int(timing::ReplyTimeout.count()) / 2;
    bench.peer.setResponder([&](const QByteArray &) { return QList<Piece>{{replyMs, "done\r"}}; });
    bool handled = false;
    QTimer::singleShot(replyMs / 2, [&] { handled = true; });
    QCOMPARE(bench.link.SendCommand(protocol::statusRequest()), QStringLiteral("done\r"));
    QVERIFY(handled);
  }

  // A reply is collected up to its CR however long it is, across many reads of the port's
  // 1024-byte buffer; only a line beyond LongestReply is cut, and the cut is reported.
  void longRepliesAreCollectedToTheirCr_data() {
    QTest::addColumn<QList<Piece>>("pieces");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<qsizetype>("dropped");  // 0: no cut reported
    const QByteArray big(line::LongestReply, 'x');
    QTest::newRow("5,000 bytes before the CR") << QList<Piece>{{0, QByteArray(5000, 'x') + "\r"}}
                                               << QByteArray(5000, 'x') + "\r" << qsizetype(0);
    QTest::newRow("4,000 bytes in pieces, then the CR")
        << QList<Piece>{{0, QByteArray(2000, 'x')}, {20, QByteArray(2000, 'y')}, {40, "\r"}}
        << QByteArray(2000, 'x') + QByteArray(2000, 'y') + "\r" << qsizetype(0);
    QTest::newRow("exactly the longest reply") << QList<Piece>{{0, big + "\r"}} << big + "\r" << qsizetype(0);
    QTest::newRow("longer: the rest before the CR dropped, the CR and what follows kept")
        << QList<Piece>{{0, big}, {10, QByteArray(4464, 'y') + "\rZ"}} << big + "\rZ" << qsizetype(4464);
  }

  void longRepliesAreCollectedToTheirCr() {
    QFETCH(QList<Piece>, pieces);
    QFETCH(QByteArray, expected);
    QFETCH(qsizetype, dropped);
    Bench bench;
    QVERIFY(bench.open());
    bench.peer.setResponder([&](const QByteArray &) { return pieces; });
    QList<qsizetype> cuts;
    connect(&bench.link, &BoardLink::replyCut, this, [&](qsizetype bytes) { cuts << bytes; });

    const QString reply = bench.link.SendCommand(protocol::statusRequest());

    QCOMPARE(reply.size(), expected.size());
    QCOMPARE(reply, QString::fromLatin1(expected));
    QCOMPARE(bench.rx, reply);
    QCOMPARE(cuts, dropped > 0 ? QList<qsizetype>{dropped} : QList<qsizetype>{});
  }

  // A board that streams without a CR keeps the panel's memory small and times out as usual.
  void streamWithoutCrTimesOut() {
    Bench bench;
    QVERIFY(bench.open());
    bench.peer.setResponder([](const QByteArray &) {
      QList<Piece> pieces;
      for (int ms = 0; ms < 250; ms += 10)
        pieces << Piece{ms, QByteArray(8000, 'x')};
      return pieces;
    });
    QCOMPARE(bench.link.SendCommand(protocol::statusRequest()), protocol::NoReply);
  }

  // The simulated board at 19200 baud, delivering the status reply as a line does. The line is
  // held quiet until the reply could be complete, so the transaction is woken about once per
  // reply however the bytes come; without the hold a byte-by-byte reply wakes it 25 to 53 times.
  void replyAtLineSpeedWakesTheTransactionAboutOnce_data() {
    QTest::addColumn<QStringList>("options");
    QTest::newRow("byte by byte") << QStringList{"--delivery", "bytes"};
    QTest::newRow("in one piece") << QStringList{"--delivery", "whole"};
    QTest::newRow("four pieces") << QStringList{"--pieces", "4", "--piece-gap", "0"};
  }

  void replyAtLineSpeedWakesTheTransactionAboutOnce() {
    QFETCH(QStringList, options);
    SimProcess board(options + QStringList{"--no-link"});
    QVERIFY(board.start());
    SerialLine line;
    BoardLink link(line);
    QVERIFY(line.open(board.device()));
    int arrivals = 0;
    connect(&line, &SerialLine::dataArrived, this, [&] { ++arrivals; });
    QList<int> perReply;
    for (int k = 0; k < 5; ++k) {
      arrivals = 0;
      const QString reply = link.SendCommand(protocol::statusRequest());
      QCOMPARE(reply.size(), protocol::StatusReplyLength);
      QVERIFY(reply.startsWith(QStringLiteral(":R ")));
      perReply << arrivals;
    }
    // The best of five: a loaded machine may let the hold end before the last byte now and then.
    QStringList shown;
    for (int n : perReply)
      shown << QString::number(n);
    QVERIFY2(*std::min_element(perReply.begin(), perReply.end()) <= 2,
             qPrintable(QStringLiteral("wake-ups per reply: ") + shown.join(' ')));
  }

  // A reply shorter than the one expected is not left waiting for the deadline: the hold ends
  // when the expected reply could have been complete.
  void shortReplyToTheStatusRequestIsTakenLongBeforeTheDeadline_data() {
    QTest::addColumn<QList<Piece>>("pieces");
    QTest::newRow("at once") << QList<Piece>{{0, ":X\r"}};
    QTest::newRow("a byte at a time") << QList<Piece>{{0, ":"}, {1, "X"}, {2, "\r"}};
    QTest::newRow("after the hold has ended") << QList<Piece>{{60, "?\r"}};
  }

  void shortReplyToTheStatusRequestIsTakenLongBeforeTheDeadline() {
    QFETCH(QList<Piece>, pieces);
    Bench bench;
    QVERIFY(bench.open());
    bench.peer.setResponder([&](const QByteArray &) { return pieces; });
    QElapsedTimer clock;
    clock.start();
    const QString reply = bench.link.SendCommand(protocol::statusRequest());
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(reply.right(1), QStringLiteral("\r"));
    QVERIFY(reply != protocol::NoReply);
    QVERIFY2(elapsed < timing::ReplyTimeout.count() * 2 / 3, qPrintable(QString::number(elapsed)));
  }

  // While a status reply cannot have crossed the line yet (the first 26 ms) the port is not
  // watched at all; a hang-up then is noticed once it is watched again.
  void hangUpDuringTheWaitEndsAtOnceAndClosesThePort_data() {
    QTest::addColumn<int>("hangUpAtMs");
    QTest::newRow("before the reply could have come") << 10;
    QTest::newRow("when it could have") << 40;
  }

  void hangUpDuringTheWaitEndsAtOnceAndClosesThePort() {
    QFETCH(int, hangUpAtMs);
    Bench bench;
    QVERIFY(bench.open());
    int reports = 0;
    connect(&bench.line, &SerialLine::lost, this, [&] { ++reports; });
    QTimer::singleShot(hangUpAtMs, [&] { bench.peer.hangUp(); });

    QElapsedTimer clock;
    clock.start();
    const QString reply = bench.link.SendCommand(protocol::statusRequest());

    QCOMPARE(reply, QString());
    // Well before the reply timeout: the loss woke the wait.
    QVERIFY2(clock.elapsed() < timing::ReplyTimeout.count() - 50, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!bench.line.isOpen());
    QVERIFY(bench.line.errorString().contains(QStringLiteral("went away")));
    QTest::qWait(100);
    QCOMPARE(reports, 1);
  }
};

QTEST_MAIN(TestTransaction)
#include "test_transaction.moc"
