// Resident memory of the panel while it polls the simulated board for a long time, sampled
// every 10 s; and, with --flood, its growth while the board floods the line without a CR.
//
//   bench_memory [--minutes M]          (default 10)
//   bench_memory --flood [--seconds S]  (default 10)

#include <QElapsedTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_board.h"
#include "bench/bench_common.h"
#include "bench/bench_panel.h"

namespace {

// The sampling is all scheduled first; pressStart then polls until the last callback presses Stop,
// and the figures come from what the callbacks collected. Returns 1 only if the board does not
// start; missing the memory goal does not change the exit code.
int steady(bench::Args &args, int argc, char **argv) {
  const double minutes = args.number("--minutes", 10);
  const int totalMs = static_cast<int>(minutes * 60000);
  const int sampleMs = static_cast<int>(args.number("--sample-seconds", 10) * 1000);

  SimProcess sim({"--no-link"});
  sim.countLinesOnly();  // line time on, count lines only (nothing kept here)
  if (!sim.start()) {
    std::fprintf(stderr, "boardpanel-sim did not start\n");
    return 1;
  }
  // Qt needs its application object before any widget exists, so this precedes the panel. The
  // board is already running because choosePort needs its device name.
  auto app = bench::panelApplication(argc, argv);
  PanelDriver panel;
  panel.choosePort(sim.device());

  struct Sample {
    double minute;
    long kb;
  };
  std::vector<Sample> samples;
  // Room for every sample up front, so the vector does not reallocate inside the process being
  // measured: 10 minutes at 10 s gives 600000 / 10000 + 4 = 64 places.
  samples.reserve(static_cast<std::size_t>(totalMs / sampleMs + 4));
  QElapsedTimer clock;
  QTimer sampler;
  // Qt's default coarse timer may drift by 5 %, half a second on a 10 s interval.
  sampler.setTimerType(Qt::PreciseTimer);
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    samples.push_back({static_cast<double>(clock.elapsed()) / 60000.0, bench::rssKb()});
    std::fprintf(stderr, "  t=%6.2f min  VmRSS %ld kB\n", samples.back().minute, samples.back().kb);
  });
  panel.at(0, [&] {
    clock.start();
    samples.push_back({0, bench::rssKb()});
    sampler.start(sampleMs);
  });
  // The extra 50 ms lets a periodic sample due exactly at the end come in before the closing one.
  panel.at(totalMs + 50, [&] {
    sampler.stop();
    samples.push_back({static_cast<double>(clock.elapsed()) / 60000.0, bench::rssKb()});
    panel.pressStop();
  });
  const long before = bench::rssKb();
  const long polls0 = sim.lineCount();
  panel.pressStart();
  const long polls = sim.lineCount() - polls0;
  sim.stop();

  // The baseline is the last sample no later than one minute. The tolerance absorbs rounding only:
  // a tick at 60001 ms is minute 1.000017 and already counts as after. In a run shorter than a
  // minute the last sample is the baseline, so growth and peak are both 0.
  long atOneMinute = samples.front().kb;
  long peakAfter = 0;
  for (const Sample &s : samples) {
    if (s.minute <= 1.0 + 1e-6)
      atOneMinute = s.kb;
    else
      peakAfter = std::max(peakAfter, s.kb);
  }
  const long end = samples.back().kb;
  char detail[256];
  std::snprintf(detail, sizeof detail, "kB; before Start %ld kB, at start of polling %ld kB", before, samples.front().kb);
  bench::figure("rss_after_1min_kb", static_cast<double>(atOneMinute), 0, detail);
  std::snprintf(detail, sizeof detail, "kB after %.2f min, %ld commands seen by the board", samples.back().minute, polls);
  bench::figure("rss_end_kb", static_cast<double>(end), 0, detail);
  std::snprintf(detail, sizeof detail, "kB from 1 min to the end; peak after 1 min %ld kB; goal <= 1024 kB", peakAfter);
  bench::figure("rss_growth_after_1min_kb", static_cast<double>(end - atOneMinute), 0, detail);
  return 0;
}

int flood(bench::Args &args, int argc, char **argv) {
  const double seconds = args.number("--seconds", 10);
  SimProcess sim({"--no-link", "--flood"});
  sim.countLinesOnly();
  if (!sim.start()) {
    std::fprintf(stderr, "boardpanel-sim did not start\n");
    return 1;
  }
  auto app = bench::panelApplication(argc, argv);
  PanelDriver panel;
  panel.choosePort(sim.device());

  long first = 0, peak = 0, last = 0;
  double cpu0 = 0, wall0 = 0;
  QTimer sampler;
  sampler.setTimerType(Qt::PreciseTimer);
  // Peaks between two 250 ms readings go unseen.
  QObject::connect(&sampler, &QTimer::timeout, [&] { peak = std::max(peak, bench::rssKb()); });
  // The flood starts with the first command: the first reading is taken just after it.
  panel.at(20, [&] {
    // Starting the peak at the first reading keeps the reported growth from going negative.
    first = peak = bench::rssKb();
    cpu0 = bench::processCpu();
    wall0 = bench::now();
    sampler.start(250);
  });
  panel.at(20 + static_cast<int>(seconds * 1000), [&] {
    sampler.stop();
    last = bench::rssKb();
    peak = std::max(peak, last);
    panel.pressStop();
  });
  const long before = bench::rssKb();
  panel.pressStart();
  // Wall and CPU time both run on until pressStart has returned, so the time Stop takes is in
  // both.
  const double wall = bench::now() - wall0;
  const double cpu = bench::processCpu() - cpu0;
  const QString rx = panel.form.controls().Text7->text();
  sim.stop();

  char detail[256];
  std::snprintf(detail, sizeof detail,
                "kB over %.1f s of a no-CR flood; %ld -> %ld kB, peak %ld kB, before Start %ld kB; goal < 10240 kB",
                wall, first, last, peak, before);
  // Growth is taken to the peak, not to the last reading as in steady(), so memory released before
  // the end still counts.
  bench::figure("flood_rss_growth_kb", static_cast<double>(peak - first), 0, detail);
  std::snprintf(detail, sizeof detail, "%% of one core during the flood; RX box shows \"%s\"",
                rx.trimmed().left(20).toUtf8().constData());
  bench::figure("flood_cpu_percent", 100.0 * cpu / wall, 2, detail);
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  bench::Args args(argc, argv);
  return args.flag("--flood") ? flood(args, argc, argv) : steady(args, argc, argv);
}
