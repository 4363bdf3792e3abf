#pragma once
// The design of the window as data: places, captions, colours, fonts, the focus order and the
// port chooser's list. The widgets that draw it are in panel/ui/design_widgets.h.

#include <QColor>
#include <QFont>
#include <QString>
#include <span>

namespace design {

inline constexpr int TwipsPerPixel = 15;
constexpr int px(int twips) { return twips / TwipsPerPixel; }

inline const QColor LightRed{255, 128, 128};   // output bit set; Stop
inline const QColor LightBlue{192, 192, 255};  // input bit set; Start

// The light button face the design was drawn against (design::palette()), whatever the desktop's.
QColor buttonFace();

// Makes the designed Japanese faces resolve to installed metric twins where they are absent.
// Call once after the application object exists.
void installFontSubstitutes();

// ---- The design of the window ------------------------------------------------------------
// Places and sizes are in twips, measured from the top-left of the container (the window's
// client area or a frame's outer edge). Texts are UTF-8 and are shown exactly as written.

enum class Kind { Frame, Button, Label, TextBox, ComboBox };

enum class Fill {
  Default,      // whatever the kind shows by itself (plain button, white box, label on its container)
  ButtonFace,   // buttonFace()
  White,
  Transparent,  // the container shows through
  Rgb,          // ControlDesign::rgb
};

enum class Face {
  Window,                // the window's own font
  ProportionalGothic,    // ＭＳ Ｐゴシック
  Gothic,                // ＭＳ ゴシック
};

enum class Align { Default, Centre, Right };

struct FontDesign {
  Face face = Face::Window;
  double points = 0;    // 0 with Face::Window: the window's size
  bool bold = false;
};

struct ControlDesign {
  const char *name;            // "Command1(8)", "Frame3", ...
  Kind kind;
  const char *container;       // "Form1" or a frame's name
  int left, top, width, height;
  const char *text;            // caption or initial text
  Fill fill;
  QRgb rgb;                    // with Fill::Rgb
  FontDesign font;             // for a frame: its caption's font
  Align align;
  const char *accessibleName;  // nullptr: the caption
};

struct WindowDesign {
  const char *name;
  const char *title;
  int width, height;           // client area
  Fill fill;
  FontDesign font;             // the font of every control that names none
};

inline constexpr const char *ProportionalGothicName = "ＭＳ Ｐゴシック";
inline constexpr const char *GothicName = "ＭＳ ゴシック";

const WindowDesign &window();
std::span<const ControlDesign> controls();

// The controls that take the focus, in Tab order; the first has it when the window opens.
std::span<const char *const> focusOrder();

// The port chooser's list, in order.
std::span<const char *const> portChoices();

// True for the grey boxes that show the board's values (hex, A/D, volts, captures, frequency,
// duty); not for the white boxes the user types into, nor for TX and RX.
bool showsBoardValue(const ControlDesign &control);

// Resolved values of a design entry.
QFont font(const FontDesign &font);   // Face::Window gives the window's font
QColor fillColour(const ControlDesign &control);   // invalid for Fill::Default / Transparent
QString accessibleName(const ControlDesign &control);

} // namespace design
