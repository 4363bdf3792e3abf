#pragma once
// The plot: a window of its own beside the panel, with the four A/D channels in volts above and
// frequency and duty below, against time. It repaints at most ten times a second (and no
// faster than the view moves by two pixels), and only while it is shown and not paused; the
// history goes on filling either way.

#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "panel/core/reading_history.h"
#include "panel/ui/strip_chart.h"

class PlotWindow : public QWidget {
  Q_OBJECT

public:
  // Time between two repaints at the least.
  static constexpr int RepaintIntervalMs = 100;
  // Nor more often than the time axis moves by this many pixels.
  static constexpr int RepaintStepPixels = 2;
  static constexpr QSize DefaultSize{720, 520};

  explicit PlotWindow(const ReadingHistory &history, QWidget *parent = nullptr);

  // A reading was added to the history.
  void readingAdded();
  // Names the file being recorded into in the title; empty for none.
  void setRecordingFile(const QString &path);

  void setSpan(PlotSpan span);
  PlotSpan span() const { return span_; }
  void setPaused(bool paused);
  bool paused() const { return paused_; }

  StripChart &voltsChart() { return *volts_; }
  StripChart &signalChart() { return *signal_; }
  QComboBox &spanChooser() { return *spanChooser_; }
  QPushButton &pauseButton() { return *pauseButton_; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  void buildCharts();
  QWidget *buildControls();
  void refresh();
  void showTitle();

  const ReadingHistory &history_;
  StripChart *volts_ = nullptr;
  StripChart *signal_ = nullptr;
  QComboBox *spanChooser_ = nullptr;
  QPushButton *pauseButton_ = nullptr;
  QTimer throttle_;
  PlotSpan span_ = PlotSpan::OneMinute;
  bool paused_ = false;
  bool dirty_ = false;
  double viewEnd_ = 0;
  QString recordingFile_;
};
