// Status replies decoded into real widgets.

#include <QAccessible>
#include <QTest>

#include "panel/ui/composers.h"
#include "panel/ui/design.h"
#include "panel/ui/form1.h"
#include "panel/ui/status_display.h"

namespace {

const QString Captures = QStringLiteral(":R 05 A3 0010 0188 01FF 0200 FFFF 03FF 061222 172445\r");

QStringList texts(const auto &boxes) {
  QStringList all;
  for (const QLineEdit *box : boxes)
    all << box->text();
  return all;
}

// Every box a status reply writes, in one list.
QStringList statusTexts(const Form1Controls &form) { return texts(design::replyBoxes(form)); }

// Where a box's text stands in that list.
qsizetype statusIndex(const Form1Controls &form, const QLineEdit *box) {
  const std::vector<QLineEdit *> boxes = design::replyBoxes(form);
  return std::find(boxes.begin(), boxes.end(), box) - boxes.begin();
}

// What happens to the panel between two identical replies.
enum class Change { Nothing, ValueTyped, PortHexTyped, ClockTypedThenLetGo, OutputBitClicked, InputPortSetByCode };

} // namespace

// What the polling loop does with each status reply: decode it, and hand the reading to the
// window's display.
std::optional<StatusReading> showReply(StatusDisplay &display, const Module1 &state) {
  std::optional<StatusReading> reading = decodeStatus(state.LastReply);
  if (reading)
    display.show(*reading);
  return reading;
}

class TestStatusDisplay : public QObject {
  Q_OBJECT

  std::unique_ptr<Form1> form;
  const Form1Controls &c() { return form->controls(); }
  Module1 &state() { return form->state(); }

  void show(const QString &reply) {
    state().LastReply = reply;
    showStatus(state(), c());
  }

private slots:
  void initTestCase() { design::installFontSubstitutes(); }
  void init() {
    form = std::make_unique<Form1>();
    state().ClockEdited = false;
  }

  void wholeReplyFillsEveryBox() {
    show(Captures);
    QCOMPARE(c().Text1[1]->text(), QStringLiteral("05"));
    QCOMPARE(c().Text1[0]->text(), QStringLiteral("A3"));
    QCOMPARE(texts(c().Text10), (QStringList{"272", "136"}));
    QCOMPARE(texts(c().Text11), (QStringList{"36.765", "50.00"}));
    QCOMPARE(texts(c().Text2), (QStringList{"511", "512", "-1", "1023"}));
    QCOMPARE(texts(c().Text3), (QStringList{"2.498", "2.502", "-0.005", "5.000"}));
    QCOMPARE(c().Text5[0]->text(), QStringLiteral("2006-12-22"));
    QCOMPARE(c().Text5[1]->text(), QStringLiteral("17:24:45"));
    QCOMPARE(state().CaptureA, 272);
    QCOMPARE(state().CaptureB, 136);
    QCOMPARE(state().AdValue[2], -1);
    QVERIFY(!state().ClockEdited);  // the refresh's own change events are forgotten
  }

  // Grey boxes take typing; the next status reply writes them again even when its readings
  // are the ones already shown, in this window or in another one.
  void sameReadingRewritesWhatWasTyped() {
    show(Captures);
    c().Text2[0]->setText(QStringLiteral("typed"));
    c().Text11[1]->setText(QStringLiteral("typed"));
    show(Captures);
    QCOMPARE(c().Text2[0]->text(), QStringLiteral("511"));
    QCOMPARE(c().Text11[1]->text(), QStringLiteral("50.00"));

    Form1 other;
    other.state().LastReply = Captures;
    showStatus(other.state(), other.controls());
    QCOMPARE(texts(other.controls().Text3), (QStringList{"2.498", "2.502", "-0.005", "5.000"}));
    QCOMPARE(texts(other.controls().Text11), (QStringList{"36.765", "50.00"}));
  }

  void bitButtonsFollowThePorts() {
    show(Captures);  // output 05, input A3
    for (int k = 0; k < 8; ++k) {
      const bool outputSet = (0x05 >> k) & 1, inputSet = (0xA3 >> k) & 1;
      QCOMPARE(c().Command1[8 + k]->colour(), outputSet ? design::LightRed : design::buttonFace());
      QCOMPARE(c().Command1[k]->colour(), inputSet ? design::LightBlue : design::buttonFace());
    }
  }

  void bareStatusReplyReadsZeros() {
    show(QStringLiteral(":R\r"));
    QCOMPARE(c().Text1[1]->text(), QString());
    QCOMPARE(texts(c().Text10), (QStringList{"0", "0"}));
    QCOMPARE(texts(c().Text11), (QStringList{"0.000", "0.00"}));
    QCOMPARE(texts(c().Text3), (QStringList{"0.000", "0.000", "0.000", "0.000"}));
    QCOMPARE(c().Text5[0]->text(), QStringLiteral("20--"));
    QCOMPARE(c().Text5[1]->text(), QStringLiteral("::"));
    for (ColourButton *bit : c().Command1)
      QCOMPARE(bit->colour(), design::buttonFace());
  }

  void lowerCaseHexStaysAsReceived() {
    show(QStringLiteral(":R 0f a5 0010 0188 01ff 0200 0000 03ff 061222 172445\r"));
    QCOMPARE(c().Text1[1]->text(), QStringLiteral("0f"));
    QCOMPARE(c().Text1[0]->text(), QStringLiteral("a5"));
    QCOMPARE(state().InputPort, 0xA5);
    QCOMPARE(c().Text2[0]->text(), QStringLiteral("511"));
  }

  void clockBeingEditedIsLeftAloneAndTheRestUpdates() {
    c().Text5[0]->setText(QStringLiteral("2031-05-0"));  // the user is typing
    QVERIFY(state().ClockEdited);
    show(Captures);
    QCOMPARE(c().Text5[0]->text(), QStringLiteral("2031-05-0"));
    QVERIFY(state().ClockEdited);
    QCOMPARE(c().Text1[0]->text(), QStringLiteral("A3"));
    QCOMPARE(c().Text10[0]->text(), QStringLiteral("272"));
  }

  void nonStatusReplyChangesNothing_data() {
    QTest::addColumn<QString>("reply");
    QTest::newRow("question marks") << QStringLiteral("??????????????\r");
    QTest::newRow("lower-case r") << QStringLiteral(":r 05 A3 0010 0188 01FF 0200 0000 03FF 061222 172445\r");
    QTest::newRow("acknowledgement") << QStringLiteral(":O\r");
    QTest::newRow("empty") << QString();
  }

  void nonStatusReplyChangesNothing() {
    QFETCH(QString, reply);
    show(Captures);
    c().Text5[1]->setText(QStringLiteral("09:00:00"));
    const bool clockEdited = state().ClockEdited;
    const QStringList before = texts(c().Text10) + texts(c().Text2) + texts(c().Text1) + texts(c().Text5);
    show(reply);
    QCOMPARE(texts(c().Text10) + texts(c().Text2) + texts(c().Text1) + texts(c().Text5), before);
    QCOMPARE(state().ClockEdited, clockEdited);
    QCOMPARE(state().OutputPort, 5);
  }

  // The loop's display skips a reply identical to the last one shown, but never while the
  // panel no longer shows what that reply says.
  void repeatedReplyStillPutsThePanelRight_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("secondLater");  // the next reply is the same but for the clock's seconds
    for (bool later : {false, true}) {
      const char *next = later ? ", the next reply a second later" : ", the next reply the same";
      QTest::addRow("nothing changed%s", next) << Change::Nothing << later;
      QTest::addRow("a value box typed over%s", next) << Change::ValueTyped << later;
      QTest::addRow("a port's hex box typed over%s", next) << Change::PortHexTyped << later;
      QTest::addRow("the clock typed over, then let go%s", next) << Change::ClockTypedThenLetGo << later;
      QTest::addRow("an output bit clicked%s", next) << Change::OutputBitClicked << later;
      QTest::addRow("the input port changed without a box%s", next) << Change::InputPortSetByCode << later;
    }
  }

  void repeatedReplyStillPutsThePanelRight() {
    QFETCH(Change, change);
    QFETCH(bool, secondLater);
    StatusDisplay display(state(), c());
    state().LastReply = Captures;
    QVERIFY(showReply(display, state()));
    QStringList shown = statusTexts(c());

    switch (change) {
    case Change::Nothing:
      break;
    case Change::ValueTyped:
      c().Text3[2]->setText(QStringLiteral("typed"));
      break;
    case Change::PortHexTyped:
      c().Text1[0]->setText(QStringLiteral("FF"));
      break;
    case Change::ClockTypedThenLetGo:
      c().Text5[1]->setText(QStringLiteral("09:00:00"));
      QVERIFY(showReply(display, state()));  // the clock is being edited: left alone
      QCOMPARE(c().Text5[1]->text(), QStringLiteral("09:00:00"));
      state().ClockEdited = false;  // as after the clock was sent
      break;
    case Change::OutputBitClicked:
      toggleOutputBit(state(), c(), 8 + 1);
      break;
    case Change::InputPortSetByCode:
      state().InputPort = 0;
      ShowInputBits(state(), c());
      break;
    }
    if (secondLater) {
      state().LastReply = QString(Captures).replace(QStringLiteral("172445"), QStringLiteral("172446"));
      shown[statusIndex(c(), c().Text5[1])] = QStringLiteral("17:24:46");
    }
    const std::optional<StatusReading> again = showReply(display, state());

    QVERIFY(again);
    QCOMPARE(again->captureA, 272);
    QCOMPARE(statusTexts(c()), shown);
    QCOMPARE(state().OutputPort, 0x05);
    QCOMPARE(state().InputPort, 0xA3);
    QCOMPARE(c().Command1[8 + 1]->colour(), design::buttonFace());
    QCOMPARE(c().Command1[0]->colour(), design::LightBlue);
    QVERIFY(!state().ClockEdited);
  }

  // Reply after reply, each changing something else: what the loop's display leaves on the
  // panel is what a fresh window shows for that reply alone.
  void eachReplyShowsAsInAFreshWindow() {
    const QStringList replies{
        Captures,
        QStringLiteral(":R 05 A3 0010 0188 01FF 0200 FFFF 03FF 061222 172446\r"),  // a second later
        QStringLiteral(":R 06 A2 0010 0188 01FF 0200 FFFF 03FF 061222 172446\r"),  // the ports
        QStringLiteral(":R 06 A2 0010 0199 01FF 0200 FFFF 03FF 061222 172446\r"),  // capture A, low byte
        QStringLiteral(":R 06 A2 0011 0199 01FF 0200 FFFF 03FF 061222 172446\r"),  // capture B, high byte
        QStringLiteral(":R 06 A2 0011 0199 01FF 0300 FFFF 0000 061222 172446\r"),  // two A/D channels
        QStringLiteral(":R 06 a2 0011 0199 01FF 0300 FFFF 0000 061223 172446\r"),  // the date; hex in lower case
        QStringLiteral(":O\r"),
        Captures,
        QStringLiteral(":R\r"),
        Captures,
    };
    StatusDisplay display(state(), c());
    for (const QString &reply : replies) {
      state().LastReply = reply;
      showReply(display, state());
      Form1 fresh;
      fresh.state().ClockEdited = false;  // as the fixture's window: the computer's clock not being edited
      fresh.state().LastReply = reply;
      showStatus(fresh.state(), fresh.controls());
      if (!reply.startsWith(QStringLiteral(":R")))
        continue;  // changes nothing, in either window
      const Form1Controls &f = fresh.controls();
      QCOMPARE(statusTexts(c()), statusTexts(f));
      for (int k = 0; k < 16; ++k)
        QCOMPARE(c().Command1[k]->colour(), f.Command1[k]->colour());
      QCOMPARE(state().OutputPort, fresh.state().OutputPort);
      QCOMPARE(state().InputPort, fresh.state().InputPort);
      QCOMPARE(state().CaptureA, fresh.state().CaptureA);
      QCOMPARE(state().CaptureB, fresh.state().CaptureB);
      QCOMPARE(state().AdValue, fresh.state().AdValue);
    }
  }

  // A screen reader hears each bit as on or off, following the reply as the colours do.
  void bitButtonsSayWhetherTheirBitIsOn() {
    auto spoken = [this](int button) {
      QAccessibleInterface *face = QAccessible::queryAccessibleInterface(c().Command1[button]);
      return face ? face->text(QAccessible::Description) : QString();
    };
    for (int button = 0; button < 16; ++button)
      QCOMPARE(spoken(button), QStringLiteral("off"));
    show(Captures);  // output 05, input A3
    const QString output = QStringLiteral("on,off,on,off,off,off,off,off");
    const QString input = QStringLiteral("on,on,off,off,off,on,off,on");
    QStringList heard;
    for (int bit = 0; bit < 8; ++bit)
      heard << spoken(8 + bit);
    QCOMPARE(heard.join(u','), output);
    heard.clear();
    for (int bit = 0; bit < 8; ++bit)
      heard << spoken(bit);
    QCOMPARE(heard.join(u','), input);
    show(QStringLiteral(":R 00 00 0010 0188 01FF 0200 FFFF 03FF 061222 172445\r"));
    for (int button = 0; button < 16; ++button)
      QCOMPARE(spoken(button), QStringLiteral("off"));
  }
};

QTEST_MAIN(TestStatusDisplay)
#include "test_status_display.moc"
