/*
 * Makes the F1 action and the message box it opens, with at most one box on screen. A guarded
 * static pointer remembers the open box, so show() either brings that one forward or builds
 * another.
 */
#include "panel/ui/about_box.h"

#include <QAction>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>

namespace about {

namespace {

struct About {
  Q_DECLARE_TR_FUNCTIONS(About)
};

} // namespace

QAction *makeAction(QWidget *window) {
  auto *action = new QAction(About::tr("About boardpanel"), window);
  action->setShortcut(QKeySequence(Qt::Key_F1));
  action->setShortcutContext(Qt::WindowShortcut);
  window->addAction(action);
  // With the window as context the connection ends when it is destroyed, so the captured pointer
  // is not used afterwards.
  QObject::connect(action, &QAction::triggered, window, [window] { show(window); });
  return action;
}

void show(QWidget *window) {
  // QPointer turns null by itself when the box is deleted.
  static QPointer<QMessageBox> shown;
  if (shown) {
    shown->raise();
    shown->activateWindow();
    return;
  }
  const QString text =
      About::tr("<h3>boardpanel %1</h3>"
                "<p>Monitor and control panel for the board on a serial line.</p>"
                "<p>Released under the MIT License.</p>"
                "<p>The manual: <tt>man boardpanel</tt>. The licence and the changes: "
                "<tt>/usr/share/doc/boardpanel</tt>. Options: <tt>boardpanel --help</tt>.</p>")
          .arg(QCoreApplication::applicationVersion().toHtmlEscaped());
  auto *box = new QMessageBox(QMessageBox::Information, About::tr("About boardpanel"), text, QMessageBox::Ok, window);
  box->setObjectName(QStringLiteral("AboutBox"));
  box->setTextFormat(Qt::RichText);
  // Closing must delete the box: a merely hidden one would keep `shown` set, and later calls would
  // only raise it.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  box->show();
  shown = box;
}

} // namespace about
