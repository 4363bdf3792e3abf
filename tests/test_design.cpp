// The designed window: every control against the layout as drawn up (typed here on its own,
// so a slip in the design table shows), the colours as pixels, the Tab order and the captions.

#include "panel/ui/design.h"
#include "panel/ui/form1_controls.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QSet>
#include <QStyleOptionComboBox>
#include <QTest>
#include <cmath>

namespace {

// The geometry is relative to the parent's top-left corner, as QWidget::geometry() reports it, and
// the strings are UTF-8. controls_data() turns each row into one data row, so a control added to
// the window needs a row here or everyWidgetIsDesigned() fails.
struct Row {
  // Both the widget's object name and the test's data tag: controls() and
  // samePixelsUnderDarkPalette() look the widget up by the running tag, so it has to be unique and
  // spelt exactly as built.
  const char *name;
  const char *parent;
  int left, top, width, height;   // twips
  const char *text;
  // "clear" and "plain" both come out of expectedColour() as an invalid colour, meaning that no
  // fill of the control's own is expected.
  const char *colour;   // "face", "white", "clear", "plain", or "r,g,b"
  const char *face;     // "" the window's font, "P" ＭＳ Ｐゴシック, "G" ＭＳ ゴシック
  double points;        // 0 with the window's font
  // Compared for every row, also for those that use the window's font.
  bool bold;
  // Read back only from labels and line edits. Buttons, frames and the chooser count as
  // left-aligned in controls(), so their rows have to say "left".
  const char *align;    // "left", "centre", "right"
};

// clang-format off
const Row Rows[] = {
  {"Command2",  "Form1",  360,  720, 1095, 615, "スタート", "192,192,255", "P", 9.75, true,  "left"},
  {"Command3",  "Form1",  360, 2160, 1095, 615, "ストップ", "255,128,128", "P", 9.75, true,  "left"},
  {"Label9",    "Form1",  480, 4440, 1095, 255, "COMポート", "plain",      "P", 9.75, true,  "left"},
  {"Combo1",    "Form1",  480, 4800,  855, 300, "COM1",     "plain",       "",  0,    false, "left"},
  {"Label8",    "Form1",  480, 7080,  375, 255, "注、",     "plain",       "P", 9.75, false, "left"},
  {"Text8",     "Form1",  840, 7065,  855, 270, "",         "white",       "",  0,    false, "left"},
  {"Label7",    "Form1", 1800, 7080, 8895, 255,
     "の部分にはデータを入力できます。　P56・P57はI2Cと兼用です、I2Cを使うときはDipSWをOFFにしてください。",
                                                             "plain",       "P", 9.75, false, "left"},

  {"Frame1(1)", "Form1", 1920,  480, 3975,  975, "出力ポート（P１)", "255,224,192", "P", 11.25, true, "left"},
  {"Frame1(0)", "Form1", 1920, 1920, 3975,  975, "入力ポート（P5)",  "192,255,255", "P", 11.25, true, "left"},
  {"Frame2",    "Form1", 1920, 3360, 3975, 1815, "ADコンバータ",     "255,192,255", "P", 11.25, true, "left"},
  {"Frame3",    "Form1", 6480,  480, 3975, 1335, "16x2\u3000LCD表示", "192,192,255", "P", 11.25, true, "left"},
  {"Frame4",    "Form1", 6480, 2160, 3975,  855, "I2C(RTC)",         "192,255,192", "P", 11.25, true, "left"},
  {"Frame5",    "Form1", 6480, 3360, 3975, 1815, "PWM出力・キャプチャ入力", "255,255,192", "P", 9.75, true, "left"},
  {"Frame6",    "Form1",  480, 5520, 9975, 1215, "通信モニタ",       "224,224,224", "P", 11.25, true, "left"},

  {"Command1(15)", "Frame1(1)",  240, 480, 255, 255, "7", "face", "", 0, false, "left"},
  {"Command1(14)", "Frame1(1)",  600, 480, 255, 255, "6", "face", "", 0, false, "left"},
  {"Command1(13)", "Frame1(1)",  960, 480, 255, 255, "5", "face", "", 0, false, "left"},
  {"Command1(12)", "Frame1(1)", 1320, 480, 255, 255, "4", "face", "", 0, false, "left"},
  {"Command1(11)", "Frame1(1)", 1680, 480, 255, 255, "3", "face", "", 0, false, "left"},
  {"Command1(10)", "Frame1(1)", 2040, 480, 255, 255, "2", "face", "", 0, false, "left"},
  {"Command1(9)",  "Frame1(1)", 2400, 480, 255, 255, "1", "face", "", 0, false, "left"},
  {"Command1(8)",  "Frame1(1)", 2760, 480, 255, 255, "0", "face", "", 0, false, "left"},
  {"Label1(1)",    "Frame1(1)", 3360, 240, 375, 255, "HEX", "clear", "P", 8.25, false, "left"},
  {"Text1(1)",     "Frame1(1)", 3360, 480, 375, 270, "", "224,224,224", "P", 9.75, false, "centre"},

  {"Command1(7)",  "Frame1(0)",  240, 480, 255, 255, "7", "face", "", 0, false, "left"},
  {"Command1(6)",  "Frame1(0)",  600, 480, 255, 255, "6", "face", "", 0, false, "left"},
  {"Command1(5)",  "Frame1(0)",  960, 480, 255, 255, "5", "face", "", 0, false, "left"},
  {"Command1(4)",  "Frame1(0)", 1320, 480, 255, 255, "4", "face", "", 0, false, "left"},
  {"Command1(3)",  "Frame1(0)", 1680, 480, 255, 255, "3", "face", "", 0, false, "left"},
  {"Command1(2)",  "Frame1(0)", 2040, 480, 255, 255, "2", "face", "", 0, false, "left"},
  {"Command1(1)",  "Frame1(0)", 2400, 480, 255, 255, "1", "face", "", 0, false, "left"},
  {"Command1(0)",  "Frame1(0)", 2760, 480, 255, 255, "0", "face", "", 0, false, "left"},
  {"Label1(0)",    "Frame1(0)", 3360, 240, 375, 255, "HEX", "clear", "P", 8.25, false, "left"},
  {"Text1(0)",     "Frame1(0)", 3360, 480, 375, 270, "", "face", "P", 9.75, false, "centre"},

  {"Label2",    "Frame2",  240,  720, 495, 255, "ＡＤ値", "clear", "", 0, false, "left"},
  {"Label3",    "Frame2",  240, 1200, 615, 375, "電圧V",  "clear", "", 0, false, "left"},
  {"Label4(3)", "Frame2", 1080,  480, 375, 255, "AD3",    "clear", "", 0, false, "left"},
  {"Label4(2)", "Frame2", 1800,  480, 375, 255, "AD2",    "clear", "", 0, false, "left"},
  {"Label4(1)", "Frame2", 2520,  480, 375, 255, "AD1",    "clear", "", 0, false, "left"},
  {"Label4(0)", "Frame2", 3240,  480, 375, 255, "AD0",    "clear", "", 0, false, "left"},
  {"Text2(3)",  "Frame2",  960,  720, 615, 270, "", "face", "G", 9.75, false, "right"},
  {"Text2(2)",  "Frame2", 1680,  720, 615, 270, "", "face", "G", 9.75, false, "right"},
  {"Text2(1)",  "Frame2", 2400,  720, 615, 270, "", "face", "G", 9.75, false, "right"},
  {"Text2(0)",  "Frame2", 3120,  720, 615, 270, "", "face", "G", 9.75, false, "right"},
  {"Text3(3)",  "Frame2",  960, 1200, 615, 270, "", "face", "P", 9.75, false, "right"},
  {"Text3(2)",  "Frame2", 1680, 1200, 615, 270, "", "face", "P", 9.75, false, "right"},
  {"Text3(1)",  "Frame2", 2400, 1200, 615, 270, "", "face", "P", 9.75, false, "right"},
  {"Text3(0)",  "Frame2", 3120, 1200, 615, 270, "", "face", "P", 9.75, false, "right"},

  {"Command5",  "Frame3",  240, 600,  495, 255, "表示", "plain", "", 0, false, "left"},
  {"Text4(0)",  "Frame3",  960, 360, 2655, 375, "KQ/5172-LNK", "white", "G", 12, false, "left"},
  {"Text4(1)",  "Frame3",  960, 720, 2655, 375, "  ﾓﾆｭﾗﾍﾞｼｸ N.Umo", "white", "G", 12, false, "left"},

  {"Command4",  "Frame4",  240, 360,  495, 255, "SET", "plain", "", 0, false, "left"},
  {"Text5(0)",  "Frame4",  960, 360, 1455, 330, "2006-09-22", "white", "G", 11.25, false, "centre"},
  {"Text5(1)",  "Frame4", 2520, 360, 1095, 330, "17:24:45",   "white", "G", 11.25, false, "centre"},

  {"Label14",   "Frame5",  240,  360, 1095, 255, "PWM TCORB", "255,255,192", "", 0, false, "left"},
  {"Text9(0)",  "Frame5", 1440,  360,  495, 270, "255", "white", "G", 9.75, false, "right"},
  {"Label15",   "Frame5", 2160,  360,  855, 255, ">  TCORA",  "255,255,192", "", 0, false, "left"},
  {"Text9(1)",  "Frame5", 3120,  360,  495, 270, "127", "white", "G", 9.75, false, "right"},
  {"Label12",   "Frame5",  240,  840,  855, 255, "ｷｬﾌﾟﾁｬA",   "255,255,192", "", 0, false, "left"},
  {"Text10(0)", "Frame5", 1200,  840,  735, 270, "", "face", "G", 9.75, false, "right"},
  {"Label13",   "Frame5", 2160,  840,  735, 255, "ｷｬﾌﾟﾁｬB",   "255,255,192", "", 0, false, "left"},
  {"Text10(1)", "Frame5", 2880,  840,  735, 270, "", "face", "G", 9.75, false, "right"},
  {"Label10",   "Frame5",  240, 1320,  975, 255, "周波数KHz", "clear", "", 0, false, "left"},
  {"Text11(0)", "Frame5", 1200, 1320,  735, 270, "", "face", "G", 9.75, false, "right"},
  {"Label11",   "Frame5", 2280, 1320,  495, 255, "Duty%",     "clear", "", 0, false, "left"},
  {"Text11(1)", "Frame5", 2880, 1320,  735, 270, "", "face", "G", 9.75, false, "right"},

  {"Label5",    "Frame6",  240, 360,  375, 255, "TX:", "clear", "P", 9.75, true,  "left"},
  {"Text6",     "Frame6",  720, 360, 8895, 375, "",    "face",  "G", 9.75, false, "left"},
  {"Label6",    "Frame6",  240, 720,  375, 255, "RX:", "clear", "P", 9.75, true,  "left"},
  {"Text7",     "Frame6",  720, 720, 8895, 375, "",    "face",  "G", 9.75, false, "left"},
};

// The expected Tab order, 44 stops starting at Command1(0). designName() also uses it as the list
// of names that can own the focus, so a new focusable control belongs here as well as in Rows.
// Positions count from 1 in the builder's messages: Text6 is 31st and Text7 32nd.
const char *const TabOrder[] = {
  "Command1(0)", "Command1(1)", "Command1(2)", "Command1(3)", "Command1(4)", "Command1(5)",
  "Command1(6)", "Command1(7)", "Text1(0)", "Text1(1)", "Command1(8)", "Command1(9)",
  "Command1(10)", "Command1(11)", "Command1(12)", "Command1(13)", "Command1(14)", "Command1(15)",
  "Text2(0)", "Text2(1)", "Text2(2)", "Text2(3)", "Text3(0)", "Text3(1)", "Text3(2)", "Text3(3)",
  "Text4(0)", "Text4(1)", "Text5(0)", "Text5(1)", "Text6", "Text7", "Command2", "Command3",
  "Text8", "Combo1", "Text9(0)", "Text10(0)", "Text10(1)", "Text11(0)", "Text11(1)",
  "Command4", "Command5", "Text9(1)",
};
// clang-format on

constexpr int px(int twips) { return twips / 15; }

// Turns a Row's colour word into a QColor. An invalid result is a meaningful answer here: callers
// test isValid() to tell "has its own fill" from "has none".
QColor expectedColour(const QString &colour) {
  if (colour == QLatin1String("face"))
    return design::buttonFace();
  if (colour == QLatin1String("white"))
    return Qt::white;
  const QStringList parts = colour.split(QLatin1Char(','));
  // "255,224,192" splits into three parts and goes on to become a colour, while "clear" and
  // "plain" stay in one part and end here.
  if (parts.size() != 3)
    return {};
  return QColor(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
}

// Reads the visible text through whichever widget class matches, since QWidget has no common
// accessor for it. For a frame that is the title, for the chooser the current text rather than its
// list.
QString shownText(const QWidget *widget) {
  if (auto *button = qobject_cast<const QPushButton *>(widget))
    return button->text();
  if (auto *label = qobject_cast<const QLabel *>(widget))
    return label->text();
  if (auto *box = qobject_cast<const QLineEdit *>(widget))
    return box->text();
  if (auto *combo = qobject_cast<const QComboBox *>(widget))
    return combo->currentText();
  if (auto *frame = qobject_cast<const QGroupBox *>(widget))
    return frame->title();
  return {};
}

// Width in whole pixels that the text needs in the widget's own font. Rounding up matters: an
// advance of 40.2 px needs 41, and rounding down would let a clipped last glyph pass as fitting.
int advance(const QWidget *widget, const QString &text) {
  return static_cast<int>(std::ceil(QFontMetricsF(widget->font()).horizontalAdvance(text)));
}

// Relative luminance as WCAG defines it, from 0 for black to 1 for white; the three weights add up
// to 1.
double luminance(QRgb rgb) {
  // Undoes the sRGB curve for one channel, so that the weighted sum is taken over linear light:
  // 128 becomes about 0.216, not 0.5.
  auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

// A dark desktop theme, as Qt's GTK theme gives it with Adwaita:dark: light text on dark grey.
QPalette darkPalette() {
  // The constructor derives a full palette from a button and a window colour; the roles set below
  // then override what it derived.
  QPalette dark(QColor(53, 53, 53), QColor(53, 53, 53));
  // Both groups get the same colours, so the text is light whether a window counts as active or
  // not. The pictures are taken of windows that are never shown.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    dark.setColor(group, QPalette::WindowText, Qt::white);
    dark.setColor(group, QPalette::ButtonText, Qt::white);
    dark.setColor(group, QPalette::Text, Qt::white);
    dark.setColor(group, QPalette::Base, QColor(42, 42, 42));
    dark.setColor(group, QPalette::AlternateBase, QColor(66, 66, 66));
    dark.setColor(group, QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(group, QPalette::HighlightedText, Qt::black);
    dark.setColor(group, QPalette::Light, QColor(90, 90, 90));
    dark.setColor(group, QPalette::Midlight, QColor(70, 70, 70));
    dark.setColor(group, QPalette::Mid, QColor(40, 40, 40));
    dark.setColor(group, QPalette::Dark, QColor(25, 25, 25));
    dark.setColor(group, QPalette::Shadow, Qt::black);
  }
  // The disabled group is set apart from the other two because fillValues() disables Command5, and
  // its caption is compared between the pictures too.
  dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
  dark.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
  dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
  return dark;
}

// WCAG contrast ratio, from 1 for equal colours to 21 for black on white: (1 + 0.05) / (0 + 0.05).
// Taking the larger luminance as the numerator makes the order of the arguments irrelevant.
double contrast(QRgb a, QRgb b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// The tests share one window, built in initTestCase(), and Qt Test runs the slots in the order
// they are declared. A test that changes text, focus or the active window therefore puts it back,
// or the later test sets what it needs first, as pixels() does with the bit colours.
class TestDesign : public QObject {
  Q_OBJECT

  QWidget *form_ = nullptr;
  // Pointers to widgets owned by form_; they dangle once cleanupTestCase() has deleted it.
  Form1Controls controls_;

  // The search goes through all levels, so a control inside a frame is found by its name alone. It
  // covers descendants only: asking for "Form1" does not give form_ itself, and an unknown name
  // gives null.
  QWidget *control(const QString &name) const { return form_->findChild<QWidget *>(name); }

  QRgb pixel(const QWidget *widget, QPoint at) const {
    return form_->grab().toImage().pixel(widget->mapTo(form_, at));
  }

  // The design control a widget belongs to (the port chooser's own edit box is the chooser).
  QString designName(QWidget *widget) const {
    // Built on the first call and kept, since focusChain() asks once for every Tab press.
    static const QSet<QString> names = [] {
      QSet<QString> all;
      for (const char *name : TabOrder)
        all.insert(QString::fromUtf8(name));
      return all;
    }();
    // Climbs from the focused widget towards the window until a name from TabOrder turns up. With
    // the focus in the chooser's inner line edit, the first step finds no such name and the second
    // finds Combo1.
    for (; widget && widget != form_; widget = widget->parentWidget())
      if (names.contains(widget->objectName()))
        return widget->objectName();
    // A visible marker instead of an empty string, so that a failed comparison of the focus order
    // shows where the focus left the design.
    return QStringLiteral("<none>");
  }

  // Bit k of the output goes to Command1[8 + k], bit k of the input to Command1[k]. With output
  // 0x05 and input 0x82, buttons 8 and 10 turn red, 1 and 7 turn blue, and the other twelve go
  // back to the button face.
  void showBits(int output, int input) {
    for (int k = 0; k < 8; ++k) {
      controls_.Command1[8 + k]->setColour((output >> k) & 1 ? design::LightRed : design::buttonFace());
      controls_.Command1[k]->setColour((input >> k) & 1 ? design::LightBlue : design::buttonFace());
    }
  }

  // The window built once under the application's light palette and once under a dark one,
  // each filled with the same values, as pictures (not shown, so no focus ring or cursor).
  QImage lightPicture_, darkPicture_;
  // Kept alive after its picture is taken, because samePixelsUnderDarkPalette() reads each
  // control's rectangle from it. It has no parent, so cleanupTestCase() deletes it.
  QWidget *lightForm_ = nullptr;

  // Puts the same content into both windows, so that the palette is the only thing left that can
  // make the pictures differ. Boxes that start empty are filled so that their text colour is
  // compared and not just their background.
  static void fillValues(const Form1Controls &c) {
    for (QLineEdit *box : c.Text1)
      box->setText(QStringLiteral("A5"));
    for (QLineEdit *box : c.Text2)
      box->setText(QStringLiteral("1023"));
    for (QLineEdit *box : c.Text3)
      box->setText(QStringLiteral("4.995"));
    c.Text6->setText(QStringLiteral("*R\r"));
    c.Text7->setText(QStringLiteral(":R 05 A3 0110 2201 0511 0512 0000 1023 061222 130405\r"));
    c.Text8->setText(QStringLiteral("abc"));
    c.Command5->setEnabled(false);   // disabled text is fixed too
    // Alternate output bits are set, so the captions on both the red and the plain face are part
    // of the picture.
    for (int k = 0; k < 8; ++k)
      c.Command1[8 + k]->setColour(k % 2 ? design::LightRed : design::buttonFace());
  }

  // Takes both pictures once for all the rows that compare them. Each test that uses them calls
  // this first, so any of them can be run on its own.
  void pictureUnderBothPalettes() {
    // The light picture doubles as the "already done" flag.
    if (!lightPicture_.isNull())
      return;
    // The palette belongs to the whole application and reaches form_ too, so it is saved here and
    // restored at the end; otherwise the tests that follow would run under the dark one.
    const QPalette desktop = QApplication::palette();
    lightForm_ = new QWidget;
    fillValues(buildForm1Controls(lightForm_));
    lightPicture_ = lightForm_->grab().toImage();
    QApplication::setPalette(darkPalette());
    // Built after the switch to the dark palette and grabbed before the switch back, because an
    // application palette change also reaches widgets that already exist. Only its picture is
    // needed later, so it can live on the stack.
    QWidget dark;
    fillValues(buildForm1Controls(&dark));
    darkPicture_ = dark.grab().toImage();
    QApplication::setPalette(desktop);
  }

private slots:
  // Runs once before the other tests. The font substitutes go in before any widget is built, since
  // the controls are sized and checked with the faces they resolve to.
  void initTestCase() {
    design::installFontSubstitutes();
    form_ = new QWidget;
    controls_ = buildForm1Controls(form_);
    form_->show();
    // Without an active window QApplication::focusWidget() is null, and the focus and keyboard
    // tests would have nothing to work on.
    QVERIFY(QTest::qWaitForWindowActive(form_));
  }

  // Deleting each window deletes its controls as well. If no test took the pictures, lightForm_ is
  // still null and the delete does nothing.
  void cleanupTestCase() {
    delete form_;
    delete lightForm_;
  }

  void window() {
    QCOMPARE(form_->objectName(), QStringLiteral("Form1"));
    QCOMPARE(form_->windowTitle(), QStringLiteral("KQ/5172-LNK demo"));
    QCOMPARE(form_->size(), QSize(730, 515));   // 10950 x 7725 twips
    // Equal limits mean that the user cannot resize the window, which the fixed positions of the
    // controls rely on.
    QCOMPARE(form_->minimumSize(), form_->maximumSize());
    // The point (2, 2) lies on bare background: the controls nearest the edges start 24 px from
    // the left and 32 px from the top.
    QCOMPARE(QColor(form_->grab().toImage().pixel(2, 2)), design::buttonFace());
    // The font of every control that names none.
    QCOMPARE(QFontInfo(form_->font()).family(), QStringLiteral("IPAPGothic"));
    // This is the reference for every row with an empty face, as controls() compares those fonts
    // with the window's own.
    QCOMPARE(form_->font().pointSizeF(), 9.0);
    QVERIFY(!form_->font().bold());
  }

  // Also supplies the rows of samePixelsUnderDarkPalette(), which uses only the tags.
  void controls_data() {
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("place");   // px
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("face");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("align");
    // Twips become pixels here at 15 to the pixel, so Command2 at 360, 720 with size 1095 x 615 is
    // expected at 24, 48 with size 73 x 41.
    for (const Row &row : Rows)
      QTest::newRow(row.name) << QString::fromUtf8(row.parent)
                              << QRect(px(row.left), px(row.top), px(row.width), px(row.height))
                              << QString::fromUtf8(row.text) << QString::fromUtf8(row.colour)
                              << QString::fromUtf8(row.face) << row.points << row.bold
                              << QString::fromUtf8(row.align);
  }

  // Checks one control in turn for its parent, place, text, colour, font, alignment and accessible
  // name. The first check that fails ends the row, so a wrong place hides whatever follows it.
  void controls() {
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QFETCH(QString, colour);
    QFETCH(QString, face);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(QString, align);

    QWidget *widget = control(QString::fromUtf8(QTest::currentDataTag()));
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parent);

    // Place. A label or the chooser may run wider than drawn, only where the installed face
    // needs the room for the text, and only into free space.
    const QRect geometry = widget->geometry();
    // The top-left corner and the height allow no tolerance; only the width may differ from the
    // drawing.
    QCOMPARE(geometry.topLeft(), place.topLeft());
    QCOMPARE(geometry.height(), place.height());
    if (geometry.width() != place.width()) {
      QVERIFY2(geometry.width() > place.width(), "narrower than designed");
      auto *label = qobject_cast<QLabel *>(widget);
      QVERIFY2(label || qobject_cast<QComboBox *>(widget), "only labels and the chooser may grow");
      // A grown label has to be exactly as wide as its text, so it cannot claim spare room. The
      // chooser also needs space for its frame and arrow, so no exact width is asked of it.
      if (label)
        QCOMPARE(geometry.width(), advance(label, label->text()));
      // QRect::right() is the last pixel inside the rectangle, so it may be at most the parent's
      // width less one.
      QVERIFY(geometry.right() < widget->parentWidget()->width());
      // The strip gained beyond the drawn width. Label9 is drawn at x = 32, 73 px wide, so its
      // last pixel is 104; grown to 80 px, the strip is the 7 px from 105 on. Testing only this
      // strip leaves overlaps in the drawn layout itself out of the question.
      const QRect grown(place.right() + 1, place.top(), geometry.width() - place.width(), place.height());
      // Only direct children of the same parent are compared, since their geometries share one
      // coordinate system.
      for (QWidget *sibling : widget->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (sibling != widget)
          QVERIFY2(!sibling->geometry().intersects(grown), qPrintable(sibling->objectName()));
    }

    QCOMPARE(shownText(widget), text);

    // Colour as the widget is told to show it (the pixels are checked below).
    const QColor expected = expectedColour(colour);
    // ColourButton has to be tried before QPushButton, because it is one as well and would
    // otherwise be taken for a plain button. The chooser matches none of the branches, so its
    // colour is not compared.
    if (auto *coloured = qobject_cast<ColourButton *>(widget)) {
      QCOMPARE(coloured->colour(), expected);
    } else if (qobject_cast<QPushButton *>(widget)) {
      QVERIFY(!expected.isValid());   // a plain button keeps the style's own face
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
      // A "clear" label must not paint a background, so that the frame's colour shows through; one
      // with a colour must fill itself.
      QCOMPARE(label->autoFillBackground(), expected.isValid());
      if (expected.isValid())
        QCOMPARE(label->palette().color(QPalette::Window), expected);
    } else if (auto *box = qobject_cast<QLineEdit *>(widget)) {
      // A line edit paints from one group or the other as its window gains and loses activation,
      // so both have to hold the designed colour.
      QCOMPARE(box->palette().color(QPalette::Active, QPalette::Base), expected);
      QCOMPARE(box->palette().color(QPalette::Inactive, QPalette::Base), expected);
    } else if (auto *frame = qobject_cast<DesignFrame *>(widget)) {
      QCOMPARE(frame->fillColour(), expected);
    }

    const QFont font = widget->font();
    // QFont holds the family that was asked for, QFontInfo the one really used. Only the second
    // shows that the substitution took effect.
    const QFontInfo resolved(font);
    if (face.isEmpty()) {
      QCOMPARE(resolved.family(), QFontInfo(form_->font()).family());
      QCOMPARE(font.pointSizeF(), form_->font().pointSizeF());
    } else {
      QCOMPARE(resolved.family(), face == QLatin1String("P") ? QStringLiteral("IPAPGothic") : QStringLiteral("IPAGothic"));
      QCOMPARE(font.pointSizeF(), points);
    }
    QCOMPARE(font.bold(), bold);

    // The default for widgets without an alignment of their own to read. The mask below drops the
    // vertical part, which the design rows do not describe.
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (auto *box = qobject_cast<QLineEdit *>(widget))
      horizontal = box->alignment() & Qt::AlignHorizontal_Mask;
    else if (auto *label = qobject_cast<QLabel *>(widget))
      horizontal = label->alignment() & Qt::AlignHorizontal_Mask;
    const Qt::Alignment wanted = align == QLatin1String("centre")  ? Qt::AlignHCenter
                                 : align == QLatin1String("right") ? Qt::AlignRight
                                                                   : Qt::AlignLeft;
    QCOMPARE(horizontal, wanted);

    QVERIFY2(!widget->accessibleName().isEmpty(), "no accessible name");
  }

  void accessibleNames() {
    QCOMPARE(control("Command2")->accessibleName(), QStringLiteral("スタート"));
    QCOMPARE(control("Text6")->accessibleName(), QStringLiteral("TX:"));
    QCOMPARE(control("Text7")->accessibleName(), QStringLiteral("RX:"));
    // Box k must name its own channel, so Text2(2) has to mention "AD2"; swapped names would fail.
    for (int k = 0; k < 4; ++k)
      QVERIFY(control(QStringLiteral("Text2(%1)").arg(k))->accessibleName().contains(QStringLiteral("AD%1").arg(k)));
    QVERIFY(control("Text9(1)")->accessibleName().contains(QStringLiteral("TCORA")));
    QVERIFY(control("Combo1")->accessibleName().contains(QStringLiteral("COM")));
    // Bit buttons are told apart by more than their one-digit captions.
    QSet<QString> bitNames;
    for (QPushButton *button : controls_.Command1)
      bitNames.insert(button->accessibleName());
    // The set drops duplicates, so it holds 16 names only if no two bit buttons share one.
    QCOMPARE(bitNames.size(), 16);
  }

  // Compares the names both ways: a widget that is built but not in Rows fails, and so does a row
  // for which nothing was built.
  void everyWidgetIsDesigned() {
    QSet<QString> designed;
    for (const Row &row : Rows)
      designed.insert(QString::fromUtf8(row.name));
    QSet<QString> built;
    // The window and its seven frames, each searched one level deep. That keeps the chooser's
    // inner line edit out of the set. A new container has to be added to this list, or its
    // children are missed.
    for (const char *container : {"Form1", "Frame1(0)", "Frame1(1)", "Frame2", "Frame3", "Frame4", "Frame5", "Frame6"}) {
      // control() searches below form_ and cannot return form_ itself, so the window is handled
      // apart.
      QWidget *parent = container == std::string_view("Form1") ? form_ : control(QString::fromUtf8(container));
      QVERIFY(parent);
      for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        built.insert(child->objectName());
    }
    QCOMPARE(built, designed);
  }

  // Guards the link from struct member to widget, which the tests by name cannot see. Command1 is
  // checked in full because its index carries the bit number; the other arrays are checked at one
  // index each.
  void structMembersAreTheNamedControls() {
    for (int i = 0; i < 16; ++i)
      QCOMPARE(controls_.Command1[i]->objectName(), QStringLiteral("Command1(%1)").arg(i));
    QCOMPARE(controls_.Command2->objectName(), QStringLiteral("Command2"));
    QCOMPARE(controls_.Command3->objectName(), QStringLiteral("Command3"));
    QCOMPARE(controls_.Command4->objectName(), QStringLiteral("Command4"));
    QCOMPARE(controls_.Command5->objectName(), QStringLiteral("Command5"));
    QCOMPARE(controls_.Text1[1]->objectName(), QStringLiteral("Text1(1)"));
    QCOMPARE(controls_.Text2[3]->objectName(), QStringLiteral("Text2(3)"));
    QCOMPARE(controls_.Text3[0]->objectName(), QStringLiteral("Text3(0)"));
    QCOMPARE(controls_.Text4[1]->objectName(), QStringLiteral("Text4(1)"));
    QCOMPARE(controls_.Text5[0]->objectName(), QStringLiteral("Text5(0)"));
    QCOMPARE(controls_.Text6->objectName(), QStringLiteral("Text6"));
    QCOMPARE(controls_.Text7->objectName(), QStringLiteral("Text7"));
    QCOMPARE(controls_.Text8->objectName(), QStringLiteral("Text8"));
    QCOMPARE(controls_.Text9[0]->objectName(), QStringLiteral("Text9(0)"));
    QCOMPARE(controls_.Text10[1]->objectName(), QStringLiteral("Text10(1)"));
    QCOMPARE(controls_.Text11[1]->objectName(), QStringLiteral("Text11(1)"));
    QCOMPARE(controls_.Combo1->objectName(), QStringLiteral("Combo1"));
    QCOMPARE(controls_.Frame1[1]->objectName(), QStringLiteral("Frame1(1)"));
    QCOMPARE(controls_.Frame6->objectName(), QStringLiteral("Frame6"));
  }

  // The builder refuses a table that does not fill Form1Controls exactly once each, and says
  // where; the program stops with that message at start-up in every build.
  void doctoredTablesAreRefused_data() {
    // A verb and the control it applies to, carried out on a copy of the table in
    // doctoredTablesAreRefused().
    QTest::addColumn<QString>("doctor");
    // A part of the message is enough, so the wording around it may change.
    QTest::addColumn<QString>("problem");
    QTest::newRow("a row no member claims") << "unclaim Text7" << "no member of Form1Controls claims it";
    // A missing row has no name of its own to report, so the message points to the member before
    // the gap.
    QTest::newRow("a member no row fills") << "drop Text7" << "no row fills (the one after Text6)";
    QTest::newRow("a member filled twice") << "twice Text6" << "design Text6: filled twice";
    QTest::newRow("a control its member cannot hold") << "label Command4" << "design Command4: filled twice, or not the kind";
    QTest::newRow("a container not built") << "frame-last" << "its container Frame1(1) comes later";
    // Setting Text6's rank to 0 takes it out of the order. Its place, 31, is then empty, and the
    // next rank found is Text7's 32.
    QTest::newRow("a gap in the focus order") << "unfocus Text6" << "focus rank 32 where 31 belongs";
  }

  void doctoredTablesAreRefused() {
    QFETCH(QString, doctor);
    QFETCH(QString, problem);
    // A copy, so the real table stays whole for the other tests.
    std::vector<design::ControlDesign> rows(design::controls().begin(), design::controls().end());
    const QString verb = doctor.section(u' ', 0, 0);
    const QString name = doctor.section(u' ', 1, 1);
    // "frame-last" carries no name, so the search ends at rows.end(); its branch works with fixed
    // positions and does not use the iterator.
    const auto named = std::find_if(rows.begin(), rows.end(), [&](const auto &r) { return r.name() == name; });
    // Each branch breaks one rule and leaves the rest of the table alone. For "frame-last", the
    // rotation moves row 7 to index 14 and shifts rows 8 to 14 down by one, so the frame comes
    // after a button that has to sit in it. The indexes depend on the order of the design table.
    if (verb == "unclaim")
      named->slot = design::Slot{};
    else if (verb == "drop")
      rows.erase(named);
    else if (verb == "twice")
      rows.push_back(*named);
    else if (verb == "label")
      named->kind = design::Kind::Label;
    else if (verb == "unfocus")
      named->focus = 0;
    else if (verb == "frame-last")
      std::rotate(rows.begin() + 7, rows.begin() + 8, rows.begin() + 15);   // Frame1(1) after its bit 7

    QWidget form;
    Form1Controls built;
    // This overload hands the problem back as text, which is what lets the test look at it; an
    // empty string means that the table was accepted.
    const QString said = buildForm1Controls(&form, rows, built);
    QVERIFY2(said.contains(problem), qPrintable(said));
  }

  // The counterpart to the doctored tables: the same check has to accept the real one, or their
  // refusals would prove nothing.
  void theDesignAsItStandsIsWhole() {
    QWidget form;
    Form1Controls built;
    QCOMPARE(buildForm1Controls(&form, design::controls(), built), QString());
  }

  void portChooser() {
    QComboBox *combo = controls_.Combo1;
    QVERIFY(combo->isEditable());
    QCOMPARE(combo->currentText(), QStringLiteral("COM1"));
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
      items << combo->itemText(i);
    // The order counts, not just the contents: "COM1" stands last in the list although it is the
    // text shown at the start.
    QCOMPARE(items, QStringList({"COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9", "COM10", "COM2", "COM1"}));

    // What is typed stands as typed: "COM1" is not completed to "COM10", and Enter adds nothing.
    combo->lineEdit()->setFocus(Qt::TabFocusReason);
    // Keys sent to a box without the focus would not show what a user's typing does, so this is
    // settled first.
    QVERIFY(combo->lineEdit()->hasFocus());
    combo->lineEdit()->clear();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("COM1"));
    QCOMPARE(combo->currentText(), QStringLiteral("COM1"));
    combo->lineEdit()->clear();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("ttyS2"));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    QCOMPARE(combo->currentText(), QStringLiteral("ttyS2"));
    // An editable QComboBox adds the typed text to its list on Enter by default; ten items means
    // that this is turned off.
    QCOMPARE(combo->count(), 10);
    // Puts back the designed text and takes the focus out of the chooser, since the later tests
    // use the same window.
    combo->setEditText(QStringLiteral("COM1"));
    controls_.Command1[0]->setFocus(Qt::OtherFocusReason);
  }

  void pixels_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("colour");
    // Frames, at the empty spot nearest their centre.
    QTest::newRow("Frame1(1)") << "Frame1(1)" << QColor(255, 224, 192);
    QTest::newRow("Frame1(0)") << "Frame1(0)" << QColor(192, 255, 255);
    QTest::newRow("Frame2") << "Frame2" << QColor(255, 192, 255);
    QTest::newRow("Frame3") << "Frame3" << QColor(192, 192, 255);
    QTest::newRow("Frame4") << "Frame4" << QColor(192, 255, 192);
    QTest::newRow("Frame5") << "Frame5" << QColor(255, 255, 192);
    QTest::newRow("Frame6") << "Frame6" << QColor(224, 224, 224);
    // Buttons, beside their captions. Output 05 and input 82 are shown.
    QTest::newRow("Start") << "Command2" << QColor(192, 192, 255);
    QTest::newRow("Stop") << "Command3" << QColor(255, 128, 128);
    for (int k = 0; k < 8; ++k) {
      // The same two values that pixels() passes to showBits(); change them together. 0x05 sets
      // output bits 0 and 2, 0x82 sets input bits 1 and 7.
      const bool out = (0x05 >> k) & 1, in = (0x82 >> k) & 1;
      QTest::addRow("output bit %d", k) << QStringLiteral("Command1(%1)").arg(8 + k)
                                        << (out ? QColor(255, 128, 128) : design::buttonFace());
      QTest::addRow("input bit %d", k) << QStringLiteral("Command1(%1)").arg(k)
                                       << (in ? QColor(192, 192, 255) : design::buttonFace());
    }
    // Grey boxes and white boxes.
    QTest::newRow("Text1(1)") << "Text1(1)" << QColor(224, 224, 224);
    QTest::newRow("Text1(0)") << "Text1(0)" << design::buttonFace();
    QTest::newRow("Text6") << "Text6" << design::buttonFace();
    QTest::newRow("Text9(0)") << "Text9(0)" << QColor(Qt::white);
    QTest::newRow("Text8") << "Text8" << QColor(Qt::white);
    QTest::newRow("Label14") << "Label14" << QColor(255, 255, 192);
  }

  // Picks spots that should show bare background, then compares them in a picture of the whole
  // window. This catches a colour that is set on the widget but painted over or not painted at
  // all.
  void pixels() {
    QFETCH(QString, name);
    QFETCH(QColor, colour);
    // Set again for every row, so the result does not depend on the bits an earlier test left
    // behind.
    showBits(0x05, 0x82);
    QWidget *widget = control(name);
    QVERIFY(widget);

    QList<QPoint> spots;
    if (qobject_cast<QGroupBox *>(widget)) {
      // The empty spot nearest the centre, clear of every child by 3 px and below the caption.
      const QRect inside = widget->rect().adjusted(4, widget->fontMetrics().height() + 2, -4, -4);
      const QPoint centre = widget->rect().center();
      // The 3 px around each child keep its border from being taken for the frame's fill.
      auto clear = [&](QPoint p) {
        if (!inside.contains(p))
          return false;
        for (QWidget *child : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
          if (child->geometry().adjusted(-3, -3, 3, 3).contains(p))
            return false;
        return true;
      };
      // Starts at the centre (r = 0) and moves outwards, trying the pixels from -r to r in the
      // rows r above and r below it. The first clear one ends all three loops: the break leaves
      // the innermost, the isEmpty() tests the other two.
      for (int r = 0; spots.isEmpty() && r < widget->width(); ++r)
        for (int dx = -r; dx <= r && spots.isEmpty(); ++dx)
          for (int dy : {-r, r})
            if (clear(centre + QPoint(dx, dy))) {
              spots << centre + QPoint(dx, dy);
              break;
            }
      // A frame so full that no spot is clear has to fail here, or the comparison below would loop
      // over nothing and pass.
      QVERIFY(!spots.isEmpty());
    } else if (qobject_cast<QLabel *>(widget)) {
      // The text is left-aligned, so the bottom right corner is the likeliest place for bare
      // background.
      spots << QPoint(widget->width() - 2, widget->height() - 2);
    } else {
      // Inside the edge, away from the caption or text.
      spots << QPoint(3, 3) << QPoint(widget->width() - 4, widget->height() - 4);
      // Halfway down the left edge is free as well: the line edits in the data are empty, centred
      // or right-aligned.
      if (qobject_cast<QLineEdit *>(widget))
        spots << QPoint(4, widget->height() / 2);
    }
    // The window is grabbed, not the control, so that whatever shows through from behind counts as
    // well. The spots are therefore mapped to window coordinates.
    const QImage image = form_->grab().toImage();
    for (QPoint spot : spots)
      QCOMPARE(QColor(image.pixel(widget->mapTo(form_, spot))), colour);
  }

  // Every control looks the same under a dark desktop theme as under a light one: the design
  // fixes its backgrounds, so the text on them is fixed as well.
  void samePixelsUnderDarkPalette_data() { controls_data(); }

  void samePixelsUnderDarkPalette() {
    pictureUnderBothPalettes();
    QCOMPARE(darkPicture_.size(), lightPicture_.size());
    // The dark window is gone by now. The rectangle from the light one serves both pictures, as
    // both come from the same builder.
    QWidget *widget = lightForm_->findChild<QWidget *>(QString::fromUtf8(QTest::currentDataTag()));
    QVERIFY(widget);
    const QRect area(widget->mapTo(lightForm_, QPoint(0, 0)), widget->size());
    // Counts every differing pixel but keeps the place of the first only: differing++ == 0 holds
    // just once. The scan runs row by row, so that is the topmost one, and the leftmost in its
    // row.
    int differing = 0;
    QPoint first;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (lightPicture_.pixel(x, y) != darkPicture_.pixel(x, y) && differing++ == 0)
          first = {x, y};
    QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels differ, the first at (%2, %3): %4 instead of %5")
                                            .arg(differing).arg(first.x()).arg(first.y())
                                            .arg(QColor(darkPicture_.pixel(first)).name(),
                                                 QColor(lightPicture_.pixel(first)).name())));
  }

  // And the window as a whole, the background between the controls included.
  void wholeWindowSameUnderDarkPalette() {
    pictureUnderBothPalettes();
    // Covers the gaps between the controls, which the test by control never looks at.
    QCOMPARE(darkPicture_, lightPicture_);
  }

  // Walks the real focus with key presses instead of reading the chain, so focus policies and the
  // chooser's inner edit box play their part.
  void focusChain() {
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_));
    // A known start, whatever the earlier tests left focused.
    controls_.Command1[0]->setFocus(Qt::OtherFocusReason);
    QStringList visited;
    // One step more than there are stops, 45 for 44, so the first control is recorded a second
    // time and proves that the order closes into a ring.
    for (std::size_t i = 0; i <= std::size(TabOrder); ++i) {
      QWidget *focused = QApplication::focusWidget();
      QVERIFY(focused);
      visited << designName(focused);
      // Sent after every record, the last included. The loop therefore ends one stop past the
      // repeated Command1(0), on Command1(1), which is where the walk back begins.
      QTest::keyClick(focused, Qt::Key_Tab);
    }
    QStringList expected;
    for (const char *name : TabOrder)
      expected << QString::fromUtf8(name);
    expected << expected.front();   // and round again
    QCOMPARE(visited, expected);

    // Shift+Tab walks back, round the start too.
    QCOMPARE(designName(QApplication::focusWidget()), QStringLiteral("Command1(1)"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(designName(QApplication::focusWidget()), QStringLiteral("Command1(0)"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(designName(QApplication::focusWidget()), QStringLiteral("Text9(1)"));

    // Frames and labels must not take the focus by click or Tab; a sample of each kind stands for
    // the rest.
    for (const char *name : {"Frame1(0)", "Frame3", "Frame6", "Label1(0)", "Label5", "Label7", "Label9"})
      QCOMPARE(control(QString::fromUtf8(name))->focusPolicy(), Qt::NoFocus);
  }

  // A window opened anew gives the focus to the first control of the order.
  void firstControlHasFocusOnOpen() {
    // A second window is needed because the focus in form_ has been moved about by the tests
    // before.
    QWidget fresh;
    const Form1Controls c = buildForm1Controls(&fresh);
    fresh.show();
    QVERIFY(QTest::qWaitForWindowActive(&fresh));
    QCOMPARE(QApplication::focusWidget(), c.Command1[0]);
    // The new window took the activation, so it is handed back for the tests that follow.
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_));
  }

  void lcdCaptionKeepsIdeographicSpace() {
    auto *frame = qobject_cast<DesignFrame *>(control("Frame3"));
    QVERIFY(frame);
    const QString caption = frame->title();
    QCOMPARE(caption, QStringLiteral("16x2") + QChar(0x3000) + QStringLiteral("LCD表示"));
    // If the face lacked U+3000, the blank would come from another font and the widths measured
    // below would not hold.
    QVERIFY(QFontMetrics(frame->font()).inFontUcs4(0x3000));

    // Drawn as a full-width blank: between the ink of "16x2" and of "LCD" lies a gap about
    // one em wide.
    const QImage image = frame->grab().toImage();
    // The positions below are counted from 2 px inside the caption's rectangle.
    const QRect text = frame->captionRect().adjusted(2, 0, 0, 0);
    const QColor fill = frame->fillColour();
    // A column counts as inked if any pixel in it differs from the fill by more than 120, summed
    // over the three channels. Against a fill of 192,192,255, black differs by 639, while a faint
    // smoothing pixel of 170,170,230 differs by only 69 and is passed over.
    auto inked = [&](int x) {
      for (int y = text.top(); y <= text.bottom(); ++y) {
        const QColor c = image.pixelColor(x, y);
        if (std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) + std::abs(c.blue() - fill.blue()) > 120)
          return true;
      }
      return false;
    };
    const QFontMetricsF metrics(frame->font());
    // The blank begins where "16x2" ends and stops where the first five characters end, the fifth
    // being U+3000. One pixel is given up on each side so that the edges of the neighbouring
    // glyphs do not count.
    const int spaceStart = text.left() + int(std::ceil(metrics.horizontalAdvance(QStringLiteral("16x2")))) + 1;
    const int spaceEnd = text.left() + int(metrics.horizontalAdvance(caption.left(5))) - 1;
    // An ordinary space is far narrower than 0.6 of the font's height, so a caption that had lost
    // the full-width one fails here.
    QVERIFY2(spaceEnd - spaceStart >= int(metrics.height() * 0.6), "the blank is not full width");
    for (int x = spaceStart; x < spaceEnd; ++x)
      QVERIFY2(!inked(x), qPrintable(QStringLiteral("ink at x = %1").arg(x)));
    // Ink is required on both sides; otherwise a caption that was not drawn at all would pass as
    // one long blank.
    QVERIFY(inked(text.left() + 2));   // "1"
    QVERIFY(inked(spaceEnd + 3));      // "L"
  }

  // Every caption and design text shows whole in the face that is installed.
  void captionsFit() {
    for (QLabel *label : form_->findChildren<QLabel *>())
      QVERIFY2(advance(label, label->text()) <= label->width(), qPrintable(label->objectName()));
    // Two conditions: the caption's rectangle lies inside the frame, and it is wide enough for the
    // whole title.
    for (DesignFrame *frame : form_->findChildren<DesignFrame *>()) {
      QVERIFY2(frame->rect().contains(frame->captionRect()), qPrintable(frame->objectName()));
      QVERIFY2(frame->captionRect().width() >= advance(frame, frame->title()), qPrintable(frame->objectName()));
    }
    // Leaves 2 px at each side for the button's edge.
    for (QPushButton *button : form_->findChildren<QPushButton *>())
      QVERIFY2(advance(button, button->text()) <= button->width() - 4, qPrintable(button->objectName()));
    for (QLineEdit *box : form_->findChildren<QLineEdit *>()) {
      // The chooser's inner edit box is left to the last loop, which tries every item in the list
      // and not just the one shown.
      if (box->parentWidget() == controls_.Combo1)
        continue;
      QVERIFY2(advance(box, box->text()) <= box->width() - 4, qPrintable(box->objectName()));
    }
    QComboBox *combo = controls_.Combo1;
    for (int i = 0; i < combo->count(); ++i)
      QVERIFY2(advance(combo->lineEdit(), combo->itemText(i)) <= combo->lineEdit()->width() - 4,
               qPrintable(combo->itemText(i)));
  }

  void captionsReadable_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("colour");   // invalid: as built
    // An invalid colour leaves the button as it was built. Command4 depends on this, because a
    // plain button cannot be recoloured.
    QTest::newRow("Start") << "Command2" << QColor();
    QTest::newRow("Stop") << "Command3" << QColor();
    QTest::newRow("output bit set") << "Command1(8)" << design::LightRed;
    QTest::newRow("input bit set") << "Command1(7)" << design::LightBlue;
    QTest::newRow("bit clear") << "Command1(12)" << design::buttonFace();
    QTest::newRow("SET") << "Command4" << QColor();
  }

  // Measures the caption as drawn: the best contrast between any pixel and the background has to
  // reach 7. The best one is taken because smoothing leaves the edges of the strokes paler than
  // the text colour.
  void captionsReadable() {
    QFETCH(QString, name);
    QFETCH(QColor, colour);
    auto *button = qobject_cast<QPushButton *>(control(name));
    QVERIFY(button);
    auto *coloured = qobject_cast<ColourButton *>(button);
    if (colour.isValid()) {
      QVERIFY(coloured);
      coloured->setColour(colour);
    }
    const QImage image = button->grab().toImage();
    // Inside the edge and clear of the caption, so this is the face the text stands on.
    const QRgb background = image.pixel(3, 3);
    // 1 is the lowest ratio there is, so a button without a visible caption stays there and fails.
    double best = 1;
    // The outer 3 px are skipped, or a dark border could pass for readable text.
    for (int y = 3; y < image.height() - 3; ++y)
      for (int x = 3; x < image.width() - 3; ++x)
        best = std::max(best, contrast(image.pixel(x, y), background));
    // Black on 255,128,128 gives (0.383 + 0.05) / 0.05, about 8.7, and passes; white on the same
    // face gives only about 2.4.
    QVERIFY2(best >= 7.0, qPrintable(QStringLiteral("contrast %1").arg(best)));
    if (colour.isValid())
      QCOMPARE(coloured->colour(), colour);
  }
};

// Creates the QApplication that the widgets need before the test object. The .moc include after it
// is required because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestDesign)
#include "test_design.moc"
