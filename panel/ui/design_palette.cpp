#include "panel/ui/design_palette.h"


namespace design {

namespace {

// Fusion's light palette as Qt 6.4 draws it without a desktop theme: the colours the designed
// window was laid out and tested in. Written down rather than asked of the style, because
// Fusion's own palette follows the desktop's (a dark GTK theme makes it dark).
struct RoleColours {
  QPalette::ColorRole role;
  QRgb enabled;   // active and inactive alike
  QRgb disabled;
};

// clang-format off
constexpr RoleColours Light[] = {
    {QPalette::WindowText, 0xFF000000, 0xFFBEBEBE},
    {QPalette::Button, 0xFFEFEFEF, 0xFFEFEFEF},
    {QPalette::Light, 0xFFFFFFFF, 0xFFFFFFFF},
    {QPalette::Midlight, 0xFFCACACA, 0xFFCACACA},
    {QPalette::Dark, 0xFF9F9F9F, 0xFFBEBEBE},
    {QPalette::Mid, 0xFFB8B8B8, 0xFFB8B8B8},
    {QPalette::Text, 0xFF000000, 0xFFBEBEBE},
    {QPalette::BrightText, 0xFFFFFFFF, 0xFFFFFFFF},
    {QPalette::ButtonText, 0xFF000000, 0xFFBEBEBE},
    {QPalette::Base, 0xFFFFFFFF, 0xFFEFEFEF},
    {QPalette::Window, 0xFFEFEFEF, 0xFFEFEFEF},
    {QPalette::Shadow, 0xFF767676, 0xFFB1B1B1},
    {QPalette::Highlight, 0xFF308CC6, 0xFF919191},
    {QPalette::HighlightedText, 0xFFFFFFFF, 0xFFFFFFFF},
    {QPalette::Link, 0xFF0000FF, 0xFF0000FF},
    {QPalette::LinkVisited, 0xFFFF00FF, 0xFFFF00FF},
    {QPalette::AlternateBase, 0xFFF7F7F7, 0xFFF7F7F7},
    {QPalette::NoRole, 0xFF000000, 0xFF000000},
    {QPalette::ToolTipBase, 0xFFFFFFDC, 0xFFFFFFDC},
    {QPalette::ToolTipText, 0xFF000000, 0xFF000000},
    {QPalette::PlaceholderText, 0x80000000, 0x80000000},
};
// clang-format on

} // namespace

const QPalette &palette() {
  static const QPalette light = [] {
    QPalette colours;
    for (const RoleColours &c : Light) {
      if (c.role == QPalette::NoRole)
        continue;
      colours.setColor(QPalette::Active, c.role, QColor::fromRgba(c.enabled));
      colours.setColor(QPalette::Inactive, c.role, QColor::fromRgba(c.enabled));
      colours.setColor(QPalette::Disabled, c.role, QColor::fromRgba(c.disabled));
    }
    return colours;
  }();
  return light;
}

} // namespace design
