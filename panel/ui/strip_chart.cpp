/*
 * Draws the readings in two layers: a cached pixmap with axes, grid, labels and legend, and traces
 * rebuilt from the history on every paint. setView() stores the time window, works out the value
 * scales and marks the pixmap stale when a scale or the span changed; paintEvent() redraws a stale
 * pixmap, copies it and draws the traces on top. Both layers depend on leftScale_, rightScale_ and
 * plotArea(), so the labels fit the traces only while the pixmap matches the current scales. Set
 * axes and series before the first paint: their setters neither repaint nor mark the pixmap stale.
 */
#include "panel/ui/strip_chart.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int LeftMargin = 58;
constexpr int RightMarginWithAxis = 58;
constexpr int RightMarginAlone = 14;
constexpr int TopMargin = 24;     // the legend
constexpr int BottomMargin = 34;  // time labels and the time axis title
constexpr int ValueDivisions = 5;

const QColor GridColour{225, 225, 225};
const QColor FrameColour{120, 120, 120};

// The smallest of 1, 2, 5 times a power of ten that is at least `value`.
double roundUp(double value) {
  // Written as a negation so that NaN ends here too, along with zero and negatives, which have no
  // usable logarithm.
  if (!(value > 0))
    return 1;
  // For 37 the power is 10; 10 and 20 are too small, so the result is 50. The 1e-9 tolerance keeps
  // a value that rounding left a hair above a step from jumping to the next one.
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  for (double step : {1.0, 2.0, 5.0, 10.0})
    if (step * power >= value * (1 - 1e-9))
      return step * power;
  return 10 * power;
}

// Seconds between two time ticks: five to ten ticks over the span.
double timeStep(double span) {
  // A span of 60 gives 6, rounded up to a tick every 10 seconds.
  const double step = roundUp(span / 10);
  return step;
}

QString tickText(double value) { return QString::number(value, 'g', 6); }

// One pixel column of a trace: the first, lowest, highest and last value that fell in it.
struct Column {
  // The lowest int means that no column is open.
  int x = std::numeric_limits<int>::min();
  float first = 0, low = 0, high = 0, last = 0;
};

} // namespace

// Only a reference to the history is kept, so it must outlive the chart.
StripChart::StripChart(const ReadingHistory &history, QWidget *parent) : QWidget(parent), history_(history) {
  // Qt no longer clears the widget before a paint, so paintEvent() must cover the whole exposed
  // area; the opaque background pixmap does that.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(320, 140);
}

void StripChart::setAxes(const ChartAxis &left, const ChartAxis &right) {
  left_ = left;
  right_ = right;
  hasRight_ = true;
}

void StripChart::setLeftAxis(const ChartAxis &left) {
  left_ = left;
  hasRight_ = false;
}

void StripChart::addSeries(const ChartSeries &series) { series_.push_back(series); }

void StripChart::setView(double endSeconds, double spanSeconds) {
  // Compared before span_ is overwritten below. A new span moves the time ticks even when both
  // value scales stay the same.
  const bool newSpan = spanSeconds != span_;
  end_ = endSeconds;
  span_ = spanSeconds;
  if (updateScales() || newSpan) {
    backgroundStale_ = true;
    update();
  } else {
    // Only the traces move: the axes, labels and legend stay as they are.
    update(plotArea().adjusted(-2, -2, 2, 2));
  }
  if (QAccessible::isActive()) {
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
  }
}

QString StripChart::newestValues() const {
  if (history_.empty())
    return tr("No readings yet");
  const PlotSample &newest = history_.newest();
  QStringList values;
  for (const ChartSeries &s : series_) {
    const float value = s.value(newest);
    values << QStringLiteral("%1: %2").arg(s.name, std::isnan(value) ? tr("no value") : QString::number(value, 'f', 3));
  }
  return values.join(QStringLiteral(", "));
}

std::pair<std::size_t, std::size_t> StripChart::inView() const {
  // The range is half-open, [from, to). Searching from the next double after end_ puts a reading
  // taken exactly at end_ inside it.
  return {history_.firstAtOrAfter(end_ - span_),
          history_.firstAtOrAfter(std::nextafter(end_, std::numeric_limits<double>::infinity()))};
}

bool StripChart::updateScales() {
  const auto [from, to] = inView();
  const Scale left = scaleOf(left_, false, from, to);
  // Without a right axis the old scale is carried over, so it never counts as a change.
  const Scale right = hasRight_ ? scaleOf(right_, true, from, to) : rightScale_;
  const bool changed = !(left == leftScale_) || !(right == rightScale_);
  leftScale_ = left;
  rightScale_ = right;
  return changed;
}

void StripChart::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  backgroundStale_ = true;
}

QRect StripChart::plotArea() const {
  const int right = hasRight_ ? RightMarginWithAxis : RightMarginAlone;
  // At 680 by 230 with a left axis only, the area is 608 by 172. The floor of 1 keeps it from
  // becoming empty in a tiny window.
  return QRect(LeftMargin, TopMargin, std::max(1, width() - LeftMargin - right),
               std::max(1, height() - TopMargin - BottomMargin));
}

double StripChart::xOf(double seconds) const {
  const QRect area = plotArea();
  // The oldest reading in view on the left edge's pixels, the newest on the right edge's.
  return area.left() + (seconds - (end_ - span_)) / span_ * (area.width() - 1);
}

double StripChart::yOf(const ChartSeries &series, double value) const {
  const Scale &s = series.onRightAxis ? rightScale_ : leftScale_;
  const QRect area = plotArea();
  // The low end lands on the area's lower edge, one pixel below its last row, and the high end on
  // its top row. With top 24, height 172 and a scale of 0 to 5, 2.5 lands at 110. The scale's ends
  // must differ, as their difference is the divisor.
  return area.top() + area.height() - (value - s.low) / (s.high - s.low) * area.height();
}

StripChart::Scale StripChart::scaleOf(const ChartAxis &axis, bool right, std::size_t from, std::size_t to) const {
  if (!axis.growsWithData)
    return {axis.low, axis.high};
  // Starting from axis.high means the scale never shrinks below it. With a high of 5, a reading of
  // 5.2 raises the scale to 10, and it drops back once that reading leaves the view.
  double largest = axis.high;
  for (const ChartSeries &s : series_) {
    if (s.onRightAxis != right)
      continue;
    for (std::size_t i = from; i < to; ++i) {
      const float v = s.value(history_.at(i));
      if (v > largest)  // false for NaN
        largest = v;
    }
  }
  return {axis.low, roundUp(largest)};
}

void StripChart::buildTraces(std::size_t from, std::size_t to) {
  traces_.assign(series_.size(), {});
  for (std::size_t k = 0; k < series_.size(); ++k) {
    const ChartSeries &s = series_[k];
    std::vector<QPolygonF> &pieces = traces_[k];
    QPolygonF piece;
    Column column;
    auto closeColumn = [&] {
      if (column.x == std::numeric_limits<int>::min())
        return;
      // Half a pixel in, so the points sit at the middle of their pixel column.
      const double x = column.x + 0.5;
      piece << QPointF(x, yOf(s, column.first));
      if (column.low != column.high) {
        // Values 3, 1, 4, 2 in one column end lower than they began, so they are drawn as 3, 4, 1,
        // 2.
        const bool fell = column.last < column.first;  // keep the order the values came in
        piece << QPointF(x, yOf(s, fell ? column.high : column.low)) << QPointF(x, yOf(s, fell ? column.low : column.high));
      }
      if (column.last != column.first)
        piece << QPointF(x, yOf(s, column.last));
      // Marks the column as written, so that a second call, as from closePiece(), adds nothing.
      column.x = std::numeric_limits<int>::min();
    };
    auto closePiece = [&] {
      closeColumn();
      if (!piece.isEmpty())
        pieces.push_back(std::move(piece));
      // A moved-from polygon has no guaranteed content, so it is replaced before the next piece
      // uses it.
      piece = QPolygonF();
    };
    for (std::size_t i = from; i < to; ++i) {
      const PlotSample &sample = history_.at(i);
      const float v = s.value(sample);
      if (std::isnan(v)) {
        // Ends the piece, which leaves the gap. The next value opens a new column even if it falls
        // on the same pixel.
        closePiece();
        continue;
      }
      const int x = static_cast<int>(std::floor(xOf(sample.seconds)));
      if (x != column.x) {
        closeColumn();
        column = {x, v, v, v, v};
      } else {
        column.low = std::min(column.low, v);
        column.high = std::max(column.high, v);
        column.last = v;
      }
    }
    closePiece();
  }
}

void StripChart::paintEvent(QPaintEvent *event) {
  ++paintCount_;
  paintedEnd_ = end_;
  if (backgroundStale_) {
    // The history may have grown since setView(), so the scales are taken afresh just before the
    // labels are drawn from them. With a valid pixmap they stay untouched, or the traces would no
    // longer fit its labels.
    updateScales();
    drawBackground();
  }
  const auto [from, to] = inView();
  buildTraces(from, to);

  QPainter p(this);
  // The source of drawPixmap is in the pixmap's own pixels, which a scaled screen makes more.
  const QRect area = event->rect();
  const qreal ratio = background_.devicePixelRatio();
  p.drawPixmap(area, background_, QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toRect());
  // Values beyond the scale are cut off here. The extra row at the bottom leaves room for a trace
  // at the scale's low end.
  p.setClipRect(plotArea().adjusted(0, -1, 1, 1));
  // Two one-pixel lines, one under the other: a trace that reads well, drawn by the painter's
  // fast path for thin lines (a two-pixel pen goes through its general stroker, many times slower).
  for (int offset : {0, 1}) {
    // Translations add up: 0, then 1, puts the second pass one pixel lower.
    p.translate(0, offset);
    for (std::size_t k = 0; k < series_.size(); ++k) {
      p.setPen(QPen(series_[k].colour, 1));
      for (const QPolygonF &piece : traces_[k]) {
        // A polyline needs two points to show a line, so a lone reading between gaps is drawn as a
        // point.
        if (piece.size() == 1)
          p.drawPoint(piece.front());
        else
          p.drawPolyline(piece);
      }
    }
  }
}

void StripChart::drawBackground() {
  backgroundStale_ = false;
  const qreal ratio = devicePixelRatioF();
  background_ = QPixmap(size() * ratio);
  // Must be set before the painter is created, so that drawing uses widget coordinates at any
  // screen scale.
  background_.setDevicePixelRatio(ratio);
  QPainter p(&background_);
  p.fillRect(rect(), palette().window());
  p.fillRect(plotArea(), Qt::white);
  drawValueAxis(p, left_, leftScale_, false);
  if (hasRight_)
    drawValueAxis(p, right_, rightScale_, true);
  drawTimeAxis(p);
  drawFrame(p);
  drawLegend(p);
}

void StripChart::drawFrame(QPainter &p) const {
  p.setPen(FrameColour);
  p.setBrush(Qt::NoBrush);
  // A one-pixel outline reaches one pixel past the rectangle's width and height, hence the
  // reduction by 1.
  p.drawRect(plotArea().adjusted(0, 0, -1, -1));
}

void StripChart::drawValueAxis(QPainter &p, const ChartAxis &axis, const Scale &scale, bool right) const {
  const QRect area = plotArea();
  const QFontMetrics fm(font());
  for (int i = 0; i <= ValueDivisions; ++i) {
    const double value = scale.low + (scale.high - scale.low) * i / ValueDivisions;
    const int y = static_cast<int>(std::lround(area.top() + area.height() - double(area.height()) * i / ValueDivisions));
    // Both axes have their labels at the same heights, so the left one's grid lines serve both.
    // The outermost two are left to the frame.
    if (!right && i > 0 && i < ValueDivisions) {
      p.setPen(GridColour);
      p.drawLine(area.left() + 1, y, area.right() - 1, y);
    }
    p.setPen(palette().windowText().color());
    const QString text = tickText(value);
    const int w = fm.horizontalAdvance(text);
    const int x = right ? area.right() + 5 : area.left() - 5 - w;
    p.drawText(x, y + fm.ascent() / 2 - 1, text);
  }
  // The title runs along the axis: read bottom to top on the left, top to bottom on the right,
  // the tops of its letters towards the window's edge.
  p.save();
  const int x = right ? width() - fm.ascent() - 3 : fm.ascent() + 2;
  p.translate(x, area.center().y());
  p.rotate(right ? 90 : -90);
  // In the rotated coordinates x runs along the axis, so starting at -w / 2 centres the title on
  // the plot.
  const int w = fm.horizontalAdvance(axis.title);
  p.drawText(-w / 2, 0, axis.title);
  p.restore();
}

void StripChart::drawTimeAxis(QPainter &p) const {
  const QRect area = plotArea();
  const QFontMetrics fm(font());
  // With a span of 60 the labels are 0, -10 and so on to -60. The small tolerance in the loop
  // keeps the last one when repeated adding overshoots the span slightly.
  const double step = timeStep(span_);
  // Labels count back from the newest reading: -60 ... 0.
  for (double back = 0; back <= span_ * (1 + 1e-9); back += step) {
    const int x = static_cast<int>(std::lround(xOf(end_ - back)));
    if (back > 0 && back < span_) {
      p.setPen(GridColour);
      p.drawLine(x, area.top() + 1, x, area.bottom() - 1);
    }
    p.setPen(palette().windowText().color());
    const QString text = tickText(-back);
    p.drawText(x - fm.horizontalAdvance(text) / 2, area.bottom() + 3 + fm.ascent(), text);
  }
  const QString title = tr("Time (s)");
  p.drawText(area.center().x() - fm.horizontalAdvance(title) / 2, height() - 4, title);
}

void StripChart::drawLegend(QPainter &p) const {
  const QFontMetrics fm(font());
  int x = plotArea().left();
  const int y = (TopMargin - fm.height()) / 2 + fm.ascent();
  for (const ChartSeries &s : series_) {
    p.setPen(QPen(s.colour, 3));
    p.drawLine(x, y - fm.ascent() / 3, x + 18, y - fm.ascent() / 3);
    // The text starts 4 pixels after the 18-pixel colour sample.
    x += 22;
    p.setPen(palette().windowText().color());
    p.drawText(x, y, s.name);
    x += fm.horizontalAdvance(s.name) + 16;
  }
}
