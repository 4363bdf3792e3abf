// The clock boxes: filled from the computer when the window loads, then following the board's
// clock while polling, except while the user edits them; any command sent hands them back to
// the board.

#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

#include "panel/ui/design.h"
#include "panel/core/status_decoder.h"
#include "tests/support/panel_driver.h"
#include "tests/support/sim_process.h"

namespace {

const QString EditedDate = QStringLiteral("1999-01-01");
const QString EditedTime = QStringLiteral("01:02:03");

} // namespace

class TestClockBoxes : public QObject {
  Q_OBJECT

public:
  // How the user sends something other than the clock SET.
  enum class Command { OutputBit, LcdText, TimerConstant };
  Q_ENUM(Command)

private slots:
  void initTestCase() { design::installFontSubstitutes(); }

  void windowLoadFillsTheClockFromTheComputer() {
    const QDateTime before = QDateTime::currentDateTime();
    Form1 form;
    const QDateTime after = QDateTime::currentDateTime();
    const QString date = form.controls().Text5[0]->text();
    const QString time = form.controls().Text5[1]->text();

    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$")).match(date).hasMatch(), qPrintable(date));
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{2}:\\d{2}:\\d{2}$")).match(time).hasMatch(), qPrintable(time));
    const QDateTime shown(QDate::fromString(date, QStringLiteral("yyyy-MM-dd")),
                          QTime::fromString(time, QStringLiteral("HH:mm:ss")));
    QVERIFY(shown.isValid());
    // To the second, as it was while the window was made.
    QVERIFY2(shown >= before.addMSecs(-before.time().msec()) && shown <= after, qPrintable(shown.toString(Qt::ISODate)));
    // Filling the boxes raised their change events; Start clears the flag again.
    QVERIFY(form.state().ClockEdited);
  }

  void anySentCommandHandsTheClockBackToTheBoard_data() {
    QTest::addColumn<Command>("command");
    QTest::newRow("output bit") << Command::OutputBit;
    QTest::newRow("LCD text") << Command::LcdText;
    QTest::newRow("timer constant") << Command::TimerConstant;
  }

  void anySentCommandHandsTheClockBackToTheBoard() {
    QFETCH(Command, command);
    SimProcess sim({"--fast", "--no-link"});
    QVERIFY(sim.start());
    PanelDriver panel;
    panel.choosePort(sim.device());
    const Form1Controls &c = panel.form.controls();
    // Driven by the polls themselves, so a slow build sees the same sequence: the user types into
    // the clock after the first poll, three polls later sends something that is not the clock
    // SET, and presses Stop once that command and the next poll have come back.
    bool edited = false, composed = false;
    int afterComposed = 0;
    QStringList whileEdited;  // the clock boxes as each poll after the edit found them
    QObject::connect(&panel.form.loop(), &PollingLoop::replyReceived, &panel.form, [&] {
      if (!edited) {
        c.Text5[0]->setText(EditedDate);
        c.Text5[1]->setText(EditedTime);
        edited = true;
      } else if (!composed) {
        whileEdited << c.Text5[0]->text() + u' ' + c.Text5[1]->text();
        if (whileEdited.size() == 3) {
          composed = true;
          switch (command) {
          case Command::OutputBit: c.Command1[8]->click(); break;
          case Command::LcdText: c.Command5->click(); break;
          case Command::TimerConstant: c.Text9[1]->setText(QStringLiteral("100")); break;
          }
        }
      } else if (++afterComposed == 3) {
        c.Command3->click();
      }
    });
    panel.stopAt(15000);  // only if the polls never came
    panel.pressStart();

    const QStringList sent = sim.commands();
    const qsizetype commandAt = std::find_if(sent.begin(), sent.end(), [](const QString &line) {
                                  return !line.startsWith(QLatin1String("*R"));
                                }) - sent.begin();
    QVERIFY2(commandAt < sent.size() && sent.mid(commandAt + 1).contains(QStringLiteral("*R")), qPrintable(sent.join(u',')));
    QVERIFY2(whileEdited.size() >= 3, qPrintable(whileEdited.join(u',')));
    for (const QString &shown : whileEdited)
      QCOMPARE(shown, EditedDate + u' ' + EditedTime);
    // The next poll after the send put the board's clock back into the boxes.
    const std::optional<StatusReading> board = decodeStatus(panel.form.state().LastReply);
    QVERIFY(board);
    QCOMPARE(c.Text5[0]->text(), board->date);
    QCOMPARE(c.Text5[1]->text(), board->time);
    QVERIFY(board->date != EditedDate);
    QVERIFY(!panel.form.state().ClockEdited);
  }
};

QTEST_MAIN(TestClockBoxes)
#include "test_clock_boxes.moc"
