#pragma once
// The design of the window as data: places, captions, colours, fonts, the focus order and the
// port chooser's list. The widgets that draw it are in panel/ui/design_widgets.h.

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <span>
#include <type_traits>
#include <vector>

#include "panel/ui/form1_controls.h"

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

// The application's font for the windows the design does not draw (the plot, menus, message
// boxes, the file dialog) when the texts are Japanese: the design's proportional Japanese face
// first, then the desktop's. Left to the system, Japanese text may take whichever CJK font
// comes first, often a Chinese one, whose forms of shared characters differ.
void installJapaneseApplicationFont();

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

// Where Form1Controls keeps a control: a member, or an element of an array member. The
// control's design name is the member's ("Command2", "Text5(1)").
class Slot {
public:
  constexpr Slot() = default;

  template <auto Member>
  static constexpr Slot of(const char *member) {
    return Slot(member, -1, [](Form1Controls &c, QWidget *w, int) { return put(c.*Member, w); },
                [](const Form1Controls &c, int) -> const void * { return &(c.*Member); },
                [](const Form1Controls &c, int) -> QWidget * { return c.*Member; });
  }
  template <auto Member, int Index>
  static constexpr Slot of(const char *member) {
    static_assert(Index >= 0 && Index < int(std::tuple_size_v<std::remove_reference_t<decltype(Form1Controls{}.*Member)>>));
    return Slot(member, Index, [](Form1Controls &c, QWidget *w, int i) { return put((c.*Member)[i], w); },
                [](const Form1Controls &c, int i) -> const void * { return &(c.*Member)[i]; },
                [](const Form1Controls &c, int i) -> QWidget * { return (c.*Member)[i]; });
  }

  bool isEmpty() const { return !member_; }
  QString name() const;
  // Puts `widget` into its place; false when the place is taken or of another type.
  bool fill(Form1Controls &controls, QWidget *widget) const { return fill_(controls, widget, index_); }
  // What the place holds now.
  QWidget *widget(const Form1Controls &controls) const { return widget_(controls, index_); }
  // The place's offset in Form1Controls, so places no row fills can be found.
  std::size_t offset(const Form1Controls &controls) const {
    return static_cast<std::size_t>(static_cast<const char *>(address_(controls, index_)) -
                                    reinterpret_cast<const char *>(&controls));
  }

private:
  using Fill = bool (*)(Form1Controls &, QWidget *, int);
  using Address = const void *(*)(const Form1Controls &, int);
  using Get = QWidget *(*)(const Form1Controls &, int);
  constexpr Slot(const char *member, int index, Fill fill, Address address, Get get)
      : member_(member), index_(index), fill_(fill), address_(address), widget_(get) {}

  template <typename T>
  static bool put(T *&place, QWidget *widget) {
    T *typed = qobject_cast<T *>(widget);
    if (place || !typed)
      return false;
    place = typed;
    return true;
  }

  const char *member_ = nullptr;
  int index_ = -1;
  Fill fill_ = nullptr;
  Address address_ = nullptr;
  Get widget_ = nullptr;
};

// What a box is for; everything that is not a box has no role.
enum class Role {
  None,
  Reading,   // a grey box the board's reply writes (hex, A/D, volts, captures, frequency, duty)
  Clock,     // a white box the reply writes and the user types into
  Entry,     // a white box the user types into
  Monitor,   // TX and RX
};

struct ControlDesign {
  Slot slot;                   // where Form1Controls keeps it; its name
  Kind kind;
  Slot container;              // a frame, or empty for the window's client area
  int left, top, width, height;
  const char *text;            // caption or initial text
  Fill fill;
  QRgb rgb;                    // with Fill::Rgb
  FontDesign font;             // for a frame: its caption's font
  Align align;
  const char *accessibleName;  // nullptr: the caption
  int focus;                   // place in the Tab order from 1; 0: never takes the focus
  Role role;

  QString name() const { return slot.name(); }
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

// The rows of the controls that take the focus, in Tab order; the first has it when the
// window opens.
std::vector<const ControlDesign *> focusOrder(std::span<const ControlDesign> rows = controls());

// The port chooser's list, in order.
std::span<const char *const> portChoices();

// True for the grey boxes that show the board's values (hex, A/D, volts, captures, frequency,
// duty); not for the white boxes the user types into, nor for TX and RX.
bool showsBoardValue(const ControlDesign &control);

// The boxes a status reply writes: the readings and the clock.
std::vector<QLineEdit *> replyBoxes(const Form1Controls &controls);

// Resolved values of a design entry.
QFont font(const FontDesign &font);   // Face::Window gives the window's font
QColor fillColour(const ControlDesign &control);   // invalid for Fill::Default / Transparent
QString accessibleName(const ControlDesign &control);

} // namespace design
