#include "panel/ui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

void placeBeside(QWidget *window, const QWidget *anchor) {
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) || !anchor->screen())
    return;
  const QRect screen = anchor->screen()->availableGeometry();
  const QRect panel = anchor->frameGeometry();
  // The new window's frame is not known before it is shown: take the panel's decorations.
  const QSize frame = window->size() + (panel.size() - anchor->size());
  // Level with the panel's top, moved up only as far as needed to end on the screen.
  const int top = std::max(screen.top(), std::min(panel.top(), screen.bottom() + 1 - frame.height()));
  QPoint at;
  if (panel.right() + 1 + frame.width() <= screen.right() + 1)
    at = {panel.right() + 1, top};
  else if (panel.left() - frame.width() >= screen.left())
    at = {panel.left() - frame.width(), top};
  else
    at = {std::max(screen.left(), std::min(panel.left(), screen.right() + 1 - frame.width())), panel.bottom() + 1};
  window->move(at);   // a window's position is its frame's
}
