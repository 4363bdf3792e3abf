#pragma once
// The traffic log's lines, drawn by hand: one line of fixed-width text per row (time, TX/RX,
// the text, and the bytes in hex when asked), rows of one height. New lines at the bottom move
// the pixels already drawn up and draw only the rows that came in, so following a log that
// grows with every poll costs little. A range of rows can be selected with the mouse and the
// arrow keys (Shift extends it; Ctrl+A selects all).

#include <QAbstractScrollArea>
#include <QFont>

#include "panel/ui/traffic_log_model.h"

class TrafficLogView : public QAbstractScrollArea {
  Q_OBJECT

public:
  explicit TrafficLogView(const TrafficLogModel &model, QWidget *parent = nullptr);

  void setShowHex(bool show);
  bool showHex() const { return showHex_; }

  // The newest row is in view, at the bottom.
  bool following() const;
  void scrollToBottom();

  // The rows selected, first to last; empty for none.
  std::pair<int, int> selection() const;
  bool hasSelection() const { return anchor_ >= 0; }
  void selectAll();

  int rowHeight() const { return rowHeight_; }
  int firstRowShown() const;

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  void rowsChanged();
  void updateRanges();
  int rowsInView() const;
  int rowAt(int y) const;
  void select(int row, bool extend);
  QString rowText(int row) const;

  const TrafficLogModel &model_;
  QFont font_;
  int rowHeight_ = 0;
  int charWidth_ = 0;
  int ascent_ = 0;
  bool showHex_ = false;
  // The first row shown, counted from the first row the model ever had: rows dropped from
  // the top leave the pixels of the rows still shown where they are.
  qint64 topEver_ = 0;
  int anchor_ = -1, current_ = -1;   // the selection, in rows; -1 none
  bool movingHere_ = false;          // the scroll bars are being set by rowsChanged
};
