// How the boxes treat a text wider than themselves: the grey boxes that show the board's values
// draw it narrower so that no sign or digit is cut; the white boxes the user types into, and
// TX and RX, keep the designed font and scroll as a line edit does.

#include <QFontMetricsF>
#include <QTest>

#include "panel/ui/design.h"
#include "panel/ui/form1_controls.h"

namespace {

const design::ControlDesign &designOf(const QString &name) {
  for (const design::ControlDesign &control : design::controls())
    if (control.name() == name)
      return control;
  qFatal("no control %s in the design", qPrintable(name));
}

qreal advance(const QFont &font, const QString &text) { return QFontMetricsF(font).horizontalAdvance(text); }

// The face a box shows. Boxes lay their text out without shaping (a layout hint, not a different
// face), so the hint is left out when a box's font is compared with the design's.
QFont faceOf(QFont font) {
  font.setStyleStrategy(QFont::PreferDefault);
  return font;
}

} // namespace

class TestValueBoxes : public QObject {
  Q_OBJECT

  QWidget *window_ = nullptr;
  Form1Controls controls_;

  DesignBox *box(const QString &name) const { return window_->findChild<DesignBox *>(name); }

private slots:
  void initTestCase() {
    window_ = new QWidget;
    controls_ = buildForm1Controls(window_);
    window_->show();
  }
  void cleanupTestCase() { delete window_; }

  void tooWideTexts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("condensed");
    QTest::newRow("input hex") << "Text1(0)" << "A5A5" << true;
    QTest::newRow("output hex") << "Text1(1)" << "A5A5" << true;
    QTest::newRow("A/D raw") << "Text2(3)" << "-32768-32768" << true;
    QTest::newRow("volts") << "Text3(0)" << "-160.000" << true;
    QTest::newRow("capture A") << "Text10(0)" << "65535655" << true;
    QTest::newRow("frequency") << "Text11(0)" << "10000.000" << true;
    QTest::newRow("duty") << "Text11(1)" << "6553500.00" << true;
    QTest::newRow("LCD line of 16 full-width characters")
        << "Text4(0)" << QString::fromUtf8("ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰ") << false;
    QTest::newRow("LCD second line") << "Text4(1)" << QString(40, u'W') << false;
    QTest::newRow("date") << "Text5(0)" << "2006-09-22 and more" << false;
    QTest::newRow("time") << "Text5(1)" << "17:24:45.123456" << false;
    QTest::newRow("TCORB") << "Text9(0)" << "123456789" << false;
    QTest::newRow("TCORA") << "Text9(1)" << "&H123456789" << false;
    QTest::newRow("sample box") << "Text8" << "a sample of typed text" << false;
    QTest::newRow("TX") << "Text6" << QString(1024, u'*') << false;
    QTest::newRow("RX, a 1024-character reply") << "Text7" << QString(1024, u'x') << false;
  }

  void tooWideTexts() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, condensed);
    DesignBox *shown = box(name);
    QVERIFY(shown);
    const QFont designed = design::font(designOf(name).font);
    QVERIFY2(advance(designed, text) > shown->width(), "the text must be too wide for the box");
    QCOMPARE(design::showsBoardValue(designOf(name)), condensed);

    shown->setText(text);
    if (condensed) {
      QVERIFY2(shown->font().stretch() < 100 && shown->font().stretch() > 0, qPrintable(QString::number(shown->font().stretch())));
      QVERIFY(advance(shown->font(), text) < advance(designed, text));
      QCOMPARE(shown->font().family(), designed.family());
      QCOMPARE(shown->font().pointSizeF(), designed.pointSizeF());
    } else {
      QCOMPARE(faceOf(shown->font()), designed);
      // A typing box keeps the cursor where setText leaves it, at the end, so the end of what
      // was put there is in view; only the panel's own texts (showText) show their beginning.
      QCOMPARE(shown->cursorPosition(), text.size());
    }

    // A short text afterwards is drawn in the designed font again.
    shown->setText(QStringLiteral("1"));
    QCOMPARE(faceOf(shown->font()), designed);
  }

  // What the panel writes into a box shows from its beginning: a long RX message names the
  // port first, and that part must be in view, not the tail.
  void panelTextShowsItsBeginning() {
    const QString message = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3D4-if00-port0: "
                                           "another program holds the port (PID 1234, minicom)");
    showText(controls_.Text7, message);
    QCOMPARE(controls_.Text7->text(), message);
    QCOMPARE(controls_.Text7->cursorPosition(), 0);
  }

  // TX and RX are written every cycle with mostly the same text; whatever else changed the box
  // in between (typing, a message in RX) is still replaced by the next write.
  void repeatedWriteReplacesWhatChangedTheBox() {
    BoxWriter rx(controls_.Text7, nullptr);
    const QString reply = QStringLiteral(":R 05 A3 0010 0188 01FF 0200 FFFF 03FF 061222 172445\r");
    rx.show(reply);
    QCOMPARE(controls_.Text7->text(), reply);
    controls_.Text7->setText(QStringLiteral("typed"));
    rx.show(reply);
    QCOMPARE(controls_.Text7->text(), reply);
    showText(controls_.Text7, QStringLiteral("a message"));
    rx.show(reply);
    QCOMPARE(controls_.Text7->text(), reply);
    QCOMPARE(controls_.Text7->cursorPosition(), 0);
  }
};

QTEST_MAIN(TestValueBoxes)
#include "test_value_boxes.moc"
