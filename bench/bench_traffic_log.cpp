// The panel's CPU while it polls the simulated board at 19200 baud with the traffic log in three
// states, measured in one polling run in interleaved rounds (each figure the median of its
// rounds, the ratios the median of the rounds' ratios): "unfed" (the log disconnected from the link: the panel as it was without a log),
// "closed" (every line kept in the ring, the window closed: what every panel pays) and "open"
// (the window shown, showing every poll and following the newest line), and "unfed" again,
// whose ratio to the first shows how far two identical phases differ on the machine.
//
//   bench_traffic_log [--rounds 5] [--seconds 8]
//
// The window is shown on the platform in QT_QPA_PLATFORM (offscreen if unset; DISPLAY=:N
// QT_QPA_PLATFORM=xcb for a real X server).

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_board.h"
#include "bench/bench_common.h"
#include "bench/bench_panel.h"
#include "panel/ui/traffic_monitor.h"

namespace {

struct Config {
  std::string name;
  std::function<void()> begin;
  std::function<void()> end;
  std::vector<double> cpu;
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
  SimProcess sim({"--no-link"});
  sim.countLinesOnly();  // line time on
  if (!sim.start()) {
    std::fprintf(stderr, "boardpanel-sim did not start\n");
    return 1;
  }
  auto app = bench::panelApplication(argc, argv);
  PanelDriver panel;
  panel.choosePort(sim.device());
  TrafficMonitor &traffic = panel.form.traffic();
  const PollingLoop &link = panel.form.loop();
  traffic.showWindow();
  TrafficLogWindow *window = traffic.window();
  window->hide();

  auto unfeed = [&] {
    QObject::disconnect(&link, &PollingLoop::commandSent, &traffic, &TrafficMonitor::commandSent);
    QObject::disconnect(&link, &PollingLoop::replyReceived, &traffic, &TrafficMonitor::replyReceived);
  };
  auto feed = [&] {
    QObject::connect(&link, &PollingLoop::commandSent, &traffic, &TrafficMonitor::commandSent);
    QObject::connect(&link, &PollingLoop::replyReceived, &traffic, &TrafficMonitor::replyReceived);
  };

  std::vector<Config> configs;
  configs.push_back({"unfed", unfeed, feed, {}});
  configs.push_back({"closed", [] {}, [] {}, {}});
  configs.push_back({"open", [window] { window->show(); }, [window] { window->hide(); }, {}});
  configs.push_back({"open_paused", [window] { window->setPaused(true); window->show(); },
                     [window] { window->hide(); window->setPaused(false); }, {}});
  // The same as the first, measured again: how far two identical phases differ on this machine.
  configs.push_back({"unfed_again", unfeed, feed, {}});

  constexpr int SettleMs = 1000;
  const int phaseMs = SettleMs + static_cast<int>(seconds * 1000);
  int at = 1000;
  for (int r = 0; r < rounds; ++r) {
    // The order turns from round to round, so a change in the machine's load falls on all alike.
    for (std::size_t k = 0; k < configs.size(); ++k) {
      Config &c = configs[(k + static_cast<std::size_t>(r)) % configs.size()];
      auto start = std::make_shared<std::array<double, 2>>();
      panel.at(at, [&c] { c.begin(); });
      panel.at(at + SettleMs, [start] { *start = {bench::now(), bench::processCpu()}; });
      panel.at(at + phaseMs, [start, &c] {
        const double wall = bench::now() - (*start)[0];
        c.cpu.push_back(100 * (bench::processCpu() - (*start)[1]) / wall);
        c.end();
      });
      at += phaseMs;
    }
  }
  panel.at(at, [&panel] { panel.pressStop(); });
  panel.pressStart();
  sim.stop();

  char detail[256];
  for (const Config &c : configs) {
    std::snprintf(detail, sizeof detail, "%% of one core, median of %d rounds of %.0f s, polling at 19200 baud", rounds,
                  seconds);
    bench::figure("traffic_log_" + c.name + "_cpu_percent", median(c.cpu), 3, detail);
    if (c.name != "unfed") {
      std::snprintf(detail, sizeof detail, "times the CPU of the panel without a log; goal %s",
                    c.name == "open" ? "<= 1.3" : c.name == "closed" ? "no measurable difference" : "the noise");
      std::vector<double> ratios;   // round by round, against the same round's unfed phase
      for (std::size_t r = 0; r < c.cpu.size(); ++r)
        ratios.push_back(c.cpu[r] / configs.front().cpu[r]);
      bench::figure("traffic_log_" + c.name + "_cpu_ratio", median(ratios), 2, detail);
    }
  }
  std::printf("traffic_log_lines %zu (kept in the ring at the end, %llu dropped)\n", traffic.log().size(),
              static_cast<unsigned long long>(traffic.log().dropped()));
  return 0;
}
