#pragma once
// The traffic log as rows of a table: time, direction, text, bytes. It takes the log's new lines
// only when asked (take()), so a window that is closed or paused costs nothing, and an open one
// takes what came in a batch; lines the log dropped leave from the top.

#include <QAbstractTableModel>
#include <deque>

#include "panel/core/traffic_log.h"

class TrafficLogModel : public QAbstractTableModel {
  Q_OBJECT

public:
  enum Column { Time, Direction, Text, Hex, ColumnCount };

  explicit TrafficLogModel(const TrafficLog &log, QObject *parent = nullptr);

  // Follows the log up to its newest line. True when rows were added.
  bool take();
  // Whether the status request and its replies are rows; the rows are made again.
  void setShowPolls(bool show);
  bool showPolls() const { return showPolls_; }
  // The log was cleared: no rows.
  void reset();

  // Rows that left from the top since the last reset.
  qint64 removedFromTop() const { return removedFromTop_; }

  const TrafficLine &lineAt(int row) const { return log_.byNumber(rows_[static_cast<std::size_t>(row)]); }

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  void dropGone();

  const TrafficLog &log_;
  std::deque<std::uint64_t> rows_;   // numbers of the lines shown
  std::uint64_t taken_ = 0;          // the next line to look at
  bool showPolls_ = true;
  qint64 removedFromTop_ = 0;
};
