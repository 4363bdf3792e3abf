#include "panel/ui/design.h"

#include "panel/ui/design_palette.h"

#include <QApplication>
#include <QPalette>
#include <algorithm>
#include <array>

namespace design {

QColor buttonFace() { return palette().color(QPalette::Active, QPalette::Button); }

void installFontSubstitutes() {
  // insertSubstitution ignores a pair it already has, so calling this again is harmless.
  QFont::insertSubstitution(QString::fromUtf8(ProportionalGothicName), QStringLiteral("IPAPGothic"));
  QFont::insertSubstitution(QString::fromUtf8(GothicName), QStringLiteral("IPAGothic"));
}

// ---- The design table ----------------------------------------------------------------------

namespace {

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

constexpr FontDesign Plain{};
constexpr FontDesign PG975{PG, 9.75, false};
constexpr FontDesign PG975Bold{PG, 9.75, true};
constexpr FontDesign PG825{PG, 8.25, false};
constexpr FontDesign PG1125Bold{PG, 11.25, true};
constexpr FontDesign G975{G, 9.75, false};
constexpr FontDesign G1125{G, 11.25, false};
constexpr FontDesign G12{G, 12, false};

const WindowDesign Form1{"Form1", "KQ/5172-LNK demo", 10950, 7725, Fill::ButtonFace, {PG, 9, false}};

// clang-format off
const ControlDesign Controls[] = {
  // name            kind  container    left  top   width height text                fill   rgb       font        align accessible name
  // In the window.
  {"Command2",       Btn,  "Form1",      360,  720, 1095,  615, "スタート",           Rgb,   0xC0C0FF, PG975Bold,  L, nullptr},
  {"Command3",       Btn,  "Form1",      360, 2160, 1095,  615, "ストップ",           Rgb,   0xFF8080, PG975Bold,  L, nullptr},
  {"Label9",         Lbl,  "Form1",      480, 4440, 1095,  255, "COMポート",          Dflt,  0,        PG975Bold,  L, nullptr},
  {"Combo1",         Kind::ComboBox, "Form1", 480, 4800, 855, 300, "COM1",            Dflt,  0,        Plain,      L, "COMポート"},
  {"Label8",         Lbl,  "Form1",      480, 7080,  375,  255, "注、",               Dflt,  0,        PG975,      L, nullptr},
  {"Text8",          Box,  "Form1",      840, 7065,  855,  270, "",                   White, 0,        Plain,      L, "注、入力できる部分の見本"},
  {"Label7",         Lbl,  "Form1",     1800, 7080, 8895,  255,
       "の部分にはデータを入力できます。　P56・P57はI2Cと兼用です、I2Cを使うときはDipSWをOFFにしてください。",
                                                                                      Dflt,  0,        PG975,      L, nullptr},

  // Frames.
  {"Frame1(1)",      Frm,  "Form1",     1920,  480, 3975,  975, "出力ポート（P１)",   Rgb,   0xFFE0C0, PG1125Bold, L, nullptr},
  {"Frame1(0)",      Frm,  "Form1",     1920, 1920, 3975,  975, "入力ポート（P5)",    Rgb,   0xC0FFFF, PG1125Bold, L, nullptr},
  {"Frame2",         Frm,  "Form1",     1920, 3360, 3975, 1815, "ADコンバータ",       Rgb,   0xFFC0FF, PG1125Bold, L, nullptr},
  {"Frame3",         Frm,  "Form1",     6480,  480, 3975, 1335, "16x2　LCD表示",      Rgb,   0xC0C0FF, PG1125Bold, L, nullptr},
  {"Frame4",         Frm,  "Form1",     6480, 2160, 3975,  855, "I2C(RTC)",           Rgb,   0xC0FFC0, PG1125Bold, L, nullptr},
  {"Frame5",         Frm,  "Form1",     6480, 3360, 3975, 1815, "PWM出力・キャプチャ入力", Rgb, 0xFFFFC0, PG975Bold, L, nullptr},
  {"Frame6",         Frm,  "Form1",      480, 5520, 9975, 1215, "通信モニタ",         Rgb,   0xE0E0E0, PG1125Bold, L, nullptr},

  // Output port: element 8 + k is bit k, bit 7 leftmost.
  {"Command1(15)",   Btn,  "Frame1(1)",  240,  480,  255,  255, "7",                  BtnFace, 0,        Plain,      L, "出力ビット7"},
  {"Command1(14)",   Btn,  "Frame1(1)",  600,  480,  255,  255, "6",                  BtnFace, 0,        Plain,      L, "出力ビット6"},
  {"Command1(13)",   Btn,  "Frame1(1)",  960,  480,  255,  255, "5",                  BtnFace, 0,        Plain,      L, "出力ビット5"},
  {"Command1(12)",   Btn,  "Frame1(1)", 1320,  480,  255,  255, "4",                  BtnFace, 0,        Plain,      L, "出力ビット4"},
  {"Command1(11)",   Btn,  "Frame1(1)", 1680,  480,  255,  255, "3",                  BtnFace, 0,        Plain,      L, "出力ビット3"},
  {"Command1(10)",   Btn,  "Frame1(1)", 2040,  480,  255,  255, "2",                  BtnFace, 0,        Plain,      L, "出力ビット2"},
  {"Command1(9)",    Btn,  "Frame1(1)", 2400,  480,  255,  255, "1",                  BtnFace, 0,        Plain,      L, "出力ビット1"},
  {"Command1(8)",    Btn,  "Frame1(1)", 2760,  480,  255,  255, "0",                  BtnFace, 0,        Plain,      L, "出力ビット0"},
  {"Label1(1)",      Lbl,  "Frame1(1)", 3360,  240,  375,  255, "HEX",                Clear, 0,        PG825,      L, nullptr},
  {"Text1(1)",       Box,  "Frame1(1)", 3360,  480,  375,  270, "",                   Rgb,   0xE0E0E0, PG975,      C, "出力ポート HEX"},

  // Input port: element k is bit k, bit 7 leftmost.
  {"Command1(7)",    Btn,  "Frame1(0)",  240,  480,  255,  255, "7",                  BtnFace, 0,        Plain,      L, "入力ビット7"},
  {"Command1(6)",    Btn,  "Frame1(0)",  600,  480,  255,  255, "6",                  BtnFace, 0,        Plain,      L, "入力ビット6"},
  {"Command1(5)",    Btn,  "Frame1(0)",  960,  480,  255,  255, "5",                  BtnFace, 0,        Plain,      L, "入力ビット5"},
  {"Command1(4)",    Btn,  "Frame1(0)", 1320,  480,  255,  255, "4",                  BtnFace, 0,        Plain,      L, "入力ビット4"},
  {"Command1(3)",    Btn,  "Frame1(0)", 1680,  480,  255,  255, "3",                  BtnFace, 0,        Plain,      L, "入力ビット3"},
  {"Command1(2)",    Btn,  "Frame1(0)", 2040,  480,  255,  255, "2",                  BtnFace, 0,        Plain,      L, "入力ビット2"},
  {"Command1(1)",    Btn,  "Frame1(0)", 2400,  480,  255,  255, "1",                  BtnFace, 0,        Plain,      L, "入力ビット1"},
  {"Command1(0)",    Btn,  "Frame1(0)", 2760,  480,  255,  255, "0",                  BtnFace, 0,        Plain,      L, "入力ビット0"},
  {"Label1(0)",      Lbl,  "Frame1(0)", 3360,  240,  375,  255, "HEX",                Clear, 0,        PG825,      L, nullptr},
  {"Text1(0)",       Box,  "Frame1(0)", 3360,  480,  375,  270, "",                   BtnFace, 0,        PG975,      C, "入力ポート HEX"},

  // A/D converter: channel 0 is the rightmost column.
  {"Label2",         Lbl,  "Frame2",     240,  720,  495,  255, "ＡＤ値",             Clear, 0,        Plain,      L, nullptr},
  {"Label3",         Lbl,  "Frame2",     240, 1200,  615,  375, "電圧V",              Clear, 0,        Plain,      L, nullptr},
  {"Label4(3)",      Lbl,  "Frame2",    1080,  480,  375,  255, "AD3",                Clear, 0,        Plain,      L, nullptr},
  {"Label4(2)",      Lbl,  "Frame2",    1800,  480,  375,  255, "AD2",                Clear, 0,        Plain,      L, nullptr},
  {"Label4(1)",      Lbl,  "Frame2",    2520,  480,  375,  255, "AD1",                Clear, 0,        Plain,      L, nullptr},
  {"Label4(0)",      Lbl,  "Frame2",    3240,  480,  375,  255, "AD0",                Clear, 0,        Plain,      L, nullptr},
  {"Text2(3)",       Box,  "Frame2",     960,  720,  615,  270, "",                   BtnFace, 0,        G975,       R, "ＡＤ値 AD3"},
  {"Text2(2)",       Box,  "Frame2",    1680,  720,  615,  270, "",                   BtnFace, 0,        G975,       R, "ＡＤ値 AD2"},
  {"Text2(1)",       Box,  "Frame2",    2400,  720,  615,  270, "",                   BtnFace, 0,        G975,       R, "ＡＤ値 AD1"},
  {"Text2(0)",       Box,  "Frame2",    3120,  720,  615,  270, "",                   BtnFace, 0,        G975,       R, "ＡＤ値 AD0"},
  {"Text3(3)",       Box,  "Frame2",     960, 1200,  615,  270, "",                   BtnFace, 0,        PG975,      R, "電圧V AD3"},
  {"Text3(2)",       Box,  "Frame2",    1680, 1200,  615,  270, "",                   BtnFace, 0,        PG975,      R, "電圧V AD2"},
  {"Text3(1)",       Box,  "Frame2",    2400, 1200,  615,  270, "",                   BtnFace, 0,        PG975,      R, "電圧V AD1"},
  {"Text3(0)",       Box,  "Frame2",    3120, 1200,  615,  270, "",                   BtnFace, 0,        PG975,      R, "電圧V AD0"},

  // LCD.
  {"Command5",       Btn,  "Frame3",     240,  600,  495,  255, "表示",               Dflt,  0,        Plain,      L, "LCD 表示"},
  {"Text4(0)",       Box,  "Frame3",     960,  360, 2655,  375, "KQ/5172-LNK",        White, 0,        G12,        L, "LCD 1行目"},
  {"Text4(1)",       Box,  "Frame3",     960,  720, 2655,  375, "  ﾓﾆｭﾗﾍﾞｼｸ N.Umo",   White, 0,        G12,        L, "LCD 2行目"},

  // Clock. The texts are the design's; the window's load replaces them with the time now.
  {"Command4",       Btn,  "Frame4",     240,  360,  495,  255, "SET",                Dflt,  0,        Plain,      L, "時計 SET"},
  {"Text5(0)",       Box,  "Frame4",     960,  360, 1455,  330, "2006-09-22",         White, 0,        G1125,      C, "I2C(RTC) 日付"},
  {"Text5(1)",       Box,  "Frame4",    2520,  360, 1095,  330, "17:24:45",           White, 0,        G1125,      C, "I2C(RTC) 時刻"},

  // PWM and capture.
  {"Label14",        Lbl,  "Frame5",     240,  360, 1095,  255, "PWM TCORB",          Rgb,   0xFFFFC0, Plain,      L, nullptr},
  {"Text9(0)",       Box,  "Frame5",    1440,  360,  495,  270, "255",                White, 0,        G975,       R, "PWM TCORB"},
  {"Label15",        Lbl,  "Frame5",    2160,  360,  855,  255, ">  TCORA",           Rgb,   0xFFFFC0, Plain,      L, nullptr},
  {"Text9(1)",       Box,  "Frame5",    3120,  360,  495,  270, "127",                White, 0,        G975,       R, "TCORA"},
  {"Label12",        Lbl,  "Frame5",     240,  840,  855,  255, "ｷｬﾌﾟﾁｬA",            Rgb,   0xFFFFC0, Plain,      L, nullptr},
  {"Text10(0)",      Box,  "Frame5",    1200,  840,  735,  270, "",                   BtnFace, 0,        G975,       R, "ｷｬﾌﾟﾁｬA"},
  {"Label13",        Lbl,  "Frame5",    2160,  840,  735,  255, "ｷｬﾌﾟﾁｬB",            Rgb,   0xFFFFC0, Plain,      L, nullptr},
  {"Text10(1)",      Box,  "Frame5",    2880,  840,  735,  270, "",                   BtnFace, 0,        G975,       R, "ｷｬﾌﾟﾁｬB"},
  {"Label10",        Lbl,  "Frame5",     240, 1320,  975,  255, "周波数KHz",          Clear, 0,        Plain,      L, nullptr},
  {"Text11(0)",      Box,  "Frame5",    1200, 1320,  735,  270, "",                   BtnFace, 0,        G975,       R, "周波数KHz"},
  {"Label11",        Lbl,  "Frame5",    2280, 1320,  495,  255, "Duty%",              Clear, 0,        Plain,      L, nullptr},
  {"Text11(1)",      Box,  "Frame5",    2880, 1320,  735,  270, "",                   BtnFace, 0,        G975,       R, "Duty%"},

  // Communication monitor.
  {"Label5",         Lbl,  "Frame6",     240,  360,  375,  255, "TX:",                Clear, 0,        PG975Bold,  L, nullptr},
  {"Text6",          Box,  "Frame6",     720,  360, 8895,  375, "",                   BtnFace, 0,        G975,       L, "TX:"},
  {"Label6",         Lbl,  "Frame6",     240,  720,  375,  255, "RX:",                Clear, 0,        PG975Bold,  L, nullptr},
  {"Text7",          Box,  "Frame6",     720,  720, 8895,  375, "",                   BtnFace, 0,        G975,       L, "RX:"},
};

const char *const FocusOrder[] = {
  "Command1(0)", "Command1(1)", "Command1(2)", "Command1(3)",
  "Command1(4)", "Command1(5)", "Command1(6)", "Command1(7)",
  "Text1(0)", "Text1(1)",
  "Command1(8)", "Command1(9)", "Command1(10)", "Command1(11)",
  "Command1(12)", "Command1(13)", "Command1(14)", "Command1(15)",
  "Text2(0)", "Text2(1)", "Text2(2)", "Text2(3)",
  "Text3(0)", "Text3(1)", "Text3(2)", "Text3(3)",
  "Text4(0)", "Text4(1)", "Text5(0)", "Text5(1)",
  "Text6", "Text7", "Command2", "Command3", "Text8", "Combo1",
  "Text9(0)", "Text10(0)", "Text10(1)", "Text11(0)", "Text11(1)",
  "Command4", "Command5", "Text9(1)",
};

// The arrays of boxes that show the board's values.
const char *const ValueBoxArrays[] = {"Text1", "Text2", "Text3", "Text10", "Text11"};

const char *const PortChoices[] = {
  "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9", "COM10", "COM2", "COM1",
};
// clang-format on

} // namespace

const WindowDesign &window() { return Form1; }

std::span<const ControlDesign> controls() { return Controls; }

std::span<const char *const> focusOrder() { return FocusOrder; }

std::span<const char *const> portChoices() { return PortChoices; }

bool showsBoardValue(const ControlDesign &control) {
  if (control.kind != Kind::TextBox)
    return false;
  const QLatin1String name(control.name);
  const qsizetype bracket = name.indexOf(u'(');
  const QLatin1String array = bracket < 0 ? name : name.left(bracket);
  return std::any_of(std::begin(ValueBoxArrays), std::end(ValueBoxArrays),
                     [&](const char *candidate) { return array == QLatin1String(candidate); });
}

QFont font(const FontDesign &design) {
  const FontDesign &spec = design.face == Face::Window ? Form1.font : design;
  QFont result;
  result.setFamily(QString::fromUtf8(spec.face == Face::Gothic ? GothicName : ProportionalGothicName));
  result.setPointSizeF(design.points > 0 ? design.points : spec.points);
  result.setBold(design.bold);
  result.setItalic(false);
  return result;
}

QColor fillColour(const ControlDesign &control) {
  switch (control.fill) {
  case Fill::ButtonFace: return buttonFace();
  case Fill::White: return QColor(Qt::white);
  case Fill::Rgb: return QColor::fromRgb(control.rgb);
  case Fill::Default:
  case Fill::Transparent: break;
  }
  return {};
}

QString accessibleName(const ControlDesign &control) {
  return QString::fromUtf8(control.accessibleName ? control.accessibleName : control.text);
}

} // namespace design
