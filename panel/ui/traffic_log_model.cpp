/*
 * Turns the log's numbered lines into table rows: rows_ keeps only the numbers, and each line is
 * fetched from the log when a cell is asked for. take() first removes the rows the log has
 * dropped, then appends the numbers from taken_ up to the log's newest. A change of filter goes
 * through reset(), which empties the rows and lets take() fill them again.
 */
#include "panel/ui/traffic_log_model.h"


TrafficLogModel::TrafficLogModel(const TrafficLog &log, QObject *parent) : QAbstractTableModel(parent), log_(log) {}

// rows_ ascends, so the dropped lines are at its front: with rows 3, 5, 9 and a first number of 6,
// two rows go.
void TrafficLogModel::dropGone() {
  std::size_t gone = 0;
  while (gone < rows_.size() && rows_[gone] < log_.firstNumber())
    ++gone;
  if (gone == 0)
    return;
  beginRemoveRows({}, 0, static_cast<int>(gone) - 1);
  rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(gone));
  removedFromTop_ += static_cast<qint64>(gone);
  endRemoveRows();
}

bool TrafficLogModel::take() {
  dropGone();
  // Lines dropped before they were looked at are skipped: taken_ at 10 and a first number of 25 go
  // on at 25.
  taken_ = std::max(taken_, log_.firstNumber());
  std::vector<std::uint64_t> added;
  for (; taken_ < log_.nextNumber(); ++taken_)
    if (showPolls_ || !log_.byNumber(taken_).poll)
      added.push_back(taken_);
  if (added.empty())
    return false;
  const int first = static_cast<int>(rows_.size());
  // Announced before the insertion, both ends included: 5 rows and 3 new ones give 5 to 7.
  beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
  rows_.insert(rows_.end(), added.begin(), added.end());
  endInsertRows();
  return true;
}

void TrafficLogModel::setShowPolls(bool show) {
  if (show == showPolls_)
    return;
  showPolls_ = show;
  reset();
}

void TrafficLogModel::reset() {
  beginResetModel();
  rows_.clear();
  removedFromTop_ = 0;
  taken_ = log_.firstNumber();
  endResetModel();
  // Only after endResetModel(): take() announces an insertion of its own, which must not be nested
  // in the reset.
  take();
}

int TrafficLogModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TrafficLogModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TrafficLogModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= rowCount())
    return {};
  const TrafficLine &line = lineAt(index.row());
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
    case Time: return QString::number(line.ms);
    case Direction: return traffic::directionText(line.direction);
    case Text: return traffic::shownText(line.text);
    case Hex: return traffic::hex(line.bytes);
    default: return {};
    }
  }
  if (role == Qt::TextAlignmentRole && index.column() == Time)
    return int(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant TrafficLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return {};
  switch (section) {
  case Time: return tr("Time (ms)");
  case Direction: return tr("Direction");
  case Text: return tr("Text");
  case Hex: return tr("Bytes (hex)");
  default: return {};
  }
}
