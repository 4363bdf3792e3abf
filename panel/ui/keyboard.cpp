#include "panel/ui/keyboard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPushButton>

#include "panel/ui/form1_controls.h"

namespace keyboard {

namespace {

struct Keyboard {
  Q_DECLARE_TR_FUNCTIONS(Keyboard)
};

// One filter for every button of the window. A button clicked here runs its handler at once,
// as Space does on release; Start's handler polls until Stop, nested inside this key event.
class EnterPresses : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::KeyPress)
      return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    auto *button = qobject_cast<QPushButton *>(watched);
    if (!enter || modifiers != Qt::NoModifier || !button)
      return false;
    // A held key does not press the button over and over.
    if (!key->isAutoRepeat() && button->isEnabled())
      button->click();
    return true;
  }
};

QString withKey(const QString &text, const QKeySequence &key) {
  return QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText));
}

} // namespace

void enable(QWidget *form, const Form1Controls &controls) {
  auto *filter = new EnterPresses(form);
  for (QPushButton *button : form->findChildren<QPushButton *>())
    button->installEventFilter(filter);

  // A button's own shortcut works wherever the focus is in its window and does nothing while
  // the button is disabled (Start while polling).
  controls.Command2->setShortcut(StartKey);
  controls.Command3->setShortcut(StopKey);
  controls.Command2->setToolTip(withKey(Keyboard::tr("Start polling the board"), StartKey));
  controls.Command3->setToolTip(withKey(Keyboard::tr("Stop polling"), StopKey));
}

} // namespace keyboard
