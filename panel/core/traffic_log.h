#pragma once
// Every line that crossed the serial line since the panel started, in a ring of the newest
// lines: the command or reply as the TX and RX boxes show it, its bytes on the wire, when it
// went, and whether it belongs to the status poll. Older lines make room and are counted.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

struct TrafficLine {
  enum class Direction { Sent, Received };
  std::uint64_t number = 0;   // counts every line ever added, from 0
  qint64 ms = 0;              // since the log began
  Direction direction = Direction::Sent;
  QString text;               // as the box shows it, CR included
  QByteArray bytes;           // as on the wire
  bool poll = false;          // the status request or its reply
};

class TrafficLog {
public:
  static constexpr std::size_t DefaultCapacity = 10000;

  explicit TrafficLog(std::size_t capacity = DefaultCapacity);

  const TrafficLine &add(qint64 ms, TrafficLine::Direction direction, QString text, QByteArray bytes, bool poll);
  // Forgets the lines kept; they are not counted as dropped. Numbers go on from where they were.
  void clear();

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return ring_.size(); }
  // 0 is the oldest line kept.
  const TrafficLine &at(std::size_t index) const { return ring_[(head_ + index) % ring_.size()]; }
  // The number the oldest kept line has (the next line's number when none is kept).
  std::uint64_t firstNumber() const { return next_ - size_; }
  std::uint64_t nextNumber() const { return next_; }
  const TrafficLine &byNumber(std::uint64_t number) const { return at(static_cast<std::size_t>(number - firstNumber())); }
  // Lines that made room for newer ones.
  std::uint64_t dropped() const { return dropped_; }

private:
  std::vector<TrafficLine> ring_;
  std::size_t head_ = 0;
  std::size_t size_ = 0;
  std::uint64_t next_ = 0;
  std::uint64_t dropped_ = 0;
};

namespace traffic {

// The direction as the monitor's boxes are labelled: "TX" or "RX".
QString directionText(TrafficLine::Direction direction);
// The text on one line: the final CR left out, any other control character shown as its
// picture (U+2400 + code), so a line of the log is always one line.
QString shownText(const QString &text);
// "2A 52 0D".
QString hex(const QByteArray &bytes);
// One line of the log as text, fields separated by tabs: ms, TX/RX, the text, and with
// `withHex` the bytes in hex.
QString formatLine(const TrafficLine &line, bool withHex);

} // namespace traffic
