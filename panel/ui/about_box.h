#pragma once
// "About boardpanel": the version, the licence and where the documentation is.

class QAction;
class QWidget;

namespace about {

// The menu entry (F1) that opens the box, owned by `window`.
QAction *makeAction(QWidget *window);
// Opens the box, not modal: the polling goes on while it is shown.
void show(QWidget *window);

} // namespace about
