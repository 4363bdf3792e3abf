#pragma once
// A strip chart of the reading history: a few traces against time, the newest reading at the
// right edge, with a value axis on the left and optionally one on the right. Long spans are
// thinned to the lowest and highest value of each pixel column, so drawing costs the same
// whatever the number of readings in view.

#include <QColor>
#include <QPixmap>
#include <QPolygonF>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "panel/core/reading_history.h"

struct ChartAxis {
  QString title;
  double low = 0;
  double high = 1;
  bool growsWithData = false;  // high follows the largest value in view (a round number)
};

struct ChartSeries {
  QString name;
  QColor colour;
  bool onRightAxis = false;
  std::function<float(const PlotSample &)> value;  // NaN for no value: the trace has a gap
};

class StripChart : public QWidget {
  Q_OBJECT

public:
  StripChart(const ReadingHistory &history, QWidget *parent = nullptr);

  void setAxes(const ChartAxis &left, const ChartAxis &right);
  void setLeftAxis(const ChartAxis &left);
  void addSeries(const ChartSeries &series);
  // Shows the readings from endSeconds - spanSeconds to endSeconds; repaints.
  void setView(double endSeconds, double spanSeconds);

  // The traces of the latest paint, in widget coordinates: one list of pieces per series.
  const std::vector<std::vector<QPolygonF>> &traces() const { return traces_; }
  // The area inside the axes.
  QRect plotArea() const;
  // Where a value lands on the series' axis, in widget coordinates (latest paint's scale).
  double yOf(const ChartSeries &series, double value) const;
  const std::vector<ChartSeries> &series() const { return series_; }
  // The newest reading of every series, for a screen reader: "AD0 2.498, AD1 2.502, ...".
  QString newestValues() const;
  int paintCount() const { return paintCount_; }
  // The end of the view the latest paint showed.
  double paintedEnd() const { return paintedEnd_; }

  QSize sizeHint() const override { return {680, 230}; }

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  struct Scale {
    double low, high;
    bool operator==(const Scale &) const = default;
  };
  // Indices of the readings in view.
  std::pair<std::size_t, std::size_t> inView() const;
  Scale scaleOf(const ChartAxis &axis, bool right, std::size_t from, std::size_t to) const;
  // Works out the scales for the view; true when they changed.
  bool updateScales();
  // Everything but the traces: redrawn only when the size, the span or a scale changes.
  void drawBackground();
  void buildTraces(std::size_t from, std::size_t to);
  void drawFrame(QPainter &p) const;
  void drawValueAxis(QPainter &p, const ChartAxis &axis, const Scale &scale, bool right) const;
  void drawTimeAxis(QPainter &p) const;
  void drawLegend(QPainter &p) const;
  double xOf(double seconds) const;

  const ReadingHistory &history_;
  ChartAxis left_, right_;
  bool hasRight_ = false;
  Scale leftScale_{0, 1}, rightScale_{0, 1};
  std::vector<ChartSeries> series_;
  std::vector<std::vector<QPolygonF>> traces_;
  double end_ = 0;
  double span_ = 60;
  QPixmap background_;
  bool backgroundStale_ = true;
  int paintCount_ = 0;
  double paintedEnd_ = -1;
};
