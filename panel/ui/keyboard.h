#pragma once
// The designed window at the keyboard: Enter and Return press the focused button, as on the
// platform the design comes from (Qt's buttons take only Space), and Start and Stop have the
// shortcuts desktop tools use for run and stop, reached from any control of the window.

#include <QKeySequence>

struct Form1Controls;
class QWidget;

namespace keyboard {

inline const QKeySequence StartKey{Qt::Key_F5};
inline const QKeySequence StopKey{Qt::SHIFT | Qt::Key_F5};

// Call once, when the controls are built.
void enable(QWidget *form, const Form1Controls &controls);

} // namespace keyboard
