#include "panel/ui/port_chooser.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QStyle>

#include "link/io/system_ports.h"
#include "panel/ui/design.h"

namespace {

// What a screen reader is told of the chooser. Qt's own combo box interface names an editable
// box on Linux by its text (leaving the label to a relation), so a reader announces "COM1"
// rather than what the box is for. This one names it by its accessible name, the label's
// caption, and gives the text as its value; the edit field and the list stay its children.
class PortChooserAccessible : public QAccessibleWidget {
public:
  explicit PortChooserAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::ComboBox) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value)
      return chooser()->currentText();
    return QAccessibleWidget::text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.expandable = true;
    state.expanded = chooser()->view()->isVisible();
    return state;
  }

  int childCount() const override { return 2; }

  QAccessibleInterface *child(int index) const override {
    if (index == 0)
      return QAccessible::queryAccessibleInterface(chooser()->lineEdit());
    if (index == 1)
      return QAccessible::queryAccessibleInterface(chooser()->view());
    return nullptr;
  }

  int indexOfChild(const QAccessibleInterface *child) const override {
    if (!child)
      return -1;
    if (child->object() == chooser()->lineEdit())
      return 0;
    if (child->object() == chooser()->view())
      return 1;
    return -1;
  }

  QStringList actionNames() const override { return {showMenuAction()}; }

  void doAction(const QString &name) override {
    if (name != showMenuAction())
      return;
    if (chooser()->view()->isVisible())
      chooser()->hidePopup();
    else
      chooser()->showPopup();
  }

private:
  PortChooser *chooser() const { return static_cast<PortChooser *>(widget()); }
};

} // namespace

QAccessibleInterface *portChooserAccessible(PortChooser *chooser) { return new PortChooserAccessible(chooser); }

PortChooser::PortChooser(QWidget *parent)
    : QComboBox(parent), finder_(&portlist::systemPorts), devRoot_(QStringLiteral("/dev")) {
  setEditable(true);
  // The chooser takes what is typed as it stands: no completion, nothing added to the list.
  setCompleter(nullptr);
  setInsertPolicy(QComboBox::NoInsert);
  for (const char *choice : design::portChoices())
    designed_ << QString::fromUtf8(choice);
  addItems(designed_);
  setCurrentIndex(-1);
}

void PortChooser::setPortFinder(PortFinder finder, QString devRoot) {
  finder_ = std::move(finder);
  devRoot_ = std::move(devRoot);
}

void PortChooser::showPopup() {
  refreshList();
  QComboBox::showPopup();
}

void PortChooser::refreshList() {
  const QString typed = currentText();
  const QList<portlist::ChooserEntry> entries = portlist::chooserList(designed_, finder_(), devRoot_);
  while (count() > designed_.size())
    removeItem(count() - 1);
  for (qsizetype i = designed_.size(); i < entries.size(); ++i) {
    const portlist::ChooserEntry &entry = entries[i];
    addItem(entry.text);
    if (!entry.details.isEmpty()) {
      setItemData(count() - 1, entry.details, Qt::ToolTipRole);
      setItemData(count() - 1, entry.details, Qt::AccessibleDescriptionRole);
    }
  }
  if (currentText() != typed)
    setEditText(typed);
  widenListToShow();
}

// The box keeps its designed width; the list that drops down is as wide as its longest path.
void PortChooser::widenListToShow() {
  QAbstractItemView *list = view();
  int widest = 0;
  for (int i = 0; i < count(); ++i)
    widest = std::max(widest, list->fontMetrics().horizontalAdvance(itemText(i)));
  const int chrome = 2 * list->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                     4 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
  list->setMinimumWidth(std::max(width(), widest + chrome));
}
