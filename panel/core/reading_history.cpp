/*
 * Turns decoded readings into plot samples and keeps them in a ring, oldest first. Adding trims by
 * count and by age, and the binary search depends on the time order that adding enforces.
 */
#include "panel/core/reading_history.h"

PlotSample plotSample(double seconds, const StatusReading &reading) {
  PlotSample s;
  s.seconds = seconds;
  for (std::size_t k = 0; k < s.volts.size(); ++k)
    s.volts[k] = static_cast<float>(volts(reading.ad[k]));
  if (reading.captureA != 0)
    s.kHz = static_cast<float>(frequencyKHz(reading.captureA));
  s.duty = static_cast<float>(dutyPercent(reading.captureA, reading.captureB));
  return s;
}

double spanSeconds(PlotSpan span) {
  switch (span) {
  case PlotSpan::TenSeconds:
    return 10;
  case PlotSpan::OneMinute:
    return 60;
  case PlotSpan::TenMinutes:
    return 600;
  }
  return 600;
}

void ReadingHistory::add(const PlotSample &sample) {
  if (size_ > 0 && sample.seconds < newest().seconds)
    return;
  if (ring_.empty())
    ring_.resize(Capacity);  // on the first reading: a panel that never polls keeps none
  // Capacity covers 600 s at 50 ms with both ends counted: 600 / 0.05 + 1 = 12001.
  if (size_ == Capacity)
    dropOldest();
  ring_[(head_ + size_) % Capacity] = sample;
  ++size_;
  // A reading exactly KeptSeconds older than the new one stays.
  while (size_ > 0 && at(0).seconds < sample.seconds - KeptSeconds)
    dropOldest();
}

void ReadingHistory::clear() {
  head_ = 0;
  size_ = 0;
}

const PlotSample &ReadingHistory::at(std::size_t index) const {
  return ring_[(head_ + index) % Capacity];
}

// With equal times the first one wins: for times 1, 2, 2, 3 a search for 2 gives index 1.
std::size_t ReadingHistory::firstAtOrAfter(double seconds) const {
  std::size_t low = 0, high = size_;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (at(middle).seconds < seconds)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

// Needs at least one reading, or the unsigned size_ would wrap.
void ReadingHistory::dropOldest() {
  head_ = (head_ + 1) % Capacity;
  --size_;
}
