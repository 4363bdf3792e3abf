/*
 * Paints the model's rows straight onto the viewport; the vertical scroll bar counts rows, the
 * horizontal one pixels. Model signals lead to rowsChanged(), which sets the ranges, places the
 * view and shifts the pixels itself. Scrolling by the user arrives in scrollContentsBy() instead,
 * and movingHere_ keeps the two from both moving the pixels. Both record the top row in topEver_,
 * from which the next change is measured. Mouse and arrow keys meet in select(), which also
 * scrolls the chosen row into view.
 */
#include "panel/ui/traffic_log_view.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <algorithm>

namespace {

// Characters of each field: the time right-aligned, then TX/RX, then the text; the bytes begin
// at a fixed column after the longest text the board sends (the status reply).
constexpr int TimeChars = 10;
// 10 + 2 + 2 + 2 = 16: the time, two spaces, TX or RX, two spaces. rowText() has to build the same
// layout.
constexpr int TextColumn = TimeChars + 2 + 2 + 2;
constexpr int HexColumn = TextColumn + 56;
constexpr int WidestLineChars = HexColumn + 3 * 64;
constexpr int Margin = 4;

} // namespace

TrafficLogView::TrafficLogView(const TrafficLogModel &model, QWidget *parent)
    : QAbstractScrollArea(parent), model_(model), font_(QFontDatabase::systemFont(QFontDatabase::FixedFont)) {
  // Fixed-width digits and letters need no shaping: each new row is cheap to lay out.
  font_.setStyleStrategy(QFont::PreferNoShaping);
  viewport()->setFont(font_);
  const QFontMetrics metrics(font_);
  rowHeight_ = metrics.height() + 2;
  charWidth_ = metrics.horizontalAdvance(QLatin1Char('0'));
  ascent_ = metrics.ascent() + 1;
  // Qt no longer clears the background, so paintEvent() must fill all of the area it is given.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setBackgroundRole(QPalette::Base);
  setFocusPolicy(Qt::StrongFocus);
  connect(&model_, &QAbstractItemModel::rowsInserted, this, &TrafficLogView::rowsChanged);
  connect(&model_, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int, int last) {
    // Rows dropped from the top: the selection moves with its rows.
    const int gone = last + 1;
    // Anchor 5 and current 9 with 7 rows gone become -2 and 2, then 0 and 2; with 10 gone both are
    // negative and the selection ends.
    if (anchor_ >= 0) {
      anchor_ -= gone;
      current_ -= gone;
      if (std::max(anchor_, current_) < 0)
        anchor_ = current_ = -1;
      else {
        anchor_ = std::max(anchor_, 0);
        current_ = std::max(current_, 0);
      }
    }
    rowsChanged();
  });
  connect(&model_, &QAbstractItemModel::modelReset, this, [this] {
    anchor_ = current_ = -1;
    // The model counts removed rows from 0 again after a reset. It is empty at this point, so
    // following() is true and the rows added next bring the view to the newest.
    topEver_ = 0;
    updateRanges();
    viewport()->update();
  });
  updateRanges();
}

// Whole rows only: 105 pixels at 20 a row give 5.
int TrafficLogView::rowsInView() const { return std::max(1, viewport()->height() / rowHeight_); }

int TrafficLogView::firstRowShown() const { return verticalScrollBar()->value(); }

bool TrafficLogView::following() const { return verticalScrollBar()->value() >= verticalScrollBar()->maximum(); }

void TrafficLogView::updateRanges() {
  QScrollBar *vertical = verticalScrollBar();
  const QScopedValueRollback moving(movingHere_, true);   // the pixels are moved by the caller
  vertical->setRange(0, std::max(0, model_.rowCount() - rowsInView()));
  vertical->setPageStep(rowsInView());
  const int widest = 2 * Margin + charWidth_ * (showHex_ ? WidestLineChars : HexColumn);
  horizontalScrollBar()->setRange(0, std::max(0, widest - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setSingleStep(charWidth_ * 4);
}

// The model took new rows, and may have dropped some from the top. A view that follows the
// newest row moves to it; one that does not keeps its top row where it is, while that row lasts.
void TrafficLogView::rowsChanged() {
  // Asked before updateRanges(): new rows raise the maximum, and a view at the bottom would no
  // longer look like one that follows.
  const bool follow = following();
  updateRanges();
  QScrollBar *vertical = verticalScrollBar();
  {
    const QScopedValueRollback moving(movingHere_, true);
    // topEver_ 50 with 20 rows removed gives row 30. When the top row itself is gone the result is
    // negative and the scroll bar stops at 0.
    vertical->setValue(follow ? vertical->maximum() : static_cast<int>(topEver_ - model_.removedFromTop()));
  }
  const qint64 top = model_.removedFromTop() + vertical->value();
  const qint64 moved = top - topEver_;
  topEver_ = top;
  const int shown = rowsInView();
  // With 20 rows shown and 3 moved, the pixels go up by 3 rows and painting starts at row 16 of
  // the view. A move of a full view or more leaves no pixels to reuse.
  if (moved > 0 && moved < shown) {
    viewport()->scroll(0, static_cast<int>(-moved * rowHeight_));
    // The rows that came into view, and the one that was cut by the bottom edge before.
    const int from = (shown - static_cast<int>(moved) - 1) * rowHeight_;
    viewport()->update(QRect(0, from, viewport()->width(), viewport()->height() - from));
  } else if (moved != 0 || model_.rowCount() - vertical->value() <= shown + 1) {
    viewport()->update();
  }
}

void TrafficLogView::scrollToBottom() {
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TrafficLogView::scrollContentsBy(int dx, int dy) {
  if (movingHere_)
    return;
  // Remembered so that the next rowsChanged() keeps the row the user scrolled to.
  topEver_ = model_.removedFromTop() + verticalScrollBar()->value();
  if (dx != 0 || std::abs(dy) >= rowsInView())
    viewport()->update();
  else
    viewport()->scroll(0, dy * rowHeight_);
}

void TrafficLogView::resizeEvent(QResizeEvent *event) {
  // Read first, since a new height changes the maximum.
  const bool follow = following();
  QAbstractScrollArea::resizeEvent(event);
  updateRanges();
  if (follow)
    scrollToBottom();
  // updateRanges() may have changed the position while scrollContentsBy() was held off, so the top
  // row is recorded here.
  topEver_ = model_.removedFromTop() + verticalScrollBar()->value();
}

QString TrafficLogView::rowText(int row) const {
  const TrafficLine &line = model_.lineAt(row);
  QString text = QString::number(line.ms).rightJustified(TimeChars) + QStringLiteral("  ") +
                 traffic::directionText(line.direction) + QStringLiteral("  ") + traffic::shownText(line.text);
  if (showHex_) {
    // Padded to 70 and two spaces, so the bytes start at column 72. Longer text is not cut and
    // pushes them to the right.
    text = text.leftJustified(HexColumn - 2) + QStringLiteral("  ");
    text += traffic::hex(line.bytes);
  }
  return text;
}

void TrafficLogView::paintEvent(QPaintEvent *event) {
  QPainter p(viewport());
  const QRect area = event->rect();
  p.fillRect(area, palette().base());
  // Only rows touching the area to repaint are drawn: at scroll value 80 and 20 pixels a row, y
  // 320 to 399 means rows 96 to 99.
  const int first = verticalScrollBar()->value() + area.top() / rowHeight_;
  const int last = std::min(model_.rowCount() - 1, verticalScrollBar()->value() + area.bottom() / rowHeight_);
  const auto [from, to] = selection();
  const int x = Margin - horizontalScrollBar()->value();
  p.setFont(font_);
  for (int row = first; row <= last; ++row) {
    const int y = (row - verticalScrollBar()->value()) * rowHeight_;
    const bool selected = hasSelection() && row >= from && row <= to;
    if (selected)
      p.fillRect(QRect(0, y, viewport()->width(), rowHeight_), palette().highlight());
    p.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
    p.drawText(QPoint(x, y + ascent_), rowText(row));
  }
}

std::pair<int, int> TrafficLogView::selection() const {
  if (anchor_ < 0)
    return {-1, -1};
  return {std::min(anchor_, current_), std::max(anchor_, current_)};
}

void TrafficLogView::selectAll() {
  if (model_.rowCount() == 0)
    return;
  anchor_ = 0;
  current_ = model_.rowCount() - 1;
  viewport()->update();
}

// A drag can leave the viewport, so y may be negative or too large: -45 at 20 a row aims 2 rows
// above the top, and select() then scrolls there.
int TrafficLogView::rowAt(int y) const {
  return std::clamp(verticalScrollBar()->value() + y / rowHeight_, 0, std::max(0, model_.rowCount() - 1));
}

void TrafficLogView::select(int row, bool extend) {
  if (model_.rowCount() == 0)
    return;
  row = std::clamp(row, 0, model_.rowCount() - 1);
  // Extending keeps the anchor and moves only current_, so the range can flip to the other side of
  // it.
  if (!extend || anchor_ < 0)
    anchor_ = row;
  current_ = row;
  // Into view.
  QScrollBar *vertical = verticalScrollBar();
  // Scrolls no further than needed: row 30 with 20 in view and a top of 5 sets the top to 11.
  if (row < vertical->value())
    vertical->setValue(row);
  else if (row >= vertical->value() + rowsInView())
    vertical->setValue(row - rowsInView() + 1);
  viewport()->update();
}

void TrafficLogView::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && model_.rowCount() > 0)
    select(rowAt(event->position().toPoint().y()), event->modifiers() & Qt::ShiftModifier);
  QAbstractScrollArea::mousePressEvent(event);
}

void TrafficLogView::mouseMoveEvent(QMouseEvent *event) {
  if ((event->buttons() & Qt::LeftButton) && anchor_ >= 0)
    select(rowAt(event->position().toPoint().y()), true);
}

void TrafficLogView::keyPressEvent(QKeyEvent *event) {
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  const int at = current_ < 0 ? verticalScrollBar()->value() : current_;
  if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
    return;
  }
  switch (event->key()) {
  case Qt::Key_Up: select(at - 1, extend); return;
  case Qt::Key_Down: select(at + 1, extend); return;
  case Qt::Key_PageUp: select(at - rowsInView(), extend); return;
  case Qt::Key_PageDown: select(at + rowsInView(), extend); return;
  case Qt::Key_Home: select(0, extend); return;
  case Qt::Key_End: select(model_.rowCount() - 1, extend); return;
  case Qt::Key_Escape:
    // Escape is used up only when it ends a selection; otherwise the base class gets it.
    if (anchor_ >= 0) {
      anchor_ = current_ = -1;
      viewport()->update();
      return;
    }
    break;
  default: break;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void TrafficLogView::setShowHex(bool show) {
  if (show == showHex_)
    return;
  showHex_ = show;
  updateRanges();
  viewport()->update();
}
