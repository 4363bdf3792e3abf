// The polling loop on its own, over a real pseudo-terminal with the simulated board and no
// window: what it reports is all a window would have to show.

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "link/polling/polling_loop.h"
#include "tests/support/device_free.h"
#include "tests/support/sim_process.h"

namespace {

// Everything the loop reports, in the order it came.
struct Reports {
  QStringList events;
  QList<StatusReading> readings;
  QStringList problems;

  explicit Reports(PollingLoop &loop) {
    QObject::connect(&loop, &PollingLoop::pollingStarted, [this] { events << "started"; });
    QObject::connect(&loop, &PollingLoop::pollingStopped, [this] { events << "stopped"; });
    QObject::connect(&loop, &PollingLoop::statusDecoded, [this](const StatusReading &r) {
      if (events.isEmpty() || events.last() != "reading")
        events << "reading";
      readings << r;
    });
    QObject::connect(&loop, &PollingLoop::problem, [this](const QString &text) {
      events << "problem";
      problems << text;
    });
  }
};

} // namespace

class TestBoardPolling : public QObject {
  Q_OBJECT

private slots:
  void pollsTheBoardAndReportsEachReading() {
    SimProcess sim({"--fast", "--no-link", "--input", "A3"});
    QVERIFY(sim.start());
    Module1 state;
    PollingLoop loop(state);
    Reports reports(loop);
    QStringList sent, replies;
    connect(&loop, &PollingLoop::commandSent, this, [&](const QString &c) { sent << c; });
    connect(&loop, &PollingLoop::replyReceived, this, [&](const QString &r) { replies << r; });
    // Driven by what the loop reports, not by the clock: a slow build polls more slowly.
    bool openWhilePolling = false;
    connect(&loop, &PollingLoop::statusDecoded, this, [&](const StatusReading &reading) {
      if (reports.readings.size() == 2) {
        openWhilePolling = loop.portOpen() && loop.polling();
        state.PendingCommand = QStringLiteral("*O 5A\r");
      }
      if (reading.outputHex == QStringLiteral("5A"))
        loop.stop();
    });
    QTimer::singleShot(15000, this, [&] { loop.stop(); });  // only if the command never shows

    loop.start(sim.device());

    QVERIFY(openWhilePolling);
    QVERIFY(!loop.polling());
    QVERIFY(!loop.portOpen());
    QCOMPARE(reports.events, (QStringList{"started", "reading", "stopped"}));
    QVERIFY(reports.readings.size() >= 3);
    QCOMPARE(reports.readings.first().inputHex, QStringLiteral("A3"));
    QCOMPARE(reports.readings.last().outputHex, QStringLiteral("5A"));  // the command went out
    QVERIFY(sent.contains(QStringLiteral("*O 5A\r")));
    QCOMPARE(sent.first(), QStringLiteral("*R\r"));
    QCOMPARE(replies.size(), sent.size());
    QVERIFY(replies.first().startsWith(QStringLiteral(":R")));
    QVERIFY(state.PendingCommand.isEmpty());
    QVERIFY(deviceIsFree(sim.device()));
  }

  // A port that cannot be opened: one problem, no reading, and the loop is idle again.
  void aPortThatCannotBeOpenedIsAProblem() {
    Module1 state;
    PollingLoop loop(state);
    Reports reports(loop);

    loop.start(QStringLiteral("/dev/no-such-board-here"));

    QCOMPARE(reports.events, (QStringList{"started", "problem", "stopped"}));
    QVERIFY2(reports.problems.first().contains(QStringLiteral("/dev/no-such-board-here")),
             qPrintable(reports.problems.first()));
    QVERIFY(!state.Running);
  }

  // The cable pulled while polling: lost once, the reason reported, idle again.
  void aLostLineEndsPollingWithItsReason() {
    SimProcess sim({"--fast", "--no-link", "--hangup-after", "3"});
    QVERIFY(sim.start());
    Module1 state;
    PollingLoop loop(state);
    Reports reports(loop);
    QSignalSpy lost(&loop, &PollingLoop::lineLost);
    QTimer::singleShot(5000, this, [&] { loop.stop(); });  // only if the loss went unnoticed

    loop.start(sim.device());

    QCOMPARE(lost.count(), 1);
    QCOMPARE(reports.events, (QStringList{"started", "reading", "problem", "stopped"}));
    QVERIFY(!reports.problems.first().isEmpty());
    QVERIFY(!loop.portOpen());
  }
};

QTEST_GUILESS_MAIN(TestBoardPolling)
#include "test_board_polling.moc"
