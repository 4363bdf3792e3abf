// What a screen reader finds in the real window, asked first thing in a fresh process (ctest
// runs this once under a Japanese and once under an English locale): the chooser by its label,
// the bits with their states and roles, the charts, and the windows by their titles.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QTest>

#include "i18n/translations.h"
#include "panel/core/reading_history.h"
#include "panel/core/status_decoder.h"
#include "panel/ui/design.h"
#include "panel/ui/form1.h"
#include "panel/ui/status_display.h"

namespace {

// Qt keeps the interfaces in its own cache, so no caller deletes them. The result is null for an
// object without one, which nameOf() does not expect.
QAccessibleInterface *face(QObject *object) { return QAccessible::queryAccessibleInterface(object); }
QString nameOf(QObject *object) { return face(object)->text(QAccessible::Name); }

// A status reply: output 05, input 82, every A/D channel at 1FF (511).
const char *const Reply = ":R 05 82 0110 2201 01FF 01FF 01FF 01FF 061222 130405\r";

} // namespace

// All cases share one window and run in the order they are declared, so what one case changes is
// still there for the next: the port text, the output bits, the open plot window.
class AccessibilityTest : public QObject {
  Q_OBJECT

  QString language_;
  Form1 *form_ = nullptr;   // the first window the process builds
  const Form1Controls &c() const { return form_->controls(); }
  bool japanese() const { return language_ == QLatin1String("ja"); }

private slots:
  void initTestCase() {
    // The language and the font substitutes come first, so that the window is built with both in
    // place.
    language_ = i18n::installForEnvironment();
    design::installFontSubstitutes();
    form_ = new Form1;
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_));
    QVERIFY(QTest::qWaitFor([this] { return c().Combo1->isVisible(); }));
  }

  // Deleted here, while the QApplication still exists; widgets must not outlive it.
  void cleanupTestCase() { delete form_; }

  void languageIsTheLocales() {
    // The expected language is worked out from LANG apart from i18n: "ja_JP.UTF-8" asks for "ja",
    // anything else, an unset variable included, for "en".
    const QByteArray lang = qgetenv("LANG");
    QCOMPARE(language_, lang.startsWith("ja") ? QStringLiteral("ja") : QStringLiteral("en"));
  }

  // The label's caption under every language: the design's captions are never translated.
  void chooserIsNamedByItsLabel() {
    QAccessibleInterface *chooser = face(c().Combo1);
    QVERIFY(chooser);
    QCOMPARE(chooser->role(), QAccessible::ComboBox);
    QCOMPARE(chooser->text(QAccessible::Name), QStringLiteral("COMポート"));
    // Typing into the box must show up as the value at once, without an entry being picked from
    // the list.
    c().Combo1->setEditText(QStringLiteral("ttyUSB0"));
    QCOMPARE(chooser->text(QAccessible::Value), QStringLiteral("ttyUSB0"));
    c().Combo1->setEditText(QStringLiteral("COM1"));
  }

  // The expected names are the same in both language runs, unlike those in the table below, which
  // has a column for each language.
  void namesTheCaptionsGive() {
    QCOMPARE(nameOf(c().Command2), QStringLiteral("スタート"));
    QCOMPARE(nameOf(c().Command3), QStringLiteral("ストップ"));
    QCOMPARE(nameOf(c().Text6), QStringLiteral("TX:"));
    QCOMPARE(nameOf(c().Text9[1]), QStringLiteral("TCORA"));
  }

  // The first column is the object name that findChild() looks up. Command1 holds both ports: 0 to
  // 7 are the input bits and 8 to 15 the output bits, so output bit 7 is Command1(15).
  void namesThePanelAdds_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("ja");
    QTest::addColumn<QString>("en");
    QTest::newRow("output bit 7") << "Command1(15)" << "出力ビット7" << "Output bit 7";
    QTest::newRow("output bit 0") << "Command1(8)" << "出力ビット0" << "Output bit 0";
    QTest::newRow("input bit 7") << "Command1(7)" << "入力ビット7" << "Input bit 7";
    QTest::newRow("output hex") << "Text1(1)" << "出力ポート HEX" << "Output port HEX";
    QTest::newRow("A/D value 3") << "Text2(3)" << "ＡＤ値 AD3" << "A/D value AD3";
    QTest::newRow("volts 0") << "Text3(0)" << "電圧V AD0" << "Volts AD0";
    QTest::newRow("LCD line 2") << "Text4(1)" << "LCD 2行目" << "LCD line 2";
    QTest::newRow("date") << "Text5(0)" << "I2C(RTC) 日付" << "I2C(RTC) date";
    QTest::newRow("clock SET") << "Command4" << "時計 SET" << "Clock SET";
    QTest::newRow("LCD show") << "Command5" << "LCD 表示" << "LCD show";
  }

  void namesThePanelAdds() {
    QFETCH(QString, control);
    QFETCH(QString, ja);
    QFETCH(QString, en);
    // A control renamed in the form fails here and not as a wrong accessible name.
    QWidget *widget = form_->findChild<QWidget *>(control);
    QVERIFY(widget);
    QCOMPARE(nameOf(widget), japanese() ? ja : en);
  }

  // Output bits: buttons to press, checked while set. Input bits: read-only check boxes with
  // the same state and nothing to press. The states follow the board's reply.
  void bitsStatesAndRoles() {
    // The reply is put straight into the state and shown from there, so the case needs no board
    // and no polling.
    form_->state().LastReply = QString::fromLatin1(Reply);
    QVERIFY(showStatus(form_->state(), c()));
    for (int k = 0; k < 8; ++k) {
      QAccessibleInterface *out = face(c().Command1[8 + k]);
      QCOMPARE(out->role(), QAccessible::Button);
      QVERIFY(out->state().checkable);
      QVERIFY(!out->state().readOnly);
      // Output 05 is binary 00000101, so bits 0 and 2 are checked: Command1[8] and Command1[10].
      // Both sides are cast because QCOMPARE wants one type and the state is a bit field.
      QCOMPARE(bool(out->state().checked), bool((0x05 >> k) & 1));
      QVERIFY(out->actionInterface());
      QVERIFY(out->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

      QAccessibleInterface *in = face(c().Command1[k]);
      QCOMPARE(in->role(), QAccessible::CheckBox);
      QVERIFY(in->state().checkable);
      QVERIFY(in->state().readOnly);
      // Input 82 is binary 10000010, so bits 1 and 7 are checked: Command1[1] and Command1[7].
      QCOMPARE(bool(in->state().checked), bool((0x82 >> k) & 1));
      // Having no action interface and having one that offers no actions both count as nothing to
      // press.
      QVERIFY(!in->actionInterface() || in->actionInterface()->actionNames().isEmpty());
    }
    // Pressed through the reader, an output bit flips as a click flips it.
    face(c().Command1[9])->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Command1[9] is output bit 1, which was clear: 05 with 02 added gives 07. The case depends on
    // the reply shown above for its starting value.
    QCOMPARE(form_->state().OutputPort, 0x07);
    QVERIFY(face(c().Command1[9])->state().checked);
  }

  void windowsAreAnnouncedWithTheirTitles() {
    QAccessibleInterface *window = face(form_);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("KQ/5172-LNK demo"));
    // The plot window is asked for only after showPlot(), and checked before its title is read.
    form_->plotAndRecord().showPlot();
    PlotWindow *plot = form_->plotAndRecord().plot();
    QVERIFY(plot);
    QCOMPARE(face(plot)->role(), QAccessible::Window);
    QCOMPARE(face(plot)->text(QAccessible::Name), plot->windowTitle());
    // The plot's title is translated, while the main window's title above is the same in both
    // runs.
    QCOMPARE(plot->windowTitle(), japanese() ? QStringLiteral("測定値") : QStringLiteral("Readings"));
  }

  void chartsHaveNamesAndTheNewestValues() {
    form_->plotAndRecord().showPlot();
    PlotWindow *plot = form_->plotAndRecord().plot();
    // Both interfaces are fetched before the reading is added, so the descriptions read later show
    // that an interface a reader already holds follows new values.
    QAccessibleInterface *volts = face(&plot->voltsChart());
    QAccessibleInterface *signal = face(&plot->signalChart());
    QCOMPARE(volts->role(), QAccessible::Chart);
    QCOMPARE(signal->role(), QAccessible::Chart);
    QCOMPARE(volts->text(QAccessible::Name), japanese() ? QStringLiteral("A/D チャンネルの電圧") : QStringLiteral("A/D channels in volts"));
    QCOMPARE(signal->text(QAccessible::Name), japanese() ? QStringLiteral("周波数とデューティ") : QStringLiteral("Frequency and duty"));
    const std::optional<StatusReading> reading = decodeStatus(QString::fromLatin1(Reply));
    QVERIFY(reading);
    form_->plotAndRecord().addReading(*reading);
    const QString described = volts->text(QAccessible::Description);
    // 1FF is 511, and 511 * 5 / 1023 = 2.4976, which rounds to 2.498. Dividing by 1024 would give
    // 2.495 and fail here. All four channels carry the same value.
    for (int k = 0; k < 4; ++k)
      QVERIFY2(described.contains(QStringLiteral("AD%1: 2.498").arg(k)), qPrintable(described));
    // The expected frequency comes from plotSample() itself, so this checks that the chart tells
    // the value with three decimals, not that the conversion is right.
    const QString kHz = QString::number(plotSample(0, *reading).kHz, 'f', 3);
    QVERIFY2(signal->text(QAccessible::Description).contains(kHz),
             qPrintable(signal->text(QAccessible::Description)));
  }
};

// Creates the QApplication before the test object and its window, then runs the slots.
QTEST_MAIN(AccessibilityTest)
#include "test_accessibility.moc"
