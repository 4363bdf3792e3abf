#pragma once
// The colours the designed window is drawn in, whatever the desktop's theme. The design fixes
// its backgrounds (pastel frames, white and grey boxes, the button face); the text on them must
// be fixed too, or a dark theme draws white text on white boxes. The plot, the traffic log and
// the dialogs keep the desktop's palette.

#include <QColor>
#include <QPalette>

namespace design {

// A light palette, the same on every desktop: the one the design was drawn against.
const QPalette &palette();

} // namespace design
