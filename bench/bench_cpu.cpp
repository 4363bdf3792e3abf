// CPU per second of polling: the panel against four references doing the same status polling,
// each against an identical simulated board started afresh for its run.
//
//   bench_cpu [--runs 5] [--seconds 10] [--warmup 1] [--only bytes|whole|changing|every_poll]
//             [--before PATH]
//
// --before adds another build's bench_panel_client (say, of the commit before a change) as a
// sixth program, "before", run in the same rounds: its figures and the panel's ratio to it.
//
// References: bench_c_client (poll(2), plain C), bench_qt_client (QSerialPort + a local
// QEventLoop, no widgets) and bench_qt_window_client ("qt_window": the same Qt program showing
// one empty window). Scenarios: the reply arriving byte by byte, the reply in one piece
// (both with steady readings), and the reply byte by byte with the readings changing on every
// poll (so the panel repaints every cycle). Runs are interleaved: round after round, every
// scenario, the programs in an order that rotates from round to round, so a change in the
// machine's load falls on all of them alike. Figures are medians over the rounds; a ratio is the
// median of the per-round ratios, each taken between runs made next to each other.
//
// Every program measures its own CPU (getrusage, user + system) over its measuring window; the
// cycle time comes from the board's "RX *R" lines inside that window.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_board.h"
#include "bench/bench_common.h"
#include "bench/bench_panel.h"

namespace {

struct Scenario {
  std::string name;
  std::vector<std::string> boardOptions;
  bool references;  // run the references too (they do not look at the readings)
};

// "changing" is the board as it runs by default: byte by byte, its readings wandering (the A/D
// channels step every 200 ms, the input port every 250 ms, the clock every second), so most
// cycles repaint something. "every_poll" changes them with every status reply: the worst case
// for the window, measured for the panel alone.
const std::vector<Scenario> Scenarios = {
    {"bytes", {"--delivery", "bytes", "--inputs", "steady"}, true},
    {"whole", {"--delivery", "whole", "--inputs", "steady"}, true},
    {"changing", {"--delivery", "bytes"}, true},
    {"every_poll", {"--delivery", "bytes", "--inputs", "every-reply"}, false},
};

struct Program {
  std::string name;
  std::string path;
};

std::vector<Program> Programs = {
    {"panel", BENCH_PANEL_CLIENT},
    {"c", BENCH_C_CLIENT},
    {"qt", BENCH_QT_CLIENT},
    {"qt_window", BENCH_QT_WINDOW_CLIENT},
    {"qt_show", BENCH_QT_SHOW_CLIENT},
};

bench::Run measure(const Scenario &scenario, const Program &program, double warmup, double seconds) {
  QStringList options{QStringLiteral("--no-link")};
  for (const std::string &option : scenario.boardOptions)
    options << QString::fromStdString(option);
  SimProcess sim(options);
  if (!sim.start()) {
    std::fprintf(stderr, "boardpanel-sim did not start\n");
    return {};
  }
  int status = 0;
  const std::string out =
      bench::capture(program.path, {sim.device().toStdString(), std::to_string(warmup), std::to_string(seconds)}, status);
  sim.stop();
  bench::Run run = status == 0 ? bench::runOf(out) : bench::Run{};
  if (run.ok)
    run.cycleMs = bench::meanCycleMs(bench::linesOf(sim), run.values["from"], run.values["to"]);
  return run;
}

double median(const std::vector<double> &values) { return bench::stats(values).median; }

} // namespace

int main(int argc, char **argv) {
  bench::Args args(argc, argv);
  const int runs = static_cast<int>(args.number("--runs", 5));
  const double seconds = args.number("--seconds", 10);
  const double warmup = args.number("--warmup", 1);
  const std::string only = args.text("--only", "");
  if (const std::string before = args.text("--before", ""); !before.empty())
    Programs.push_back({"before", before});
  std::vector<Scenario> scenarios;
  for (const Scenario &scenario : Scenarios)
    if (only.empty() || scenario.name == only)
      scenarios.push_back(scenario);
  // --x11: every program on one private X server, as users run the panel; otherwise offscreen.
  std::unique_ptr<bench::Xvfb> x11;
  if (args.flag("--x11")) {
    x11 = std::make_unique<bench::Xvfb>();
    if (!x11->start()) {
      std::fprintf(stderr, "Xvfb did not start\n");
      return 1;
    }
    setenv("DISPLAY", x11->display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  const std::string runtime = std::getenv("XDG_RUNTIME_DIR") ? std::string() : bench::privateDirectory();
  if (!runtime.empty())
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);  // the panel's Qt wants one

  // results[scenario][program]: one run per round, in round order.
  std::map<std::string, std::map<std::string, std::vector<bench::Run>>> results;
  for (int round = 0; round < runs; ++round) {
    for (const Scenario &scenario : scenarios) {
      for (std::size_t k = 0; k < Programs.size(); ++k) {
        const Program &program = Programs[(k + static_cast<std::size_t>(round)) % Programs.size()];
        if (!scenario.references && program.name != "panel" && program.name != "before")
          continue;
        const bench::Run run = measure(scenario, program, warmup, seconds);
        std::fprintf(stderr, "round %d %-8s %-9s %s cpu %.3f %% cycle %.2f ms\n", round + 1, scenario.name.c_str(),
                     program.name.c_str(), run.ok ? "ok  " : "FAIL", run.cpuPercent, run.cycleMs);
        results[scenario.name][program.name].push_back(run);
      }
    }
  }

  char detail[512];
  for (const Scenario &scenario : scenarios) {
    auto &byProgram = results[scenario.name];
    std::map<std::string, std::vector<double>> cpu, cycles;
    std::vector<double> toC, toQt, toQtWindow, toQtShow, toBefore, late, lateP95, lateMax;
    const bench::Run none;
    auto runOf = [&](const std::string &name, int round) -> const bench::Run & {
      const auto &each = byProgram[name];
      return static_cast<std::size_t>(round) < each.size() ? each[static_cast<std::size_t>(round)] : none;
    };
    for (int round = 0; round < runs; ++round) {
      const bench::Run &panel = runOf("panel", round);
      const bench::Run &c = runOf("c", round);
      const bench::Run &qt = runOf("qt", round);
      const bench::Run &qtWindow = runOf("qt_window", round);
      const bench::Run &qtShow = runOf("qt_show", round);
      for (const auto &[name, each] : byProgram) {
        const bench::Run &run = runOf(name, round);
        if (run.ok) {
          cpu[name].push_back(run.cpuPercent);
          cycles[name].push_back(run.cycleMs);
        }
      }
      if (panel.ok && c.ok && c.cpuPercent > 0)
        toC.push_back(panel.cpuPercent / c.cpuPercent);
      if (panel.ok && qt.ok && qt.cpuPercent > 0)
        toQt.push_back(panel.cpuPercent / qt.cpuPercent);
      if (panel.ok && qtWindow.ok && qtWindow.cpuPercent > 0)
        toQtWindow.push_back(panel.cpuPercent / qtWindow.cpuPercent);
      if (panel.ok && qtShow.ok && qtShow.cpuPercent > 0)
        toQtShow.push_back(panel.cpuPercent / qtShow.cpuPercent);
      if (const bench::Run &before = runOf("before", round); panel.ok && before.ok && before.cpuPercent > 0)
        toBefore.push_back(panel.cpuPercent / before.cpuPercent);
      if (panel.ok && panel.values.count("late_p50_ms")) {
        late.push_back(panel.values.at("late_p50_ms"));
        lateP95.push_back(panel.values.at("late_p95_ms"));
        lateMax.push_back(panel.values.at("late_max_ms"));
      }
    }
    for (const Program &program : Programs) {
      if (cpu[program.name].empty())
        continue;
      std::snprintf(detail, sizeof detail, "%% of one core, median of %zu runs: %s; cycle %.2f ms = %.3f x floor %.1f ms%s",
                    cpu[program.name].size(), bench::joined(cpu[program.name], 3).c_str(), median(cycles[program.name]),
                    median(cycles[program.name]) / bench::CycleFloorMs, bench::CycleFloorMs,
                    program.name == "panel" && scenario.name == "changing" ? "; goal <= 1.0 %" : "");
      bench::figure(scenario.name + "_" + program.name + "_cpu_percent", median(cpu[program.name]), 3, detail);
    }
    if (scenario.references) {
      std::snprintf(detail, sizeof detail, "median of per-round ratios: %s%s", bench::joined(toC, 2).c_str(),
                    scenario.name == "bytes" ? "; goal <= 1.0" : "");
      bench::figure(scenario.name + "_panel_to_c", median(toC), 2, detail);
      std::snprintf(detail, sizeof detail, "median of per-round ratios: %s%s", bench::joined(toQt, 2).c_str(),
                    scenario.name == "whole" ? "; goal <= 1.0" : "");
      bench::figure(scenario.name + "_panel_to_qt", median(toQt), 2, detail);
      std::snprintf(detail, sizeof detail, "median of per-round ratios: %s", bench::joined(toQtWindow, 2).c_str());
      bench::figure(scenario.name + "_panel_to_qt_window", median(toQtWindow), 2, detail);
      std::snprintf(detail, sizeof detail, "median of per-round ratios: %s; goal <= 1.0", bench::joined(toQtShow, 2).c_str());
      bench::figure(scenario.name + "_panel_to_qt_show", median(toQtShow), 2, detail);
    }
    if (!toBefore.empty()) {
      std::snprintf(detail, sizeof detail, "median of per-round ratios: %s", bench::joined(toBefore, 2).c_str());
      bench::figure(scenario.name + "_panel_to_before", median(toBefore), 2, detail);
    }
    std::snprintf(detail, sizeof detail, "panel's mean cycle / floor %.1f ms, median of runs; goal <= 1.05",
                  bench::CycleFloorMs);
    bench::figure(scenario.name + "_panel_cycle_ratio", median(cycles["panel"]) / bench::CycleFloorMs, 3, detail);
    if (!late.empty()) {
      std::snprintf(detail, sizeof detail,
                    "ms from the moment the reply's CR could have crossed the line to the reply decoded: median of "
                    "the runs' medians; p95 per run: %s; max per run: %s; goal <= 2",
                    bench::joined(lateP95, 2).c_str(), bench::joined(lateMax, 2).c_str());
      bench::figure(scenario.name + "_panel_decode_late_ms", median(late), 3, detail);
    }
  }
  bench::removeTree(runtime);
  return 0;
}
