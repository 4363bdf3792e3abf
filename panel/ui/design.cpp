/*
 * Holds the window's look as constant tables and answers questions about them. Each row of
 * Controls ties a place in Form1Controls to its geometry, text, font, focus rank and role.
 * focusOrder and replyBoxes select rows by those columns, while font, fillColour and
 * accessibleName turn one row's symbols into Qt values. The tables do not change while the program
 * runs, so spans and pointers into them stay valid. The two font installers stand apart: they
 * change application-wide settings, which later font lookups by family name then follow.
 */
#include "panel/ui/design.h"

#include "panel/ui/design_palette.h"

#include <QApplication>
#include <QPalette>
#include <algorithm>
#include <array>

namespace design {

// Asks for the Active group explicitly, so the face stays the same when the window loses the focus
// or a control is disabled.
QColor buttonFace() { return palette().color(QPalette::Active, QPalette::Button); }

// Substitution goes by family name: a QFont that asks for a designed face falls back to its twin
// only if that face is not installed. The table can therefore keep the designed names on every
// system.
void installFontSubstitutes() {
  // insertSubstitution ignores a pair it already has, so calling this again is harmless.
  QFont::insertSubstitution(QString::fromUtf8(ProportionalGothicName), QStringLiteral("IPAPGothic"));
  // The fixed-pitch face needs a twin of its own; a proportional one would break the column
  // alignment of the boxes set in it.
  QFont::insertSubstitution(QString::fromUtf8(GothicName), QStringLiteral("IPAGothic"));
}

// Puts the Japanese face in front of the desktop's families and keeps the rest of the application
// font, such as its size and weight. A desktop list of A, B becomes the Japanese face, A, B. The
// substitutes are registered first so that the leading name can resolve even where that face is
// absent.
void installJapaneseApplicationFont() {
  installFontSubstitutes();
  QFont font = QApplication::font();
  QStringList families{QString::fromUtf8(ProportionalGothicName)};
  // A font may carry only a single family and no list; that family then serves as a list of one,
  // so the desktop's choice is not lost.
  const QStringList desktop = font.families().isEmpty() ? QStringList{font.family()} : font.families();
  // The contains test keeps a family from appearing twice, also when the desktop already uses the
  // Japanese face or when this function runs again.
  for (const QString &family : desktop)
    if (!families.contains(family))
      families << family;
  font.setFamilies(families);
  QApplication::setFont(font);
}

// ---- The design table ----------------------------------------------------------------------

namespace {

// Short names keep each table row on one line. L is Align::Default, not an explicit left
// alignment, and Dflt is a fill that yields no colour, unlike BtnFace, which yields the design's
// button face.
constexpr Face W = Face::Window;
constexpr Face PG = Face::ProportionalGothic;
constexpr Face G = Face::Gothic;
constexpr Align L = Align::Default;
constexpr Align C = Align::Centre;
constexpr Align R = Align::Right;
constexpr Kind Btn = Kind::Button;
constexpr Kind Lbl = Kind::Label;
constexpr Kind Box = Kind::TextBox;
constexpr Kind Frm = Kind::Frame;
constexpr Fill Dflt = Fill::Default;
constexpr Fill BtnFace = Fill::ButtonFace;
constexpr Fill White = Fill::White;
constexpr Fill Clear = Fill::Transparent;
constexpr Fill Rgb = Fill::Rgb;
constexpr Role NoRole = Role::None;
constexpr Role Reads = Role::Reading;
constexpr Role Clk = Role::Clock;
constexpr Role Entry = Role::Entry;
constexpr Role Mon = Role::Monitor;
// A default Slot has no member name and null function pointers: isEmpty() and name() work on it,
// but fill(), widget() and offset() must not be called. Test a row's container with isEmpty()
// before looking up its widget.
constexpr Slot Window{};   // the window's client area

// A row's place in Form1Controls, which is also its name.
#define ONE(member) Slot::of<&Form1Controls::member>(#member)
// The index is a template argument, so one past the end of the array fails to compile. AT(Text5,
// 1) stores "Text5" and 1, from which name() builds "Text5(1)".
#define AT(member, index) Slot::of<&Form1Controls::member, index>(#member)

// Plain names neither face nor size, so font() takes both from the window: the proportional face
// at 9 points. In the names below, the digits are the size without its decimal point, so 975 is
// 9.75 and 1125 is 11.25.
constexpr FontDesign Plain{};
constexpr FontDesign PG975{PG, 9.75, false};
constexpr FontDesign PG975Bold{PG, 9.75, true};
constexpr FontDesign PG825{PG, 8.25, false};
constexpr FontDesign PG1125Bold{PG, 11.25, true};
constexpr FontDesign G975{G, 9.75, false};
constexpr FontDesign G1125{G, 11.25, false};
constexpr FontDesign G12{G, 12, false};

// At 15 twips to the pixel the client area is 730 by 515 pixels. The font here must name a real
// face, because font() follows Face::Window to this entry once and does not resolve it further.
const WindowDesign Form1{"Form1", "KQ/5172-LNK demo", 10950, 7725, Fill::ButtonFace, {PG, 9, false}};

// clang-format off
const ControlDesign Controls[] = {
  // place and name  kind  container    left  top   width height text              fill   rgb       font        align accessible name, focus rank, role
  // In the window.
  {ONE(Command2), Btn, Window,      360,  720, 1095,  615, "スタート",           Rgb,   0xC0C0FF, PG975Bold,  L, nullptr, 33, NoRole},
  {ONE(Command3), Btn, Window,      360, 2160, 1095,  615, "ストップ",           Rgb,   0xFF8080, PG975Bold,  L, nullptr, 34, NoRole},
  {ONE(Label9), Lbl, Window,      480, 4440, 1095,  255, "COMポート",          Dflt,  0,        PG975Bold,  L, nullptr,  0, NoRole},
  {ONE(Combo1), Kind::ComboBox, Window, 480, 4800, 855, 300, "COM1",            Dflt,  0,        Plain,      L, "COMポート", 36, NoRole},
  {ONE(Label8), Lbl, Window,      480, 7080,  375,  255, "注、",               Dflt,  0,        PG975,      L, nullptr,  0, NoRole},
  {ONE(Text8), Box, Window,      840, 7065,  855,  270, "",                   White, 0,        Plain,      L, "注、入力できる部分の見本", 35, Entry},
  {ONE(Label7), Lbl, Window,     1800, 7080, 8895,  255,
       "の部分にはデータを入力できます。　P56・P57はI2Cと兼用です、I2Cを使うときはDipSWをOFFにしてください。",
                                                                                      Dflt,  0,        PG975,      L, nullptr,  0, NoRole},

  // Frames.
  {AT(Frame1, 1), Frm, Window,     1920,  480, 3975,  975, "出力ポート（P１)",   Rgb,   0xFFE0C0, PG1125Bold, L, nullptr,  0, NoRole},
  {AT(Frame1, 0), Frm, Window,     1920, 1920, 3975,  975, "入力ポート（P5)",    Rgb,   0xC0FFFF, PG1125Bold, L, nullptr,  0, NoRole},
  {ONE(Frame2), Frm, Window,     1920, 3360, 3975, 1815, "ADコンバータ",       Rgb,   0xFFC0FF, PG1125Bold, L, nullptr,  0, NoRole},
  {ONE(Frame3), Frm, Window,     6480,  480, 3975, 1335, "16x2　LCD表示",      Rgb,   0xC0C0FF, PG1125Bold, L, nullptr,  0, NoRole},
  {ONE(Frame4), Frm, Window,     6480, 2160, 3975,  855, "I2C(RTC)",           Rgb,   0xC0FFC0, PG1125Bold, L, nullptr,  0, NoRole},
  {ONE(Frame5), Frm, Window,     6480, 3360, 3975, 1815, "PWM出力・キャプチャ入力", Rgb, 0xFFFFC0, PG975Bold, L, nullptr,  0, NoRole},
  {ONE(Frame6), Frm, Window,      480, 5520, 9975, 1215, "通信モニタ",         Rgb,   0xE0E0E0, PG1125Bold, L, nullptr,  0, NoRole},

  // Output port: element 8 + k is bit k, bit 7 leftmost.
  {AT(Command1, 15), Btn, AT(Frame1, 1),  240,  480,  255,  255, "7",                  BtnFace, 0,        Plain,      L, "出力ビット7", 18, NoRole},
  {AT(Command1, 14), Btn, AT(Frame1, 1),  600,  480,  255,  255, "6",                  BtnFace, 0,        Plain,      L, "出力ビット6", 17, NoRole},
  {AT(Command1, 13), Btn, AT(Frame1, 1),  960,  480,  255,  255, "5",                  BtnFace, 0,        Plain,      L, "出力ビット5", 16, NoRole},
  {AT(Command1, 12), Btn, AT(Frame1, 1), 1320,  480,  255,  255, "4",                  BtnFace, 0,        Plain,      L, "出力ビット4", 15, NoRole},
  {AT(Command1, 11), Btn, AT(Frame1, 1), 1680,  480,  255,  255, "3",                  BtnFace, 0,        Plain,      L, "出力ビット3", 14, NoRole},
  {AT(Command1, 10), Btn, AT(Frame1, 1), 2040,  480,  255,  255, "2",                  BtnFace, 0,        Plain,      L, "出力ビット2", 13, NoRole},
  {AT(Command1, 9), Btn, AT(Frame1, 1), 2400,  480,  255,  255, "1",                  BtnFace, 0,        Plain,      L, "出力ビット1", 12, NoRole},
  {AT(Command1, 8), Btn, AT(Frame1, 1), 2760,  480,  255,  255, "0",                  BtnFace, 0,        Plain,      L, "出力ビット0", 11, NoRole},
  {AT(Label1, 1), Lbl, AT(Frame1, 1), 3360,  240,  375,  255, "HEX",                Clear, 0,        PG825,      L, nullptr,  0, NoRole},
  {AT(Text1, 1), Box, AT(Frame1, 1), 3360,  480,  375,  270, "",                   Rgb,   0xE0E0E0, PG975,      C, "出力ポート HEX", 10, Reads},

  // Input port: element k is bit k, bit 7 leftmost.
  {AT(Command1, 7), Btn, AT(Frame1, 0),  240,  480,  255,  255, "7",                  BtnFace, 0,        Plain,      L, "入力ビット7",  8, NoRole},
  {AT(Command1, 6), Btn, AT(Frame1, 0),  600,  480,  255,  255, "6",                  BtnFace, 0,        Plain,      L, "入力ビット6",  7, NoRole},
  {AT(Command1, 5), Btn, AT(Frame1, 0),  960,  480,  255,  255, "5",                  BtnFace, 0,        Plain,      L, "入力ビット5",  6, NoRole},
  {AT(Command1, 4), Btn, AT(Frame1, 0), 1320,  480,  255,  255, "4",                  BtnFace, 0,        Plain,      L, "入力ビット4",  5, NoRole},
  {AT(Command1, 3), Btn, AT(Frame1, 0), 1680,  480,  255,  255, "3",                  BtnFace, 0,        Plain,      L, "入力ビット3",  4, NoRole},
  {AT(Command1, 2), Btn, AT(Frame1, 0), 2040,  480,  255,  255, "2",                  BtnFace, 0,        Plain,      L, "入力ビット2",  3, NoRole},
  {AT(Command1, 1), Btn, AT(Frame1, 0), 2400,  480,  255,  255, "1",                  BtnFace, 0,        Plain,      L, "入力ビット1",  2, NoRole},
  {AT(Command1, 0), Btn, AT(Frame1, 0), 2760,  480,  255,  255, "0",                  BtnFace, 0,        Plain,      L, "入力ビット0",  1, NoRole},
  {AT(Label1, 0), Lbl, AT(Frame1, 0), 3360,  240,  375,  255, "HEX",                Clear, 0,        PG825,      L, nullptr,  0, NoRole},
  {AT(Text1, 0), Box, AT(Frame1, 0), 3360,  480,  375,  270, "",                   BtnFace, 0,        PG975,      C, "入力ポート HEX",  9, Reads},

  // A/D converter: channel 0 is the rightmost column.
  {ONE(Label2), Lbl, ONE(Frame2),     240,  720,  495,  255, "ＡＤ値",             Clear, 0,        Plain,      L, nullptr,  0, NoRole},
  {ONE(Label3), Lbl, ONE(Frame2),     240, 1200,  615,  375, "電圧V",              Clear, 0,        Plain,      L, nullptr,  0, NoRole},
  {AT(Label4, 3), Lbl, ONE(Frame2),    1080,  480,  375,  255, "AD3",                Clear, 0,        Plain,      L, nullptr,  0, NoRole},
  {AT(Label4, 2), Lbl, ONE(Frame2),    1800,  480,  375,  255, "AD2",                Clear, 0,        Plain,      L, nullptr,  0, NoRole},
  {AT(Label4, 1), Lbl, ONE(Frame2),    2520,  480,  375,  255, "AD1",                Clear, 0,        Plain,      L, nullptr,  0, NoRole},
  {AT(Label4, 0), Lbl, ONE(Frame2),    3240,  480,  375,  255, "AD0",                Clear, 0,        Plain,      L, nullptr,  0, NoRole},
  {AT(Text2, 3), Box, ONE(Frame2),     960,  720,  615,  270, "",                   BtnFace, 0,        G975,       R, "ＡＤ値 AD3", 22, Reads},
  {AT(Text2, 2), Box, ONE(Frame2),    1680,  720,  615,  270, "",                   BtnFace, 0,        G975,       R, "ＡＤ値 AD2", 21, Reads},
  {AT(Text2, 1), Box, ONE(Frame2),    2400,  720,  615,  270, "",                   BtnFace, 0,        G975,       R, "ＡＤ値 AD1", 20, Reads},
  {AT(Text2, 0), Box, ONE(Frame2),    3120,  720,  615,  270, "",                   BtnFace, 0,        G975,       R, "ＡＤ値 AD0", 19, Reads},
  {AT(Text3, 3), Box, ONE(Frame2),     960, 1200,  615,  270, "",                   BtnFace, 0,        PG975,      R, "電圧V AD3", 26, Reads},
  {AT(Text3, 2), Box, ONE(Frame2),    1680, 1200,  615,  270, "",                   BtnFace, 0,        PG975,      R, "電圧V AD2", 25, Reads},
  {AT(Text3, 1), Box, ONE(Frame2),    2400, 1200,  615,  270, "",                   BtnFace, 0,        PG975,      R, "電圧V AD1", 24, Reads},
  {AT(Text3, 0), Box, ONE(Frame2),    3120, 1200,  615,  270, "",                   BtnFace, 0,        PG975,      R, "電圧V AD0", 23, Reads},

  // LCD.
  {ONE(Command5), Btn, ONE(Frame3),     240,  600,  495,  255, "表示",               Dflt,  0,        Plain,      L, "LCD 表示", 43, NoRole},
  {AT(Text4, 0), Box, ONE(Frame3),     960,  360, 2655,  375, "KQ/5172-LNK",        White, 0,        G12,        L, "LCD 1行目", 27, Entry},
  {AT(Text4, 1), Box, ONE(Frame3),     960,  720, 2655,  375, "  ﾓﾆｭﾗﾍﾞｼｸ N.Umo",   White, 0,        G12,        L, "LCD 2行目", 28, Entry},

  // Clock. The texts are the design's; the window's load replaces them with the time now.
  {ONE(Command4), Btn, ONE(Frame4),     240,  360,  495,  255, "SET",                Dflt,  0,        Plain,      L, "時計 SET", 42, NoRole},
  {AT(Text5, 0), Box, ONE(Frame4),     960,  360, 1455,  330, "2006-09-22",         White, 0,        G1125,      C, "I2C(RTC) 日付", 29, Clk},
  {AT(Text5, 1), Box, ONE(Frame4),    2520,  360, 1095,  330, "17:24:45",           White, 0,        G1125,      C, "I2C(RTC) 時刻", 30, Clk},

  // PWM and capture.
  {ONE(Label14), Lbl, ONE(Frame5),     240,  360, 1095,  255, "PWM TCORB",          Rgb,   0xFFFFC0, Plain,      L, nullptr,  0, NoRole},
  {AT(Text9, 0), Box, ONE(Frame5),    1440,  360,  495,  270, "255",                White, 0,        G975,       R, "PWM TCORB", 37, Entry},
  {ONE(Label15), Lbl, ONE(Frame5),    2160,  360,  855,  255, ">  TCORA",           Rgb,   0xFFFFC0, Plain,      L, nullptr,  0, NoRole},
  {AT(Text9, 1), Box, ONE(Frame5),    3120,  360,  495,  270, "127",                White, 0,        G975,       R, "TCORA", 44, Entry},
  {ONE(Label12), Lbl, ONE(Frame5),     240,  840,  855,  255, "ｷｬﾌﾟﾁｬA",            Rgb,   0xFFFFC0, Plain,      L, nullptr,  0, NoRole},
  {AT(Text10, 0), Box, ONE(Frame5),    1200,  840,  735,  270, "",                   BtnFace, 0,        G975,       R, "ｷｬﾌﾟﾁｬA", 38, Reads},
  {ONE(Label13), Lbl, ONE(Frame5),    2160,  840,  735,  255, "ｷｬﾌﾟﾁｬB",            Rgb,   0xFFFFC0, Plain,      L, nullptr,  0, NoRole},
  {AT(Text10, 1), Box, ONE(Frame5),    2880,  840,  735,  270, "",                   BtnFace, 0,        G975,       R, "ｷｬﾌﾟﾁｬB", 39, Reads},
  {ONE(Label10), Lbl, ONE(Frame5),     240, 1320,  975,  255, "周波数KHz",          Clear, 0,        Plain,      L, nullptr,  0, NoRole},
  {AT(Text11, 0), Box, ONE(Frame5),    1200, 1320,  735,  270, "",                   BtnFace, 0,        G975,       R, "周波数KHz", 40, Reads},
  {ONE(Label11), Lbl, ONE(Frame5),    2280, 1320,  495,  255, "Duty%",              Clear, 0,        Plain,      L, nullptr,  0, NoRole},
  {AT(Text11, 1), Box, ONE(Frame5),    2880, 1320,  735,  270, "",                   BtnFace, 0,        G975,       R, "Duty%", 41, Reads},

  // Communication monitor.
  {ONE(Label5), Lbl, ONE(Frame6),     240,  360,  375,  255, "TX:",                Clear, 0,        PG975Bold,  L, nullptr,  0, NoRole},
  {ONE(Text6), Box, ONE(Frame6),     720,  360, 8895,  375, "",                   BtnFace, 0,        G975,       L, "TX:", 31, Mon},
  {ONE(Label6), Lbl, ONE(Frame6),     240,  720,  375,  255, "RX:",                Clear, 0,        PG975Bold,  L, nullptr,  0, NoRole},
  {ONE(Text7), Box, ONE(Frame6),     720,  720, 8895,  375, "",                   BtnFace, 0,        G975,       L, "RX:", 32, Mon},
};

// The order is part of the design and is not numeric: COM1, the initial text of the Combo1 row,
// comes last. Sorting the entries would change what the chooser shows.
const char *const PortChoices[] = {
  "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9", "COM10", "COM2", "COM1",
};
// clang-format on

#undef ONE
#undef AT

} // namespace

const WindowDesign &window() { return Form1; }

// The span views the static table without copying it, so the address of a row can be kept for as
// long as the program runs.
std::span<const ControlDesign> controls() { return Controls; }

// Returns pointers into `rows`, so a caller that passes its own rows must keep them alive and
// unmoved while it uses the result. The table's own order does not matter: Command2 is its first
// row but has rank 33, while Command1(0) has rank 1 and comes out first.
std::vector<const ControlDesign *> focusOrder(std::span<const ControlDesign> rows) {
  std::vector<const ControlDesign *> order;
  for (const ControlDesign &row : rows)
    if (row.focus > 0)
      order.push_back(&row);
  // std::sort leaves the order of equal ranks open, so ranks must be unique. The table uses each
  // number from 1 to 44 once; a new control needs a free rank or a renumbering.
  std::sort(order.begin(), order.end(), [](const ControlDesign *a, const ControlDesign *b) { return a->focus < b->focus; });
  return order;
}

std::span<const char *const> portChoices() { return PortChoices; }

// Narrower than replyBoxes(), which adds the two clock boxes; code that must reach everything a
// reply writes needs that function instead.
bool showsBoardValue(const ControlDesign &control) { return control.role == Role::Reading; }

// Selects by role from the built-in table, so a new Reading or Clock row joins the result without
// a change here. For the present table that gives 16 boxes in table order: 14 readings and the
// date and time.
std::vector<QLineEdit *> replyBoxes(const Form1Controls &form) {
  std::vector<QLineEdit *> boxes;
  // Call this after the form has been filled. A place that holds no widget, or one that is not a
  // QLineEdit, contributes a null pointer, because qobject_cast returns null for both.
  for (const ControlDesign &row : Controls)
    if (row.role == Role::Reading || row.role == Role::Clock)
      boxes.push_back(qobject_cast<QLineEdit *>(row.slot.widget(form)));
  return boxes;
}

// Resolves face, size and weight separately, since an entry may leave some of them to the window.
// Plain becomes the proportional face at 9 points, not bold; PG1125Bold uses its own values
// throughout.
QFont font(const FontDesign &design) {
  const FontDesign &spec = design.face == Face::Window ? Form1.font : design;
  QFont result;
  result.setFamily(QString::fromUtf8(spec.face == Face::Gothic ? GothicName : ProportionalGothicName));
  // An entry's own size wins even when its face is the window's. An entry that names a face must
  // also give a size: `spec` is then the entry itself, and Qt does not accept a point size of 0.
  result.setPointSizeF(design.points > 0 ? design.points : spec.points);
  // The weight comes from the entry and not from `spec`, so a bold window font would not make the
  // controls bold.
  result.setBold(design.bold);
  result.setItalic(false);
  return result;
}

QColor fillColour(const ControlDesign &control) {
  // Every Fill value is listed and there is no default branch, which lets the compiler warn when a
  // new one is added but not handled here.
  switch (control.fill) {
  case Fill::ButtonFace: return buttonFace();
  case Fill::White: return QColor(Qt::white);
  // fromRgb ignores the alpha byte and gives an opaque colour. The table's values leave that byte
  // zero, as in 0xFF8080, which gives 255, 128, 128; read as RGBA they would be fully transparent.
  case Fill::Rgb: return QColor::fromRgb(control.rgb);
  case Fill::Default:
  case Fill::Transparent: break;
  }
  // An invalid colour tells the caller to set no fill. Default and Transparent give the same
  // result, so a caller that must tell them apart has to look at control.fill.
  return {};
}

// Builds the design name that also identifies a control elsewhere: the accessibility code splits
// "Command1(12)" back into array and index with a pattern, so a change of format here must be made
// there too.
QString Slot::name() const {
  if (!member_)
    return {};
  const QString member = QString::fromLatin1(member_);
  // An index of -1 marks a plain member, whose name stands alone; index 0 is a real element and
  // gives "Text5(0)".
  return index_ < 0 ? member : QStringLiteral("%1(%2)").arg(member).arg(index_);
}

// Only a null pointer falls back to the caption. Command2 has none and is named by its caption,
// while Command1(15), captioned just "7", brings a fuller name. accessibility::nameOf() asks here
// only when it has no translated name of its own for the control.
QString accessibleName(const ControlDesign &control) {
  return QString::fromUtf8(control.accessibleName ? control.accessibleName : control.text);
}

} // namespace design
