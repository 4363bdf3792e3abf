// The panel's CPU while it polls the simulated board at 19200 baud, with the plot closed, with
// the plot open (the panel's own strip chart) and, where Qt Charts is built in, with the same
// plot drawn by Qt Charts. The three are measured in one polling run, in interleaved rounds, and
// each figure is the median of its rounds.
//
//   bench_plot [--rounds 5] [--seconds 8] [--span 60] [--no-charts]
//
// Each phase shows its window (or none), settles for a second, then measures getrusage over
// `seconds`. The plots are 720 x 520 on the platform in QT_QPA_PLATFORM (offscreen if unset;
// DISPLAY=:N QT_QPA_PLATFORM=xcb for a real X server).

#include <QObject>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_board.h"
#include "bench/bench_common.h"
#include "bench/bench_panel.h"
#include "panel/ui/plot_window.h"

#ifdef BENCH_WITH_CHARTS
#include "bench/charts_plot.h"
#endif

namespace {

struct Config {
  std::string name;
  std::function<void()> show;
  std::function<void()> hide;
  std::vector<double> cpu, mainThread, paints;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
  bench::Args args(argc, argv);
  const int rounds = static_cast<int>(args.number("--rounds", 5));
  const double seconds = args.number("--seconds", 8);
  const double span = args.number("--span", 60);
  SimProcess sim({"--no-link"});
  sim.countLinesOnly();  // line time on
  if (!sim.start()) {
    std::fprintf(stderr, "boardpanel-sim did not start\n");
    return 1;
  }
  auto app = bench::panelApplication(argc, argv);
  PanelDriver panel;
  panel.choosePort(sim.device());
  PlotAndRecord &extras = panel.form.plotAndRecord();
  extras.showPlot();
  PlotWindow *plot = extras.plot();
  plot->setSpan(span <= 10 ? PlotSpan::TenSeconds : span <= 60 ? PlotSpan::OneMinute : PlotSpan::TenMinutes);
  plot->hide();
  const double shownSpan = spanSeconds(plot->span());

  std::vector<Config> configs;
  configs.push_back({"closed", [] {}, [] {}, {}, {}, {}});
  configs.push_back({"strip_chart", [plot] { plot->show(); }, [plot] { plot->hide(); }, {}, {}, {}});
#ifdef BENCH_WITH_CHARTS
  std::unique_ptr<ChartsPlot> charts;
  if (!args.flag("--no-charts")) {
  charts = std::make_unique<ChartsPlot>(extras.history(), shownSpan);
  QObject::connect(&panel.form.loop(), &PollingLoop::statusDecoded, charts.get(), [&charts] { charts->readingAdded(); });
  ChartsPlot *chartsPlot = charts.get();
  configs.push_back({"qt_charts", [chartsPlot] { chartsPlot->show(); }, [chartsPlot] { chartsPlot->hide(); }, {}, {}, {}});
  }
#endif

  // The schedule: round after round, each configuration once, in the same order.
  constexpr int SettleMs = 1000;
  const int phaseMs = SettleMs + static_cast<int>(seconds * 1000);
  int at = 1000;  // polling under way first
  for (int r = 0; r < rounds; ++r) {
    for (Config &c : configs) {
      auto start = std::make_shared<std::array<double, 4>>();
      panel.at(at, [&c] { c.show(); });
      panel.at(at + SettleMs, [start, plot] {
        *start = {bench::now(), bench::processCpu(), bench::threadCpu(), double(plot->voltsChart().paintCount())};
      });
      panel.at(at + phaseMs, [start, plot, &c] {
        const double wall = bench::now() - (*start)[0];
        c.cpu.push_back(100 * (bench::processCpu() - (*start)[1]) / wall);
        c.mainThread.push_back(100 * (bench::threadCpu() - (*start)[2]) / wall);
        c.paints.push_back((plot->voltsChart().paintCount() - (*start)[3]) / wall);
        c.hide();
      });
      at += phaseMs;
    }
  }
  panel.at(at, [&panel] { panel.pressStop(); });
  panel.pressStart();
  sim.stop();

  char detail[256];
  const double closed = median(configs.front().cpu);
  for (const Config &c : configs) {
    std::snprintf(detail, sizeof detail,
                  "%% of one core, median of %d rounds of %.0f s, polling at 19200 baud, span %.0f s; main thread %.3f %%%s",
                  rounds, seconds, shownSpan, median(c.mainThread), c.name == "strip_chart" ? "; goal < 2" : "");
    bench::figure("plot_" + c.name + "_cpu_percent", median(c.cpu), 3, detail);
    if (c.name != "closed") {
      std::snprintf(detail, sizeof detail, "times the CPU with the plot closed");
      bench::figure("plot_" + c.name + "_cpu_ratio", median(c.cpu) / closed, 2, detail);
    }
  }
  std::snprintf(detail, sizeof detail, "repaints per second of the strip chart while open; goal <= 10");
  bench::figure("plot_strip_chart_repaints_per_s", median(configs[1].paints), 1, detail);
  return 0;
}
