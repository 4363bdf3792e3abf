#include "panel/ui/design_widgets.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <algorithm>

namespace {

// Black or white, whichever reads better on `background`.
QColor captionColourOn(const QColor &background) {
  const double luminance =
      0.299 * background.redF() + 0.587 * background.greenF() + 0.114 * background.blueF();
  return luminance >= 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

constexpr int CaptionLeft = 6;      // px from the frame's left edge to the caption's background
constexpr int CaptionPadding = 2;   // px of background either side of the caption text

constexpr int BoxTextMargins = 2 * 2 + 2 * 2;  // QLineEdit's own, and the edge's
constexpr int NarrowestStretch = 50;

} // namespace

// ---- ColourButton ---------------------------------------------------------------------------

ColourButton::ColourButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ColourButton::setColour(const QColor &colour) {
  if (colour == colour_)
    return;
  colour_ = colour;
  update();
}

void ColourButton::setBitSet(bool set) {
  if (set == bitSet_)
    return;
  bitSet_ = set;
  if (QAccessible::isActive()) {
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
  }
}

void ColourButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const QRect face = rect();
  painter.fillRect(face, isDown() ? colour_.darker(115) : colour_);
  painter.setPen(colour_.darker(170));
  painter.drawRect(face.adjusted(0, 0, -1, -1));
  if (hasFocus()) {
    painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 2));
    painter.drawRect(QRectF(face).adjusted(1, 1, -1, -1));
  }
  const QColor caption = captionColourOn(colour_);
  const QColor disabledCaption = caption == Qt::black ? QColor(110, 110, 110) : QColor(200, 200, 200);
  painter.setPen(isEnabled() ? caption : disabledCaption);
  painter.setFont(font());
  painter.drawText(face, Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

// ---- DesignFrame ----------------------------------------------------------------------------

DesignFrame::DesignFrame(const QString &caption, const QColor &fill, QWidget *parent)
    : QGroupBox(caption, parent), fill_(fill) {
  setFocusPolicy(Qt::NoFocus);
}

QRect DesignFrame::captionRect() const {
  const QFontMetrics metrics(font());
  return {CaptionLeft, 0, metrics.horizontalAdvance(title()) + 2 * CaptionPadding, metrics.height()};
}

// Only what the update asks for: a bit button changing colour repaints the frame behind the
// gaps around it, and the caption is drawn only where it was covered.
void DesignFrame::paintEvent(QPaintEvent *event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), fill_);

  // Etched border whose top runs through the middle of the caption.
  const QFontMetrics metrics(font());
  const QRect border = rect().adjusted(0, metrics.height() / 2, 0, 0);
  painter.setPen(QColor(128, 128, 128));
  painter.drawRect(border.adjusted(0, 0, -2, -2));
  painter.setPen(Qt::white);
  painter.drawRect(border.adjusted(1, 1, -1, -1));

  if (title().isEmpty())
    return;
  const QRect caption = captionRect();
  if (!event->region().intersects(caption))
    return;
  painter.fillRect(caption, fill_);
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.setFont(font());
  painter.drawText(caption.adjusted(CaptionPadding, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   title());
}

// ---- DesignBox ------------------------------------------------------------------------------

DesignBox::DesignBox(QWidget *parent) : QLineEdit(parent) {
  setFrame(false);
  // It paints every pixel of itself, so a new reading never repaints the frame behind it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(this, &QLineEdit::textChanged, this, &DesignBox::condenseToFit);
}

void DesignBox::setDesignFont(const QFont &font) {
  designFont_ = font;
  // Readings, commands and replies need no ligatures or kerning: laying them out without
  // shaping makes each new value much cheaper to show.
  designFont_.setStyleStrategy(QFont::PreferNoShaping);
  setFont(designFont_);
  condenseToFit();
}

void DesignBox::setFit(Fit fit) {
  fit_ = fit;
  condenseToFit();
}

void DesignBox::paintEvent(QPaintEvent *event) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().brush(QPalette::Base));
  painter.end();
  QLineEdit::paintEvent(event);

  // The edge as one-pixel bars: filled rectangles are the painter's quickest path.
  painter.begin(this);
  const QRect outer = rect();
  const QRect inner = outer.adjusted(1, 1, -1, -1);
  auto edge = [&painter](const QRect &r, const QColor &topLeft, const QColor &bottomRight) {
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
    painter.fillRect(QRect(r.left() + 1, r.bottom(), r.width() - 1, 1), bottomRight);
    painter.fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 1), bottomRight);
  };
  edge(outer, QColor(160, 160, 160), QColor(Qt::white));
  if (hasFocus()) {
    const QColor focus = palette().color(QPalette::Active, QPalette::Highlight);
    edge(inner, focus, focus);
  } else {
    edge(inner, QColor(64, 64, 64), QColor(227, 227, 227));
  }
}

bool DesignBox::showsWholeText() const {
  if (fit_ == Fit::Condense)
    return condensedWhole_;  // measured as the text came in
  return QFontMetricsF(font()).horizontalAdvance(text()) <= width() - BoxTextMargins;
}

void DesignBox::condenseToFit() {
  if (fit_ == Fit::Scroll) {
    if (font() != designFont_)
      setFont(designFont_);
    return;
  }
  const qreal room = width() - BoxTextMargins;
  // Character by character: this runs on every change of a reading, and single advances
  // come from the font's cache without shaping the whole text.
  const QFontMetricsF metrics(designFont_);
  qreal wanted = 0;
  for (QChar character : text())
    wanted += metrics.horizontalAdvance(character);
  QFont shown = designFont_;
  if (wanted > room && room > 0)
    shown.setStretch(std::max(NarrowestStretch, static_cast<int>(100 * room / wanted)));
  condensedWhole_ = wanted * (shown.stretch() > 0 ? shown.stretch() : 100) / 100 <= room;
  if (shown != font())
    setFont(shown);
}
