#pragma once
// Where a window of the panel's opens the first time: beside the panel, never over it. Only
// where the window system lets a client choose (X11); on Wayland the compositor places windows.

class QWidget;

// Moves `window` (not shown yet) to the right of `anchor`'s frame if it fits on that screen,
// else to its left, else below it.
void placeBeside(QWidget *window, const QWidget *anchor);
