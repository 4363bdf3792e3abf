#pragma once
// The readings of the last ten minutes, for the plot: a ring buffer of fixed size, filled from
// every decoded status reply. Pure, no widgets.

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "panel/core/status_decoder.h"

// One reading as the plot draws it. `seconds` is on a steady clock chosen by the caller.
struct PlotSample {
  double seconds = 0;
  std::array<float, 4> volts{};
  float kHz = NAN;  // NaN while capture A is 0: there is no signal to measure
  float duty = 0;
};

PlotSample plotSample(double seconds, const StatusReading &reading);

// The spans the plot can show.
enum class PlotSpan { TenSeconds, OneMinute, TenMinutes };
double spanSeconds(PlotSpan span);

class ReadingHistory {
public:
  // Readings older than this, counted back from the newest, are dropped.
  static constexpr double KeptSeconds = 600;
  // Enough for a reading every pacing wait alone (50 ms), the fastest the loop can go.
  static constexpr std::size_t Capacity = 12001;

  // Readings must come in time order; one older than the newest is ignored.
  void add(const PlotSample &sample);
  void clear();

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // 0 is the oldest kept reading.
  const PlotSample &at(std::size_t index) const;
  const PlotSample &newest() const { return at(size_ - 1); }
  // Index of the first reading at or after `seconds` (size() when there is none).
  std::size_t firstAtOrAfter(double seconds) const;

private:
  void dropOldest();

  std::vector<PlotSample> ring_;  // Capacity readings from the first one on
  std::size_t head_ = 0;          // index in ring_ of the oldest reading
  std::size_t size_ = 0;
};
