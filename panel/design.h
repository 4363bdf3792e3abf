#pragma once
// Colours and fonts of the designed window, and the one way a button shows its colour.

#include <QColor>
#include <QFont>
#include <QPushButton>

namespace design {

inline constexpr int TwipsPerPixel = 15;
constexpr int px(int twips) { return twips / TwipsPerPixel; }

inline const QColor LightRed{255, 128, 128};   // output bit set; Stop
inline const QColor LightBlue{192, 192, 255};  // input bit set; Start

// The colour the system uses for button faces.
QColor buttonFace();

// Shows `colour` exactly on the button, whatever the style, and keeps its caption readable.
void setButtonColour(QPushButton *button, const QColor &colour);
QColor buttonColour(const QPushButton *button);

// Makes the designed Japanese faces resolve to installed metric twins where they are absent.
// Call once after the application object exists.
void installFontSubstitutes();

} // namespace design
