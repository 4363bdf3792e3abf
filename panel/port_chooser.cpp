/*
 * An editable combo box whose list starts with the fixed choices of the design and goes on with
 * the ports found at the moment it is opened. showPopup rebuilds the found part before the base
 * class shows the list, so opening it again picks up changes. Text already typed survives the
 * rebuild.
 */
#include "panel/port_chooser.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QStyle>

#include "link/system_ports.h"
#include "panel/design.h"

PortChooser::PortChooser(QWidget *parent)
    : QComboBox(parent), finder_(&portlist::systemPorts), devRoot_(QStringLiteral("/dev")) {
  setEditable(true);
  // The chooser takes what is typed as it stands: no completion, nothing added to the list.
  setCompleter(nullptr);
  setInsertPolicy(QComboBox::NoInsert);
  for (const char *choice : design::portChoices())
    designed_ << QString::fromUtf8(choice);
  addItems(designed_);
  // Adding items to an empty combo box selects the first one; this leaves the box blank until the
  // user chooses.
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
  // Starting at designed_.size() counts on chooserList putting the designed choices first, as they
  // are already in the box.
  for (qsizetype i = designed_.size(); i < entries.size(); ++i) {
    const portlist::ChooserEntry &entry = entries[i];
    addItem(entry.text);
    if (!entry.details.isEmpty()) {
      setItemData(count() - 1, entry.details, Qt::ToolTipRole);
      setItemData(count() - 1, entry.details, Qt::AccessibleDescriptionRole);
    }
  }
  // Removing or adding items can change the edit text.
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
