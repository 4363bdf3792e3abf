#pragma once
// The same plot drawn with Qt Charts, for the measurement that chose between it and the
// panel's own strip chart: two charts (the four A/D channels in volts; frequency and duty on
// axes of their own), the span of readings replaced in each series at the strip chart's pace.

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QTimer>
#include <QValueAxis>
#include <QWidget>
#include <array>

#include "panel/core/reading_history.h"

class ChartsPlot : public QWidget {
public:
  explicit ChartsPlot(const ReadingHistory &history, double spanSeconds, QWidget *parent = nullptr);
  void readingAdded();

private:
  void refresh();

  const ReadingHistory &history_;
  double span_;
  std::array<QLineSeries *, 4> volts_{};
  QLineSeries *kHz_ = nullptr;
  QLineSeries *duty_ = nullptr;
  QChart *voltsChart_ = nullptr;
  QValueAxis *voltsTime_ = nullptr;
  QValueAxis *signalTime_ = nullptr;
  QValueAxis *kHzAxis_ = nullptr;
  QTimer throttle_;
  bool dirty_ = false;
};
