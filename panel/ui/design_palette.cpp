#include "panel/ui/design_palette.h"

#include <QStyle>
#include <QStyleFactory>
#include <memory>

namespace design {

// Fusion's own light palette, taken from the style object rather than from the application,
// whose palette is the desktop's: every role (text, highlight, disabled text) stays coherent.
const QPalette &palette() {
  static const QPalette light = [] {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion ? fusion->standardPalette() : QPalette(QColor(0xEF, 0xEF, 0xEF));
  }();
  return light;
}

} // namespace design
