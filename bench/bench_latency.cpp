// Click-to-wire latency: while the panel polls the simulated board at 19200 baud, an output
// bit button is clicked at random moments; the latency is the time from the click until the
// board reports "RX *O HH" for it.
//
//   bench_latency [--clicks N] [--seed S]     (default 50 clicks)
//
// The board's lines are read by a thread of ours and stamped on arrival, so the figure also
// holds the pipe hop from the board to us (tens of microseconds).

#include <QString>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_board.h"
#include "bench/bench_common.h"
#include "bench/bench_panel.h"

namespace {

constexpr double CycleMs = bench::CycleFloorMs;

struct Click {
  double at;
  std::string command;  // what the board should report, e.g. "RX *O 05"
};

} // namespace

int main(int argc, char **argv) {
  bench::Args args(argc, argv);
  const int clicks = static_cast<int>(args.number("--clicks", 50));
  std::mt19937 random(static_cast<unsigned>(args.number("--seed", 1)));
  // At least two cycles apart, so every click's command goes out before the next click.
  std::uniform_int_distribution<int> gap(200, 400);

  SimProcess sim({"--no-link"});
  if (!sim.start()) {
    std::fprintf(stderr, "boardpanel-sim did not start\n");
    return 1;
  }
  auto app = bench::panelApplication(argc, argv);
  PanelDriver panel;
  panel.choosePort(sim.device());

  std::vector<Click> made;
  int when = 500;  // let polling settle first
  for (int k = 0; k < clicks; ++k) {
    when += gap(random);
    panel.at(when, [&panel, &made, k] {
      QPushButton *button = panel.form.controls().Command1[8 + k % 8];
      const double at = bench::now();
      button->click();
      // The composer has just put "*O HH" + CR in the slot.
      made.push_back({at, "RX " + panel.form.state().PendingCommand.trimmed().toStdString()});
    });
  }
  panel.at(when + 500, [&panel] { panel.pressStop(); });
  panel.pressStart();
  sim.stop();

  const std::vector<bench::Line> lines = bench::linesOf(sim);
  std::vector<double> latencies;
  int missing = 0;
  std::size_t from = 0;
  for (const Click &click : made) {
    bool found = false;
    for (std::size_t i = from; i < lines.size(); ++i) {
      if (lines[i].at >= click.at && lines[i].text == click.command) {
        latencies.push_back((lines[i].at - click.at) * 1000);
        from = i + 1;
        found = true;
        break;
      }
    }
    if (!found)
      ++missing;
  }
  const bench::Stats s = bench::stats(latencies);
  // The cycle as it really ran: spacing of polls with no command sent between them.
  std::vector<double> cycles;
  double lastPoll = -1;
  bool commandBetween = false;
  for (const bench::Line &line : lines) {
    if (line.text == "RX *R") {
      if (lastPoll >= 0 && !commandBetween)
        cycles.push_back((line.at - lastPoll) * 1000);
      lastPoll = line.at;
      commandBetween = false;
    } else if (line.text.rfind("RX ", 0) == 0) {
      commandBetween = true;
    }
  }
  const double measuredCycle = bench::stats(cycles).mean;
  char detail[256];
  std::snprintf(detail, sizeof detail, "ms over %zu clicks, %d never seen; median %.2f, p95 %.2f, min %.2f; one cycle %.1f ms",
                s.count, missing, s.median, s.p95, s.min, CycleMs);
  bench::figure("latency_mean_ms", s.mean, 2, detail);
  std::snprintf(detail, sizeof detail, "ms; %.3f cycles; goal <= 1 cycle (%.1f ms)", s.max / CycleMs, CycleMs);
  bench::figure("latency_max_ms", s.max, 2, detail);
  bench::figure("latency_mean_cycles", s.mean / CycleMs, 3, "of one cycle");
  std::snprintf(detail, sizeof detail, "max latency / measured cycle of this run (%.2f ms over %zu plain cycles)",
                measuredCycle, cycles.size());
  bench::figure("latency_max_per_measured_cycle", s.max / measuredCycle, 3, detail);
  return missing == 0 ? 0 : 1;
}
