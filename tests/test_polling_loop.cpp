// The polling loop against the simulated board on a real pseudo-terminal.

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "link/io/timing.h"
#include "link/protocol/protocol.h"
#include "panel/ui/design.h"
#include "tests/support/device_free.h"
#include "tests/support/panel_driver.h"
#include "tests/support/scoped_env.h"
#include "tests/support/sim_process.h"

class TestPollingLoop : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { design::installFontSubstitutes(); }

  void commandComposedWhileIdleGoesRightAfterTheFirstPoll() {
    SimProcess sim({"--fast", "--no-link"});
    QVERIFY(sim.start());
    PanelDriver panel;
    panel.choosePort(sim.device());
    panel.form.controls().Command1[8]->click();  // composed while idle
    QCOMPARE(panel.form.state().PendingCommand, QStringLiteral("*O 01\r"));

    // Long enough for three transactions even when the first start pays for fonts and the
    // window's first paint on a loaded machine; only the first three commands are looked at.
    panel.stopAt(1000);
    panel.pressStart();

    QVERIFY(sim.waitForCommands(3));
    const QStringList received = sim.commands();
    QCOMPARE(received.mid(0, 3), (QStringList{"*R", "*O 01", "*R"}));
    QVERIFY(panel.form.state().PendingCommand.isEmpty());
    QVERIFY(!received.mid(2).contains("*O 01"));
  }

  void twoComposersBetweenCyclesLeaveOnlyTheLater() {
    SimProcess sim({"--fast", "--no-link"});
    QVERIFY(sim.start());
    PanelDriver panel;
    panel.choosePort(sim.device());
    panel.at(120, [&] {
      panel.form.controls().Command5->click();  // LCD text ...
      panel.form.controls().Command4->click();  // ... replaced by the clock SET
    });
    panel.stopAt(400);
    panel.pressStart();

    const QStringList received = sim.commands();
    QVERIFY(std::none_of(received.begin(), received.end(), [](const QString &c) { return c.startsWith("*L"); }));
    QCOMPARE(std::count_if(received.begin(), received.end(), [](const QString &c) { return c.startsWith("*C "); }), 1);
  }

  void stopDuringAPollEndsAfterThatCyclesSendAndPacing() {
    SimProcess sim({"--no-link"});  // line time on: a poll takes ~30 ms
    QVERIFY(sim.start());
    PanelDriver panel;
    panel.choosePort(sim.device());
    int polls = 0;
    QElapsedTimer sinceStop;
    // When the first poll shows in TX, compose a command and press Stop while the poll is on
    // the line. (TX changes only once while it keeps showing the same request.)
    connect(panel.form.controls().Text6, &QLineEdit::textChanged, this, [&](const QString &text) {
      if (text != protocol::statusRequest() || ++polls != 1)
        return;
      panel.form.controls().Command1[9]->click();
      panel.form.controls().Command3->click();
      sinceStop.start();
    });
    panel.stopAt(3000);  // only a safety net
    panel.pressStart();
    const qint64 afterStop = sinceStop.elapsed();

    QCOMPARE(polls, 1);
    QVERIFY(sim.waitForCommands(2));
    QTest::qWait(50);
    const QStringList received = sim.commands();
    QCOMPARE(received, (QStringList{"*R", "*O 02"}));  // the pending send still went out, no poll followed
    QCOMPARE(received.last(), QStringLiteral("*O 02"));
    // The poll, the pending send, then the whole pacing wait.
    QVERIFY2(afterStop >= timing::PacingInterval.count() + 20, qPrintable(QString::number(afterStop)));
    QVERIFY(panel.startEnabled());
    QVERIFY(!panel.form.loop().portOpen());
    QVERIFY(deviceIsFree(sim.device()));
  }

  void commandComposedDuringItsOwnSendIsKeptForTheNextCycle() {
    SimProcess sim({"--no-link"});
    QVERIFY(sim.start());
    PanelDriver panel;
    panel.choosePort(sim.device());
    bool composed = false;
    connect(panel.form.controls().Text6, &QLineEdit::textChanged, this, [&](const QString &text) {
      if (text.startsWith("*O") && !composed) {
        composed = true;  // the user types while "*O" waits for its answer
        panel.form.controls().Text9[1]->setText("200");
      }
    });
    panel.at(100, [&] { panel.form.controls().Command1[8]->click(); });
    panel.stopAt(500);
    panel.pressStart();

    QVERIFY(composed);
    const QStringList received = sim.commands();
    QVERIFY(received.contains("*O 01"));
    QVERIFY(received.contains("*A C8"));
  }

  void chooserComTenReachesTheBoardThroughItsLink() {
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    const ScopedEnv env("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    SimProcess sim({"--fast", "--com", "10"});
    QVERIFY(sim.start());
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo(runtime.path() + "/boardpanel/COM10").isSymLink(); }, 2000));

    PanelDriver panel;
    panel.choosePort("COM10");
    panel.stopAt(200);
    panel.pressStart();
    QVERIFY(protocol::isStatusReply(panel.form.state().LastReply) || panel.rx().startsWith(":"));
    QVERIFY(sim.commands().contains("*R"));
  }

  // The chooser is read when Start opens the port: a new choice while polling leaves the
  // open port alone, and the next Start takes it.
  void chooserChangeWhilePollingCountsAtTheNextStart() {
    SimProcess first({"--fast", "--no-link"});
    SimProcess second({"--fast", "--no-link"});
    QVERIFY(first.start());
    QVERIFY(second.start());
    PanelDriver panel;
    panel.choosePort(first.device());
    qsizetype pollsAtChange = -1;
    // The choice changes once the first board has been polled; Stop comes 450 ms later.
    panel.once(
        150, [&] { return !first.commands().isEmpty(); },
        [&] {
          pollsAtChange = first.commands().size();
          panel.choosePort(second.device());
          QTimer::singleShot(450, &panel.form, [&] { panel.form.controls().Command3->click(); });
        });
    panel.pressStart();

    QVERIFY(pollsAtChange > 0);
    QVERIFY2(first.commands().size() >= pollsAtChange + 3, qPrintable(first.commands().join(u',')));
    QVERIFY(second.commands().isEmpty());

    const qsizetype firstBefore = first.commands().size();
    panel.stopAt(200);
    panel.pressStart();
    QVERIFY(second.waitForCommands(1));
    QCOMPARE(second.commands().first(), QStringLiteral("*R"));
    QTest::qWait(100);
    QCOMPARE(first.commands().size(), firstBefore);
  }

  // While polling, Start is disabled and a second press starts nothing.
  void startIsDisabledWhilePolling() {
    SimProcess sim({"--fast", "--no-link"});
    QVERIFY(sim.start());
    PanelDriver panel;
    panel.choosePort(sim.device());
    bool enabledWhilePolling = true;
    qint64 secondPressMs = -1;
    panel.at(150, [&] {
      enabledWhilePolling = panel.startEnabled();
      QElapsedTimer clock;
      clock.start();
      panel.form.controls().Command2->click();  // ignored: the button is disabled
      panel.form.loop().start(sim.device());    // and the loop does not run inside itself
      secondPressMs = clock.elapsed();
    });
    constexpr int StopMs = 1500;
    panel.stopAt(StopMs);
    const qint64 took = panel.pressStart();

    QVERIFY(!enabledWhilePolling);
    // A loop run inside the first would have lasted until Stop.
    QVERIFY2(secondPressMs >= 0 && secondPressMs < StopMs / 3, qPrintable(QString::number(secondPressMs)));
    QVERIFY2(took >= StopMs, qPrintable(QString::number(took)));  // the first loop ran on to Stop
    QVERIFY(panel.startEnabled());
    QVERIFY(!panel.form.loop().polling());
  }

  // Stop pressed while idle only clears a flag that is already clear.
  void stopWhileIdleChangesNothing() {
    SimProcess sim({"--fast", "--no-link"});
    QVERIFY(sim.start());
    PanelDriver panel;
    panel.choosePort(sim.device());
    const Form1Controls &c = panel.form.controls();
    c.Command1[9]->click();  // a command waits for the next Start
    const Module1 before = panel.form.state();
    const QStringList textsBefore{c.Text1[1]->text(), c.Text5[0]->text(), c.Text6->text(), c.Text7->text()};

    c.Command3->click();

    const Module1 &after = panel.form.state();
    QCOMPARE(after.Running, false);
    QCOMPARE(after.ClockEdited, before.ClockEdited);
    QCOMPARE(after.PendingCommand, before.PendingCommand);
    QCOMPARE(after.OutputPort, before.OutputPort);
    QCOMPARE((QStringList{c.Text1[1]->text(), c.Text5[0]->text(), c.Text6->text(), c.Text7->text()}), textsBefore);
    QVERIFY(panel.startEnabled());
    QVERIFY(!panel.form.loop().portOpen());
    // The next Start is not affected: it polls, and sends what waited.
    panel.stopAt(600);  // room for two transactions on a loaded machine
    panel.pressStart();
    QVERIFY(sim.waitForCommands(2));
    QCOMPARE(sim.commands().mid(0, 2), (QStringList{"*R", "*O 02"}));
  }

  void closingTheWindowWhilePollingEndsTheLoopAndQuits() {
    SimProcess sim({"--no-link"});
    QVERIFY(sim.start());
    PanelDriver panel;
    panel.choosePort(sim.device());
    QElapsedTimer sinceClose;
    QTimer::singleShot(0, &panel.form, [&] { panel.form.controls().Command2->click(); });
    panel.at(300, [&] {
      sinceClose.start();
      panel.form.close();
    });
    // As the application's main loop runs it: exec ends once the last window has closed.
    const int status = QApplication::exec();

    QCOMPARE(status, 0);
    QVERIFY2(sinceClose.elapsed() < 2000, qPrintable(QString::number(sinceClose.elapsed())));
    QVERIFY(!panel.form.isVisible());
    QVERIFY(!panel.form.loop().portOpen());
    QVERIFY(deviceIsFree(sim.device()));
  }
};

QTEST_MAIN(TestPollingLoop)
#include "test_polling_loop.moc"
