// The designed window at the keyboard, against the simulated board: Enter and Return press
// each kind of button, and Start and Stop answer their shortcuts from wherever the focus is.

#include <QSignalSpy>
#include <QTest>

#include "link/protocol/protocol.h"
#include "panel/ui/design.h"
#include "panel/ui/keyboard.h"
#include "tests/support/panel_driver.h"
#include "tests/support/sim_process.h"

class KeyboardTest : public QObject {
  Q_OBJECT

  static void press(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    widget->setFocus(Qt::TabFocusReason);
    QTest::keyClick(widget, key, modifiers);
  }

  // Presses `keys` on the focused widget, as QTest sends a shortcut: to the window.
  static void shortcut(QWidget *focused, const QKeySequence &keys) {
    focused->setFocus(Qt::TabFocusReason);
    QTest::keySequence(focused->window(), keys);
  }

private slots:
  void initTestCase() { design::installFontSubstitutes(); }

  // Each kind of button, with each of the two keys: the bits (coloured), Start and Stop
  // (coloured, bigger), SET and 表示 (the style's own buttons).
  void enterPressesEachKindOfButton_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter (keypad)") << int(Qt::Key_Enter);
  }

  void enterPressesEachKindOfButton() {
    QFETCH(int, key);
    const auto k = static_cast<Qt::Key>(key);
    const Qt::KeyboardModifiers keypad = k == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    SimProcess board;
    QVERIFY(board.start());
    PanelDriver panel;
    QVERIFY(QTest::qWaitForWindowActive(&panel.form));
    panel.choosePort(board.device());
    const Form1Controls &c = panel.form.controls();
    // The panel holds one command at a time: each button waits for the last one to go out.
    auto sentCount = [&](const char *prefix) { return board.commands().filter(QLatin1String(prefix)).size(); };
    QStringList afterStart;
    panel.once(0, [&] { return board.commands().size() >= 2; }, [&] {
      afterStart = board.commands();
      press(c.Command1[8], k, keypad);   // output bit 0
      press(c.Command1[2], k, keypad);   // an input bit: sends nothing
      panel.once(0, [&] { return sentCount("*O") == 1; }, [&] {
        press(c.Command4, k, keypad);
        panel.once(0, [&] { return sentCount("*C") == 1; }, [&] {
          press(c.Command5, k, keypad);
          panel.once(0, [&] { return sentCount("*L") == 1; }, [&] { press(c.Command3, k, keypad); });
        });
      });
    });
    QElapsedTimer polled;
    polled.start();
    press(c.Command2, k, keypad);   // runs until Stop
    QVERIFY2(polled.elapsed() < 15000, "Stop was not pressed");
    QVERIFY(panel.startEnabled());
    QVERIFY(!afterStart.isEmpty());
    QCOMPARE(afterStart.front(), QStringLiteral("*R"));
    const QStringList sent = board.commands();
    QStringList userCommands;
    for (const QString &command : sent)
      if (command != QLatin1String("*R"))
        userCommands << command.left(2);
    QCOMPARE(userCommands, QStringList({"*O", "*C", "*L"}));
    QVERIFY(sent.contains(QStringLiteral("*O 01")));
    QCOMPARE(panel.form.state().OutputPort, 1);
  }

  // A key held down presses once; Enter with Ctrl or Alt is not a press.
  void onlyPlainEnterPresses() {
    PanelDriver panel;
    QVERIFY(QTest::qWaitForWindowActive(&panel.form));
    QPushButton *bit = panel.form.controls().Command1[9];
    QSignalSpy clicks(bit, &QPushButton::clicked);
    press(bit, Qt::Key_Return, Qt::ControlModifier);
    press(bit, Qt::Key_Return, Qt::AltModifier);
    QCOMPARE(clicks.size(), 0);
    press(bit, Qt::Key_Return);
    QCOMPARE(clicks.size(), 1);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(bit, &repeat);
    QCOMPARE(clicks.size(), 1);
  }

  // F5 starts and Shift+F5 stops with the focus in a text box, which takes both keys for
  // nothing of its own.
  void startAndStopShortcutsFromALineEdit() {
    SimProcess board;
    QVERIFY(board.start());
    PanelDriver panel;
    QVERIFY(QTest::qWaitForWindowActive(&panel.form));
    panel.choosePort(board.device());
    const Form1Controls &c = panel.form.controls();
    bool polled = false;
    QElapsedTimer clock;
    clock.start();
    // The shortcut clicks Start a moment later (an animated click); the loop then runs inside
    // that click, and this look runs inside the loop.
    QTimer::singleShot(0, &panel.form, [&] { shortcut(c.Text4[0], keyboard::StartKey); });
    panel.once(0, [&] { return !panel.startEnabled() && board.commands().size() >= 2; }, [&] {
      polled = true;
      shortcut(c.Text4[0], keyboard::StopKey);
    });
    QVERIFY(QTest::qWaitFor([&] { return polled && panel.startEnabled(); }, 15000));
    QVERIFY(board.commands().size() >= 2);
    QCOMPARE(c.Text4[0]->text(), QStringLiteral("KQ/5172-LNK"));   // the keys typed nothing
    // The tooltips name the keys.
    QVERIFY(c.Command2->toolTip().contains(QStringLiteral("F5")));
    QVERIFY(c.Command3->toolTip().contains(QStringLiteral("Shift+F5")));
  }

  // The keys leave the designed focus order as it is: Tab from Text7 reaches Start.
  void focusOrderUnchanged() {
    PanelDriver panel;
    QVERIFY(QTest::qWaitForWindowActive(&panel.form));
    const Form1Controls &c = panel.form.controls();
    c.Text7->setFocus(Qt::TabFocusReason);
    QTest::keyClick(c.Text7, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), c.Command2);
  }
};

QTEST_MAIN(KeyboardTest)
#include "test_keyboard.moc"
