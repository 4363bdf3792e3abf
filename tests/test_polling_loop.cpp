// The polling loop against the simulated board on a real pseudo-terminal.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "link/protocol.h"
#include "panel/design.h"
#include "support/panel_driver.h"
#include "support/scoped_env.h"
#include "support/sim_process.h"

class PollingLoopTest : public QObject {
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

    panel.stopAt(250);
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
    QVERIFY2(afterStop >= 50 + 20, qPrintable(QString::number(afterStop)));
    QVERIFY(panel.startEnabled());
    QVERIFY(!panel.form.loop().line().isOpen());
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

  void portsThatCannotBeUsedLeaveThePanelIdle_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no port number") << "PORT" << "names no port";
    QTest::newRow("empty") << "" << "names no port";
    QTest::newRow("COM0") << "COM0" << "names no port";
    QTest::newRow("missing device") << "/dev/boardpanel-missing" << "/dev/boardpanel-missing: no such port";
    QTest::newRow("not a serial device") << "/dev/null" << "/dev/null";
  }

  void portsThatCannotBeUsedLeaveThePanelIdle() {
    QFETCH(QString, text);
    QFETCH(QString, reason);
    PanelDriver panel;
    panel.choosePort(text);
    const qint64 took = panel.pressStart();
    QVERIFY(took < 500);
    QVERIFY2(panel.rx().contains(reason), qPrintable(panel.rx()));
    QVERIFY(!panel.rx().contains('\n'));
    QVERIFY(panel.startEnabled());
    QVERIFY(!panel.form.state().Running);
    QVERIFY(!panel.form.loop().polling());
  }

  void portHeldByAnotherProgramIsReportedAsSuch() {
    SimProcess sim({"--fast", "--no-link"});
    QVERIFY(sim.start());
    PanelDriver first;
    first.choosePort(sim.device());
    PanelDriver second;
    second.choosePort(sim.device());
    // While the first panel polls, the second one tries the same port.
    first.at(100, [&] { second.pressStart(); });
    first.stopAt(250);
    first.pressStart();
    QVERIFY2(second.rx().contains("another program holds the port"), qPrintable(second.rx()));
    QVERIFY(second.startEnabled());
  }

  void hangUpWhilePollingEndsTheLoopAndSaysSo() {
    SimProcess sim({"--fast", "--no-link", "--hangup-after", "5"});
    QVERIFY(sim.start());
    PanelDriver panel;
    panel.choosePort(sim.device());
    QSignalSpy lost(&panel.form.loop().line(), &SerialLine::lost);
    panel.stopAt(5000);  // only a safety net: the loop must end by itself
    const qint64 took = panel.pressStart();

    QVERIFY2(took < 1500, qPrintable(QString::number(took)));
    QCOMPARE(lost.count(), 1);
    QVERIFY2(panel.rx().contains("went away"), qPrintable(panel.rx()));
    QVERIFY(panel.startEnabled());
    QVERIFY(!panel.form.loop().line().isOpen());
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
    QVERIFY2(sinceClose.elapsed() < 1000, qPrintable(QString::number(sinceClose.elapsed())));
    QVERIFY(!panel.form.isVisible());
    QVERIFY(!panel.form.loop().line().isOpen());
    QVERIFY(deviceIsFree(sim.device()));
  }
};

QTEST_MAIN(PollingLoopTest)
#include "test_polling_loop.moc"
