#include "panel/ui/form1_controls.h"

#include "panel/ui/accessibility.h"
#include "panel/ui/design.h"
#include "panel/ui/design_palette.h"
#include "panel/ui/port_chooser.h"

#include <QLabel>
#include <QPalette>
#include <QStyleOptionComboBox>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace {


QRect place(const design::ControlDesign &control) {
  return {design::px(control.left), design::px(control.top), design::px(control.width),
          design::px(control.height)};
}

QString text(const design::ControlDesign &control) { return QString::fromUtf8(control.text); }

void fillBackground(QWidget *widget, QPalette::ColorRole role, const QColor &colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);   // every colour group, so an inactive window looks the same
  widget->setPalette(palette);
  if (role == QPalette::Window)
    widget->setAutoFillBackground(true);
}

Qt::Alignment textAlignment(design::Align align) {
  switch (align) {
  case design::Align::Centre: return Qt::AlignHCenter | Qt::AlignVCenter;
  case design::Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
  case design::Align::Default: break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// The installed faces draw some Latin text wider than the designed ones. A control whose design
// text would be cut grows to the right just enough to show it, never past its container.
void widenToShow(QWidget *widget, int textWidth, int chrome) {
  const int wanted = textWidth + chrome;
  const int room = widget->parentWidget()->width() - widget->x();
  if (wanted > widget->width())
    widget->resize(std::min(wanted, room), widget->height());
}

int advance(const QWidget *widget, const QString &text) {
  return static_cast<int>(std::ceil(QFontMetricsF(widget->font()).horizontalAdvance(text)));
}

void fitLabel(QLabel *label) { widenToShow(label, advance(label, label->text()), 0); }

void fitComboBox(QComboBox *combo) {
  int widest = advance(combo, combo->currentText());
  for (int i = 0; i < combo->count(); ++i)
    widest = std::max(widest, advance(combo, combo->itemText(i)));
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = true;
  option.rect = combo->rect();
  const QRect field =
      combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
  constexpr int LineEditMargins = 2 * 2;   // QLineEdit keeps 2 px either side of its text
  widenToShow(combo, widest, combo->width() - field.width() + LineEditMargins);
}

QWidget *makeFrame(const design::ControlDesign &control, QWidget *container) {
  return new DesignFrame(text(control), design::fillColour(control), container);
}

// Buttons with a designed colour draw it themselves; the others keep the style's own look.
QWidget *makeButton(const design::ControlDesign &control, QWidget *container) {
  const QColor fill = design::fillColour(control);
  QPushButton *button = nullptr;
  if (fill.isValid()) {
    auto *coloured = new ColourButton(text(control), container);
    coloured->setColour(fill);
    button = coloured;
  } else {
    button = new QPushButton(text(control), container);
  }
  button->setAutoDefault(false);
  return button;
}

QWidget *makeLabel(const design::ControlDesign &control, QWidget *container) {
  auto *label = new QLabel(text(control), container);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(false);
  // Labels read from their top-left, as the captions of the design do.
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setFocusPolicy(Qt::NoFocus);
  const QColor fill = design::fillColour(control);
  if (fill.isValid())
    fillBackground(label, QPalette::Window, fill);
  else
    label->setAutoFillBackground(false);   // the container shows through
  return label;
}

QWidget *makeTextBox(const design::ControlDesign &control, QWidget *container) {
  auto *box = new DesignBox(container);
  box->setText(text(control));
  box->setAlignment(textAlignment(control.align));
  box->setCursorPosition(0);
  const QColor fill = design::fillColour(control);
  fillBackground(box, QPalette::Base, fill.isValid() ? fill : QColor(Qt::white));
  return box;
}

QWidget *makeComboBox(const design::ControlDesign &control, QWidget *container) {
  auto *combo = new PortChooser(container);
  combo->setEditText(text(control));
  return combo;
}

QWidget *makeControl(const design::ControlDesign &control, QWidget *container) {
  switch (control.kind) {
  case design::Kind::Frame: return makeFrame(control, container);
  case design::Kind::Button: return makeButton(control, container);
  case design::Kind::Label: return makeLabel(control, container);
  case design::Kind::TextBox: return makeTextBox(control, container);
  case design::Kind::ComboBox: return makeComboBox(control, container);
  }
  return nullptr;
}

void dress(QWidget *widget, const design::ControlDesign &control) {
  widget->setObjectName(control.name());
  widget->setGeometry(place(control));
  // Every control carries its whole font, so a frame's caption font never reaches its children.
  if (auto *box = qobject_cast<DesignBox *>(widget)) {
    box->setDesignFont(design::font(control.font));
    box->setFit(design::showsBoardValue(control) ? DesignBox::Fit::Condense : DesignBox::Fit::Scroll);
  } else
    widget->setFont(design::font(control.font));
  widget->setAccessibleName(accessibility::nameOf(control));
  // Labels lie beneath the other controls, which may overlap their edges by a pixel.
  if (control.kind == design::Kind::Label)
    widget->lower();
}

void dressWindow(QWidget *form) {
  const design::WindowDesign &window = design::window();
  form->setObjectName(QString::fromUtf8(window.name));
  form->setWindowTitle(QString::fromUtf8(window.title));
  form->setFixedSize(design::px(window.width), design::px(window.height));
  form->setFont(design::font(window.font));
  // Before any control exists: each one's own colours are set on top of this palette.
  form->setPalette(design::palette());
  fillBackground(form, QPalette::Window, design::buttonFace());
}

QString rowName(const design::ControlDesign &row, std::size_t index) {
  return row.slot.isEmpty() ? QStringLiteral("row %1 (\"%2\")").arg(index + 1).arg(QString::fromUtf8(row.text))
                            : row.name();
}

// Creates each row's control in its container and puts it into its place.
QString createRows(QWidget *form, std::span<const design::ControlDesign> rows, Form1Controls &controls) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const design::ControlDesign &row = rows[i];
    if (row.slot.isEmpty())
      return QStringLiteral("design %1: no member of Form1Controls claims it").arg(rowName(row, i));
    QWidget *container = row.container.isEmpty() ? form : row.container.widget(controls);
    if (!container)
      return QStringLiteral("design %1: its container %2 comes later or not at all").arg(rowName(row, i), row.container.name());
    QWidget *widget = makeControl(row, container);
    if (!row.slot.fill(controls, widget)) {
      delete widget;
      return QStringLiteral("design %1: filled twice, or not the kind of control its member holds").arg(rowName(row, i));
    }
    dress(widget, row);
  }
  return {};
}

// Form1Controls holds only widget pointers: one still empty is a member that no row fills.
QString findEmptyMember(std::span<const design::ControlDesign> rows, const Form1Controls &controls) {
  static_assert(std::is_trivially_copyable_v<Form1Controls> && sizeof(Form1Controls) % sizeof(void *) == 0);
  for (std::size_t offset = 0; offset < sizeof(Form1Controls); offset += sizeof(void *)) {
    void *pointer = nullptr;
    std::memcpy(&pointer, reinterpret_cast<const char *>(&controls) + offset, sizeof pointer);
    if (pointer)
      continue;
    QString after = QStringLiteral("the first");
    std::size_t nearest = 0;
    for (const design::ControlDesign &row : rows) {
      const std::size_t at = row.slot.offset(controls);
      if (at < offset && at + sizeof(void *) > nearest) {
        nearest = at + sizeof(void *);
        after = QStringLiteral("the one after %1").arg(row.name());
      }
    }
    return QStringLiteral("design: a member of Form1Controls that no row fills (%1)").arg(after);
  }
  return {};
}

QString chainFocus(std::span<const design::ControlDesign> rows, const Form1Controls &controls) {
  const std::vector<const design::ControlDesign *> order = design::focusOrder(rows);
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i]->focus != static_cast<int>(i) + 1)
      return QStringLiteral("design %1: focus rank %2 where %3 belongs").arg(order[i]->name()).arg(order[i]->focus).arg(i + 1);
  for (std::size_t i = 1; i < order.size(); ++i)
    QWidget::setTabOrder(order[i - 1]->slot.widget(controls), order[i]->slot.widget(controls));
  if (!order.empty())
    order.front()->slot.widget(controls)->setFocus(Qt::OtherFocusReason);
  return {};
}

// Fitting needs the fonts and the containers' sizes in place.
void fitToText(std::span<const design::ControlDesign> rows, const Form1Controls &controls) {
  for (const design::ControlDesign &row : rows) {
    QWidget *widget = row.slot.widget(controls);
    if (auto *label = qobject_cast<QLabel *>(widget))
      fitLabel(label);
    else if (auto *combo = qobject_cast<QComboBox *>(widget))
      fitComboBox(combo);
  }
}

} // namespace

QString buildForm1Controls(QWidget *form, std::span<const design::ControlDesign> rows, Form1Controls &controls) {
  design::installFontSubstitutes();
  accessibility::install();   // before the first control exists
  dressWindow(form);
  QString problem = createRows(form, rows, controls);
  if (problem.isEmpty())
    problem = findEmptyMember(rows, controls);
  if (problem.isEmpty())
    problem = chainFocus(rows, controls);
  if (problem.isEmpty())
    fitToText(rows, controls);
  return problem;
}

Form1Controls buildForm1Controls(QWidget *form) {
  Form1Controls controls;
  const QString problem = buildForm1Controls(form, design::controls(), controls);
  if (!problem.isEmpty())
    qFatal("%s", qPrintable(problem));
  return controls;
}

namespace {

bool showsWholeText(const QLineEdit *box) {
  if (const auto *designed = qobject_cast<const DesignBox *>(box))
    return designed->showsWholeText();
  constexpr int Margins = 2 * 2 + 2 * 2;  // QLineEdit's own, and a frame's
  return QFontMetricsF(box->font()).horizontalAdvance(box->text()) <= box->width() - Margins;
}

// A message cut off by its box is still there whole, for the mouse and for a screen reader.
void offerWholeText(QLineEdit *box, const QString &text) {
  const QString whole = showsWholeText(box) ? QString() : text;
  if (box->toolTip() != whole)
    box->setToolTip(whole);
  if (box->accessibleDescription() != whole)
    box->setAccessibleDescription(whole);
}

} // namespace

void showText(QLineEdit *box, const QString &text) {
  if (box->text() == text)
    return;
  box->setText(text);
  // A text too long for its box shows its beginning, where a message names the port.
  box->setCursorPosition(0);
  offerWholeText(box, text);
}

BoxWriter::BoxWriter(QLineEdit *box, QObject *parent) : QObject(parent), box_(box) {
  connect(box_, &QLineEdit::textChanged, this, [this] { current_ = false; });
}

void BoxWriter::show(const QString &text) {
  if (current_ && text == shown_)
    return;
  showText(box_, text);
  shown_ = text;
  current_ = true;  // after the write, whose change event has been handled
}
