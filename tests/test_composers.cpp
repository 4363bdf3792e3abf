// The user's actions on real widgets, and what they leave for the loop to send.

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>

#include "link/protocol/codepage.h"
#include "link/protocol/protocol.h"
#include "panel/ui/design.h"
#include "panel/ui/form1.h"
#include "tests/support/panel_driver.h"
#include "tests/support/sim_process.h"

class TestComposers : public QObject {
  Q_OBJECT

  std::unique_ptr<Form1> form;
  const Form1Controls &c() { return form->controls(); }
  QString pending() { return form->state().PendingCommand; }

  // What the pending command would put on the wire.
  QByteArray pendingBytes() { return protocol::encodeCommand(pending()); }

private slots:
  void initTestCase() { design::installFontSubstitutes(); }
  void init() { form = std::make_unique<Form1>(); }

  void theWindowsInitialTextsComposeNothing() { QVERIFY(pending().isEmpty()); }

  void outputBitsFlipAndComposeThePort() {
    c().Command1[8]->click();   // bit 0
    c().Command1[15]->click();  // bit 7
    QCOMPARE(pending(), QStringLiteral("*O 81\r"));
    QCOMPARE(c().Text1[1]->text(), QStringLiteral("81"));
    QCOMPARE(c().Command1[8]->colour(), design::LightRed);
    QCOMPARE(c().Command1[9]->colour(), design::buttonFace());
    c().Command1[8]->click();   // bit 0 again: clear
    QCOMPARE(pending(), QStringLiteral("*O 80\r"));
    QCOMPARE(c().Command1[8]->colour(), design::buttonFace());
  }

  void inputIndicatorsDoNothing() {
    const QColor before = c().Command1[3]->colour();
    for (int i = 0; i < 8; ++i)
      c().Command1[i]->click();
    QVERIFY(pending().isEmpty());
    QCOMPARE(form->state().OutputPort, 0);
    QCOMPARE(c().Command1[3]->colour(), before);
  }

  void clockSetTakesTheBoxesAsTheyStand_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("command");
    QTest::newRow("designed") << "2006-09-22" << "17:24:45" << "*C 060922 172445\r";
    QTest::newRow("not validated") << "20ab-cd-ef" << "xx:yy:zz" << "*C abcdef xxyyzz\r";
    QTest::newRow("short boxes") << "2006-9" << "1" << "*C 069 1\r";
    QTest::newRow("empty boxes") << "" << "" << "*C  \r";
  }

  void clockSetTakesTheBoxesAsTheyStand() {
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, command);
    c().Text5[0]->setText(date);
    c().Text5[1]->setText(time);
    c().Command4->click();
    QCOMPARE(pending(), command);
  }

  void lcdLinesArePaddedAndCutByCharacters_data() {
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QString>("line2");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("designed texts") << QStringLiteral("KQ/5172-LNK") << QStringLiteral("  ﾓﾆｭﾗﾍﾞｼｸ N.Umo")
                                    << QByteArray("*L KQ/5172-LNK       \xD3\xC6\xAD\xD7\xCD\xDE\xBC\xB8 N.Umo\r");
    QTest::newRow("long and empty") << QStringLiteral("0123456789ABCDEFGHIJ") << QString()
                                    << QByteArray("*L 0123456789ABCDEF                \r");
    // Sixteen characters, even where a character takes two bytes on the wire.
    QTest::newRow("double-byte") << QStringLiteral("表示テスト") << QStringLiteral("x")
                                 << QByteArray("*L \x95\x5C\x8E\xA6\x83\x65\x83\x58\x83\x67           x               \r");
  }

  void lcdLinesArePaddedAndCutByCharacters() {
    QFETCH(QString, line1);
    QFETCH(QString, line2);
    QFETCH(QByteArray, bytes);
    c().Text4[0]->setText(line1);
    c().Text4[1]->setText(line2);
    c().Command5->click();
    QCOMPARE(pendingBytes(), bytes);
  }

  void typingIntoATimerBoxComposesOnEveryKeystroke() {
    QLineEdit *tcorb = c().Text9[0];
    tcorb->clear();
    QCOMPARE(pending(), QStringLiteral("*B 00\r"));  // an emptied box reads 0
    QStringList composed;
    connect(tcorb, &QLineEdit::textChanged, this, [&] { composed << pending(); });
    tcorb->setFocus();
    QTest::keyClicks(tcorb, "200");
    QCOMPARE(composed, (QStringList{"*B 02\r", "*B 14\r", "*B C8\r"}));
  }

  void timerBoxesPickTheirRegister_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("command");
    QTest::newRow("TCORB half to even") << 0 << "12.5" << "*B 0C\r";
    QTest::newRow("TCORA half to even") << 1 << "13.5" << "*A 0E\r";
    QTest::newRow("negative") << 1 << "-1" << "*A FF\r";
    QTest::newRow("beyond 32 bits") << 0 << "4294967551" << "*B FF\r";
    QTest::newRow("hex") << 1 << "&H7f" << "*A 7F\r";
  }

  void timerBoxesPickTheirRegister() {
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(QString, command);
    c().Text9[box]->setText(text);
    QCOMPARE(pending(), command);
  }

  void anOverflowingNumberComposesNothing() {
    c().Command4->click();
    const QString before = pending();
    c().Text9[0]->setText(QStringLiteral("1E999"));
    QCOMPARE(pending(), before);
  }

  void eachComposerReplacesTheWaitingCommand() {
    c().Command1[8]->click();
    c().Command5->click();
    c().Command4->click();
    QVERIFY(pending().startsWith(QStringLiteral("*C ")));
  }
};

// With the simulated board: what the user does reaches the board and comes back.
class TestComposersEndToEnd : public QObject {
  Q_OBJECT

  // A panel on a fresh simulated board: Start, `during` 150 ms later, Stop at `stopAtMs`.
  struct Run {
    SimProcess sim{{"--fast", "--no-link"}};
    PanelDriver panel;
    const Form1Controls &c = panel.form.controls();

    bool poll(std::function<void()> during, int stopAtMs = 600) {
      if (!sim.start())
        return false;
      panel.choosePort(sim.device());
      panel.at(150, std::move(during));
      panel.stopAt(stopAtMs);
      panel.pressStart();
      return true;
    }
  };

  // Types `text` into the box key by key, as a keyboard or an input method delivers it.
  static void type(QLineEdit *box, const QString &text) {
    box->setFocus();
    for (QChar c : text)
      QTest::sendKeyEvent(QTest::Click, box, c == u'¥' ? Qt::Key_yen : Qt::Key_unknown, QString(c), Qt::NoModifier);
  }

private slots:
  // "x" CR "*O FF" CR pasted into the first LCD line, then 表示: the board gets one LCD command
  // of the designed length and nothing else, and its outputs stay off.
  void pastedLineBreaksStayInsideOneLcdCommand() {
    Run run;
    const Form1Controls &c = run.c;
    QVERIFY(run.poll([&] {
      QGuiApplication::clipboard()->setText(QStringLiteral("x\r*O FF\r"));
      c.Text4[0]->selectAll();
      c.Text4[0]->paste();
      c.Command5->click();
    }));

    QCOMPARE(c.Text4[0]->text(), QStringLiteral("x\r*O FF\r"));  // the box keeps what was pasted
    const QStringList commands = run.sim.commands();
    const QStringList lcd = commands.filter(QRegularExpression(QStringLiteral("^\\*L")));
    QCOMPARE(lcd.size(), 1);
    QCOMPARE(lcd[0], QStringLiteral("*L x?*O FF?        ") + c.Text4[1]->text());
    QCOMPARE(protocol::encodeCommand(lcd[0]).size(), 3 + 2 * protocol::LcdLineLength + 1);
    for (const QString &command : commands)
      QVERIFY2(command == QStringLiteral("*R") || command == lcd[0], qPrintable(command));
    QCOMPARE(c.Text1[1]->text(), QStringLiteral("00"));  // the board's outputs as it reports them
  }

  // The yen key and the JIS forms an input method gives reach the board as code page 932 holds them.
  void yenSignAndJisFormsReachTheBoardAsTheirCodePageBytes() {
    Run run;
    const Form1Controls &c = run.c;
    c.Text4[0]->clear();
    c.Text4[1]->clear();
    type(c.Text4[0], QStringLiteral("¥100\u301C\u2212\u203E"));
    type(c.Text4[1], QStringLiteral("\u2014\u2016\u00A2\u00A3\u00AC"));
    QVERIFY(run.poll([&] { c.Command5->click(); }));

    const QByteArray sent = "*L \x5C" "100\x81\x60\x81\x7C\x7E" + QByteArray(9, ' ') +
                            "\x81\x5C\x81\x61\x81\x91\x81\x92\x81\xCA" + QByteArray(11, ' ');
    // The board shows what it received read through the code page, which tells every byte apart.
    QVERIFY2(run.sim.commands().contains(codepage::decode(sent)), qPrintable(run.sim.commands().join('\n')));
  }

  void toggledOutputBitComesBackInTheNextPoll() {
    Run run;
    QVERIFY(run.poll([&] { run.c.Command1[10]->click(); }, 400));  // bit 2

    QVERIFY(run.sim.commands().contains(QStringLiteral("*O 04")));
    QCOMPARE(run.c.Text1[1]->text(), QStringLiteral("04"));  // as the board reports it
    QCOMPARE(run.panel.form.state().OutputPort, 4);
    QCOMPARE(run.c.Command1[10]->colour(), design::LightRed);
  }

  void boardClockFollowsASet() {
    Run run;
    const Form1Controls &c = run.c;
    QVERIFY(run.poll([&] {
      c.Text5[0]->setText(QStringLiteral("2031-02-03"));
      c.Text5[1]->setText(QStringLiteral("04:05:06"));
      c.Command4->click();
    }));

    QVERIFY(run.sim.commands().contains(QStringLiteral("*C 310203 040506")));
    QCOMPARE(c.Text5[0]->text(), QStringLiteral("2031-02-03"));
    QVERIFY2(c.Text5[1]->text().startsWith(QStringLiteral("04:05:0")), qPrintable(c.Text5[1]->text()));
  }
};

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  int status = 0;
  {
    TestComposers composers;
    status |= QTest::qExec(&composers, argc, argv);
  }
  {
    TestComposersEndToEnd endToEnd;
    status |= QTest::qExec(&endToEnd, argc, argv);
  }
  return status;
}
#include "test_composers.moc"
