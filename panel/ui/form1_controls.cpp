#include "panel/ui/form1_controls.h"

#include "panel/ui/accessibility.h"
#include "panel/ui/design.h"
#include "panel/ui/design_palette.h"
#include "panel/ui/port_chooser.h"

#include <QHash>
#include <QLabel>
#include <QPalette>
#include <QStyleOptionComboBox>
#include <cmath>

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

template <typename T, std::size_t N>
void takeArray(std::array<T *, N> &members, const QHash<QString, QWidget *> &byName,
               const char *base) {
  for (std::size_t i = 0; i < N; ++i) {
    members[i] = qobject_cast<T *>(byName.value(QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(i)));
    Q_ASSERT(members[i]);
  }
}

template <typename T>
void take(T *&member, const QHash<QString, QWidget *> &byName, const char *name) {
  member = qobject_cast<T *>(byName.value(QLatin1String(name)));
  Q_ASSERT(member);
}

} // namespace

Form1Controls buildForm1Controls(QWidget *form) {
  design::installFontSubstitutes();
  accessibility::install();   // before the first control exists

  const design::WindowDesign &window = design::window();
  form->setObjectName(QString::fromUtf8(window.name));
  form->setWindowTitle(QString::fromUtf8(window.title));
  form->setFixedSize(design::px(window.width), design::px(window.height));
  form->setFont(design::font(window.font));
  // Before any control exists: each one's own colours are set on top of this palette.
  form->setPalette(design::palette());
  fillBackground(form, QPalette::Window, design::buttonFace());

  QHash<QString, QWidget *> byName;
  byName.insert(form->objectName(), form);

  for (const design::ControlDesign &control : design::controls()) {
    QWidget *container = byName.value(QString::fromUtf8(control.container));
    Q_ASSERT_X(container, "buildForm1Controls", control.name);
    QWidget *widget = nullptr;
    switch (control.kind) {
    case design::Kind::Frame: widget = makeFrame(control, container); break;
    case design::Kind::Button: widget = makeButton(control, container); break;
    case design::Kind::Label: widget = makeLabel(control, container); break;
    case design::Kind::TextBox: widget = makeTextBox(control, container); break;
    case design::Kind::ComboBox: widget = makeComboBox(control, container); break;
    }
    widget->setObjectName(QString::fromUtf8(control.name));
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
    byName.insert(widget->objectName(), widget);
  }
  // Fitting needs the fonts and the containers' sizes in place.
  for (const design::ControlDesign &control : design::controls()) {
    QWidget *widget = byName.value(QString::fromUtf8(control.name));
    if (auto *label = qobject_cast<QLabel *>(widget))
      fitLabel(label);
    else if (auto *combo = qobject_cast<QComboBox *>(widget))
      fitComboBox(combo);
  }

  const std::span<const char *const> order = design::focusOrder();
  for (std::size_t i = 1; i < order.size(); ++i)
    QWidget::setTabOrder(byName.value(QLatin1String(order[i - 1])), byName.value(QLatin1String(order[i])));
  QWidget *first = byName.value(QLatin1String(order.front()));
  first->setFocus(Qt::OtherFocusReason);

  Form1Controls controls;
  takeArray(controls.Command1, byName, "Command1");
  take(controls.Command2, byName, "Command2");
  take(controls.Command3, byName, "Command3");
  take(controls.Command4, byName, "Command4");
  take(controls.Command5, byName, "Command5");
  takeArray(controls.Text1, byName, "Text1");
  takeArray(controls.Text2, byName, "Text2");
  takeArray(controls.Text3, byName, "Text3");
  takeArray(controls.Text4, byName, "Text4");
  takeArray(controls.Text5, byName, "Text5");
  take(controls.Text6, byName, "Text6");
  take(controls.Text7, byName, "Text7");
  take(controls.Text8, byName, "Text8");
  takeArray(controls.Text9, byName, "Text9");
  takeArray(controls.Text10, byName, "Text10");
  takeArray(controls.Text11, byName, "Text11");
  take(controls.Combo1, byName, "Combo1");
  takeArray(controls.Frame1, byName, "Frame1");
  take(controls.Frame2, byName, "Frame2");
  take(controls.Frame3, byName, "Frame3");
  take(controls.Frame4, byName, "Frame4");
  take(controls.Frame5, byName, "Frame5");
  take(controls.Frame6, byName, "Frame6");
  return controls;
}

void showText(QLineEdit *box, const QString &text) {
  if (box->text() == text)
    return;
  box->setText(text);
  // A text too long for its box shows its beginning, where a message names the port.
  box->setCursorPosition(0);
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
