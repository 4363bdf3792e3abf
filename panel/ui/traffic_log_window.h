#pragma once
// The traffic log's window: every command sent and reply received since the panel started,
// newest at the bottom. Status polls and their replies can be hidden so the user's own commands
// stand out; the bytes in hex are shown on demand. Pause freezes the view while the log goes on;
// Clear empties it; Copy and Save take the lines shown. New lines are taken twice a second, and
// only while the window is shown and not paused: each take moves the whole view, and on X11
// that costs the panel more than the new rows themselves.

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "panel/core/traffic_log.h"
#include "panel/ui/traffic_log_model.h"
#include "panel/ui/traffic_log_view.h"

class QFileDialog;

class TrafficLogWindow : public QWidget {
  Q_OBJECT

public:
  static constexpr int RefreshIntervalMs = 500;

  explicit TrafficLogWindow(TrafficLog &log, QWidget *parent = nullptr);

  // The log has a new line.
  void lineAdded();

  void setShowPolls(bool show) { polls_->setChecked(show); }
  void setShowHex(bool show) { hex_->setChecked(show); }
  void setPaused(bool paused) { pause_->setChecked(paused); }
  void clear();
  // The lines shown (the selected ones, if any are), as text.
  QString shownLines() const;
  void copy() const;
  // Writes the lines shown into `path`; false with `reason` if it could not.
  bool saveTo(const QString &path, QString *reason) const;
  void chooseFileToSave();

  const TrafficLogModel &model() const { return model_; }
  TrafficLogView &view() { return *view_; }
  QString droppedText() const { return dropped_->text(); }

protected:
  void showEvent(QShowEvent *event) override;

private:
  QWidget *buildControls();
  void refresh();
  void showDropped();
  QList<int> rowsToTake() const;

  TrafficLog &log_;
  TrafficLogModel model_;
  TrafficLogView *view_ = nullptr;
  QCheckBox *polls_ = nullptr;
  QCheckBox *hex_ = nullptr;
  QPushButton *pause_ = nullptr;
  QLabel *dropped_ = nullptr;
  QTimer refresh_;
  QPointer<QFileDialog> saveDialog_;
};
