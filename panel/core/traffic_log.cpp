/*
 * Keeps the newest lines in a ring allocated once, and turns lines into text for display. Kept
 * lines have consecutive numbers, which is what lets a number be converted to a ring position.
 */
#include "panel/core/traffic_log.h"

#include <utility>

// At least one slot, because positions are taken modulo the ring's size.
TrafficLog::TrafficLog(std::size_t capacity) : ring_(std::max<std::size_t>(capacity, 1)) {}

const TrafficLine &TrafficLog::add(qint64 ms, TrafficLine::Direction direction, QString text, QByteArray bytes,
                                   bool poll) {
  std::size_t slot;
  if (size_ < ring_.size()) {
    slot = (head_ + size_) % ring_.size();
    ++size_;
  } else {
    // When full, the oldest slot is reused: with capacity 3, after five lines numbers 2 to 4
    // remain and dropped_ is 2.
    slot = head_;
    head_ = (head_ + 1) % ring_.size();
    ++dropped_;
  }
  TrafficLine &line = ring_[slot];
  line.number = next_++;
  line.ms = ms;
  line.direction = direction;
  line.text = std::move(text);
  line.bytes = std::move(bytes);
  line.poll = poll;
  return line;
}

void TrafficLog::clear() {
  // Emptying each slot lets go of its text and bytes.
  for (TrafficLine &line : ring_)
    line = {};
  head_ = 0;
  size_ = 0;
}

namespace traffic {

QString directionText(TrafficLine::Direction direction) {
  return direction == TrafficLine::Direction::Sent ? QStringLiteral("TX") : QStringLiteral("RX");
}

QString shownText(const QString &text) {
  QString shown = text.endsWith(u'\r') ? text.chopped(1) : text;
  for (QChar &c : shown) {
    if (c.unicode() < 0x20)
      c = QChar(0x2400 + c.unicode());
    else if (c.unicode() == 0x7F)
      c = QChar(0x2421);
  }
  return shown;
}

QString hex(const QByteArray &bytes) {
  return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QString formatLine(const TrafficLine &line, bool withHex) {
  // Both strings go in with one arg() call, so a "%3" inside the logged text is not taken for a
  // placeholder.
  QString text = QStringLiteral("%1\t%2\t%3").arg(line.ms).arg(directionText(line.direction), shownText(line.text));
  if (withHex)
    text += u'\t' + hex(line.bytes);
  return text;
}

} // namespace traffic
