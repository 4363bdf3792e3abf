#pragma once
// The simulated board for the benchmarks: test support's runner, its lines on the clock of
// bench::now().

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/sim_process.h"

namespace bench {

struct Line {
  double at;  // arrival time, bench::now()
  std::string text;
};

// The lines the board has printed after its device path, each stamped when it reached the
// runner's reader thread.
inline std::vector<Line> linesOf(const SimProcess &sim) {
  std::vector<Line> lines;
  for (const SimProcess::Line &line : sim.stampedLines())
    lines.push_back({std::chrono::duration<double>(line.at.time_since_epoch()).count(), line.text.toStdString()});
  return lines;
}

// The mean spacing of the board's "RX *R" lines inside [from, to], in ms; 0 with fewer than three.
inline double meanCycleMs(const std::vector<Line> &lines, double from, double to) {
  std::vector<double> polls;
  for (const Line &line : lines)
    if (line.text == "RX *R" && line.at >= from && line.at <= to)
      polls.push_back(line.at);
  if (polls.size() < 3)
    return 0;
  return (polls.back() - polls.front()) * 1000 / static_cast<double>(polls.size() - 1);
}

} // namespace bench
