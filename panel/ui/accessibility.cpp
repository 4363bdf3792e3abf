#include "panel/ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QRegularExpression>

#include "panel/ui/design.h"
#include "panel/ui/design_widgets.h"
#include "panel/ui/port_chooser.h"
#include "panel/ui/strip_chart.h"

namespace accessibility {

namespace {

struct Accessibility {
  Q_DECLARE_TR_FUNCTIONS(Accessibility)
};

// "Command1(12)" -> ("Command1", 12); a name without an index gives -1.
std::pair<QString, int> splitName(const QString &name) {
  static const QRegularExpression indexed(QStringLiteral("^(\\w+)\\((\\d+)\\)$"));
  const QRegularExpressionMatch match = indexed.match(name);
  if (!match.hasMatch())
    return {name, -1};
  return {match.captured(1), match.captured(2).toInt()};
}

// The names the panel gives controls whose caption alone does not say what they are.
// Null for the controls named by a caption of the design.
QString addedName(const QString &designName) {
  const auto [array, index] = splitName(designName);
  if (array == QLatin1String("Command1"))
    return index >= 8 ? Accessibility::tr("Output bit %1").arg(index - 8) : Accessibility::tr("Input bit %1").arg(index);
  if (array == QLatin1String("Text1"))
    return index == 1 ? Accessibility::tr("Output port HEX") : Accessibility::tr("Input port HEX");
  if (array == QLatin1String("Text2"))
    return Accessibility::tr("A/D value AD%1").arg(index);
  if (array == QLatin1String("Text3"))
    return Accessibility::tr("Volts AD%1").arg(index);
  if (array == QLatin1String("Text4"))
    return Accessibility::tr("LCD line %1").arg(index + 1);
  if (array == QLatin1String("Text5"))
    return index == 0 ? Accessibility::tr("I2C(RTC) date") : Accessibility::tr("I2C(RTC) time");
  if (array == QLatin1String("Text8"))
    return Accessibility::tr("Note: a sample of the boxes you can type into");
  if (array == QLatin1String("Command4"))
    return Accessibility::tr("Clock SET");
  if (array == QLatin1String("Command5"))
    return Accessibility::tr("LCD show");
  return {};
}

bool isBit(const QObject *object) { return splitName(object->objectName()).first == QLatin1String("Command1"); }
bool isInputBit(const QObject *object) { return splitName(object->objectName()).second < 8; }

// An output bit is a button that can be pressed and is checked while the bit is set; an input
// bit shows the board's input only: a read-only check box without actions.
class BitAccessible : public QAccessibleWidget {
public:
  explicit BitAccessible(ColourButton *button)
      : QAccessibleWidget(button, isInputBit(button) ? QAccessible::CheckBox : QAccessible::Button) {
    if (!isInputBit(button))
      addControllingSignal(QStringLiteral("clicked(bool)"));
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = bit()->bitSet();
    state.readOnly = input();
    return state;
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
      return bit()->text();
    return QAccessibleWidget::text(kind);
  }

  QStringList actionNames() const override {
    if (input())
      return {};
    return QStringList{pressAction(), toggleAction()} + QAccessibleWidget::actionNames();
  }

  void doAction(const QString &name) override {
    if (!input() && widget()->isEnabled() && (name == pressAction() || name == toggleAction()))
      bit()->click();
    else if (!input())
      QAccessibleWidget::doAction(name);
  }

  QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
  ColourButton *bit() const { return static_cast<ColourButton *>(widget()); }
  bool input() const { return isInputBit(widget()); }
};

// A chart is named by its accessible name and described by its newest values.
class ChartAccessible : public QAccessibleWidget {
public:
  explicit ChartAccessible(StripChart *chart) : QAccessibleWidget(chart, QAccessible::Chart) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Description && widget()->accessibleDescription().isEmpty())
      return static_cast<StripChart *>(widget())->newestValues();
    return QAccessibleWidget::text(kind);
  }
};

QAccessibleInterface *interfaceFor(const QString &className, QObject *object) {
  if (!object || !object->isWidgetType())
    return nullptr;
  auto *widget = static_cast<QWidget *>(object);
  if (className == QLatin1String("PortChooser"))
    return portChooserAccessible(static_cast<PortChooser *>(widget));
  if (className == QLatin1String("ColourButton") && isBit(object))
    return new BitAccessible(static_cast<ColourButton *>(widget));
  if (className == QLatin1String("StripChart"))
    return new ChartAccessible(static_cast<StripChart *>(widget));
  // Qt offers a plain QWidget window as a "filler", whose title readers do not announce.
  const Qt::WindowType type = widget->windowType();
  if (className == QLatin1String("QWidget") && (type == Qt::Window || type == Qt::Dialog))
    return new QAccessibleWidget(widget, QAccessible::Window);
  return nullptr;
}

} // namespace

void install() {
  static const bool installed = [] {
    QAccessible::installFactory(&interfaceFor);
    return true;
  }();
  Q_UNUSED(installed);
}

QString nameOf(const design::ControlDesign &control) {
  const QString added = addedName(control.name());
  return added.isNull() ? design::accessibleName(control) : added;
}

} // namespace accessibility
