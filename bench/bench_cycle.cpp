// Polling cycle time against the simulated board at 19200 baud, and the panel's CPU use while
// it polls.
//
//   bench_cycle [--seconds N]              panel in this process (offscreen), default 20 s
//   bench_cycle --external [--seconds N]   the real boardpanel on $DISPLAY (Xvfb), CPU from /proc
//   bench_cycle --hidden                   as the first, with the window never shown (no painting)
//   bench_cycle --bare                     the link alone: poll, 50 ms pause, no window at all
//
// A cycle is measured on the board's side: the time between two "RX *R" lines it prints, each
// stamped when it reaches the runner's reader thread.

#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/bench_board.h"
#include "bench/bench_common.h"
#include "bench/bench_panel.h"
#include "link/protocol/protocol.h"
#include "link/io/serial_line.h"
#include "link/io/timing.h"
#include "link/io/board_link.h"

namespace {

constexpr double LineMs = bench::LineMsPerCycle;
constexpr double FloorMs = bench::CycleFloorMs;

struct Window {
  double from, to;
};

void reportCycles(const std::vector<bench::Line> &lines, Window window, const char *prefix) {
  std::vector<double> polls;
  for (const bench::Line &line : lines)
    if (line.text == "RX *R" && line.at >= window.from && line.at <= window.to)
      polls.push_back(line.at);
  if (polls.size() < 3) {
    std::printf("%scycle_ratio nan (only %zu polls seen)\n", prefix, polls.size());
    return;
  }
  std::vector<double> gaps;
  for (std::size_t i = 1; i < polls.size(); ++i)
    gaps.push_back((polls[i] - polls[i - 1]) * 1000);
  const double mean = (polls.back() - polls.front()) * 1000 / static_cast<double>(polls.size() - 1);
  const bench::Stats s = bench::stats(gaps);
  char detail[256];
  std::snprintf(detail, sizeof detail, "mean %.2f ms over %zu cycles; floor %.1f ms; goal <= 1.05", mean, gaps.size(), FloorMs);
  bench::figure(std::string(prefix) + "cycle_ratio", mean / FloorMs, 3, detail);
  std::snprintf(detail, sizeof detail, "ms; min %.2f, median %.2f, p95 %.2f, max %.2f, stddev %.2f", s.min, s.median, s.p95,
                s.max, s.stddev);
  bench::figure(std::string(prefix) + "cycle_mean_ms", mean, 2, detail);
}

int inProcess(const bench::Args &args, int argc, char **argv) {
  const double seconds = args.number("--seconds", 20);
  SimProcess sim({"--no-link"});  // line time on
  if (!sim.start()) {
    std::fprintf(stderr, "boardpanel-sim did not start\n");
    return 1;
  }
  auto app = bench::panelApplication(argc, argv);
  PanelDriver panel;
  panel.choosePort(sim.device());
  if (args.flag("--hidden"))
    panel.form.hide();

  double wall0 = 0, wall1 = 0, cpu0 = 0, cpu1 = 0, main0 = 0, main1 = 0;
  constexpr int WarmUpMs = 1000;
  panel.at(WarmUpMs, [&] {
    wall0 = bench::now();
    cpu0 = bench::processCpu();
    main0 = bench::threadCpu();
  });
  panel.at(WarmUpMs + static_cast<int>(seconds * 1000), [&] {
    wall1 = bench::now();
    cpu1 = bench::processCpu();
    main1 = bench::threadCpu();
    panel.pressStop();
  });
  panel.pressStart();
  sim.stop();

  const bool hidden = args.flag("--hidden");
  const std::string prefix = hidden ? "hidden_" : "";
  reportCycles(bench::linesOf(sim), {wall0, wall1}, prefix.c_str());
  const double wall = wall1 - wall0;
  char detail[256];
  std::snprintf(detail, sizeof detail, "%% of one core, in-process %s panel, getrusage(RUSAGE_SELF) over %.1f s of polling%s",
                hidden ? "never-shown" : "offscreen", wall, hidden ? "" : "; goal <= 1");
  bench::figure(prefix + "cpu_percent", 100 * (cpu1 - cpu0) / wall, 3, detail);
  std::snprintf(detail, sizeof detail, "%% of one core, the window's thread alone (RUSAGE_THREAD)");
  bench::figure(prefix + "cpu_percent_main_thread", 100 * (main1 - main0) / wall, 3, detail);
  return 0;
}

// The link without the window: the same cycle of poll and pacing wait, replies thrown away.
int bare(const bench::Args &args, int argc, char **argv) {
  const double seconds = args.number("--seconds", 20);
  SimProcess sim({"--no-link"});
  if (!sim.start()) {
    std::fprintf(stderr, "boardpanel-sim did not start\n");
    return 1;
  }
  QCoreApplication app(argc, argv);
  SerialLine line;
  BoardLink link(line);
  if (!line.open(sim.device())) {
    std::fprintf(stderr, "%s\n", qPrintable(line.errorString()));
    return 1;
  }
  const QString request = protocol::statusRequest();
  const double end0 = bench::now() + 1;
  while (bench::now() < end0) {
    link.SendCommand(request);
    link.pause(timing::PacingInterval);
  }
  std::vector<double> sends, pauses;
  const double wall0 = bench::now(), cpu0 = bench::processCpu();
  while (bench::now() < wall0 + seconds) {
    const double t0 = bench::now();
    link.SendCommand(request);
    const double t1 = bench::now();
    link.pause(timing::PacingInterval);
    sends.push_back((t1 - t0) * 1000);
    pauses.push_back((bench::now() - t1) * 1000);
  }
  const double wall1 = bench::now(), cpu1 = bench::processCpu();
  line.close();
  sim.stop();
  reportCycles(bench::linesOf(sim), {wall0, wall1}, "bare_");
  char detail[160];
  const bench::Stats send = bench::stats(sends), pause = bench::stats(pauses);
  std::snprintf(detail, sizeof detail, "ms per status transaction; line time %.2f ms; min %.2f, median %.2f, max %.2f", LineMs,
                send.min, send.median, send.max);
  bench::figure("bare_send_ms", send.mean, 3, detail);
  std::snprintf(detail, sizeof detail, "ms per pacing wait of %.0f ms; min %.3f, median %.3f, max %.3f", bench::PacingMs, pause.min, pause.median,
                pause.max);
  bench::figure("bare_pause_ms", pause.mean, 3, detail);
  std::snprintf(detail, sizeof detail, "%% of one core, SerialLine + BoardLink only, no widgets, over %.1f s", wall1 - wall0);
  bench::figure("bare_cpu_percent", 100 * (cpu1 - cpu0) / (wall1 - wall0), 3, detail);
  return 0;
}

bool run(const std::string &command) { return std::system(command.c_str()) == 0; }

// The real program under the X server named by $DISPLAY. The board offers its COM1 link in a
// private runtime directory that the panel is given too, so Start on the default "COM1" reaches it.
int external(const bench::Args &args) {
  const double seconds = args.number("--seconds", 20);
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "--external needs DISPLAY (an Xvfb server)\n");
    return 1;
  }
  const std::string runtime = bench::privateDirectory();
  const std::map<std::string, std::string> env{{"XDG_RUNTIME_DIR", runtime}, {"QT_QPA_PLATFORM", "xcb"}};
  SimProcess sim({"--com", "1"});
  sim.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime));
  if (!sim.start()) {
    std::fprintf(stderr, "boardpanel-sim did not start\n");
    return 1;
  }
  const char *path = std::getenv("BOARDPANEL");
  const pid_t panel = bench::spawn(path && *path ? path : BOARDPANEL_PATH, {}, env);
  const std::string wait = "xdotool search --sync --onlyvisible --pid " + std::to_string(panel) + " > /dev/null";
  int status = 1;
  if (!run("timeout 10 " + wait)) {
    std::fprintf(stderr, "the panel window did not appear\n");
  } else {
    usleep(300000);
    // Start is at (24,48) 73x41 in the client area; with no window manager the window sits at 0,0.
    run("xdotool mousemove 60 68 click 1");
    usleep(1000000);
    const double wall0 = bench::now(), cpu0 = bench::otherProcessCpu(panel);
    usleep(static_cast<useconds_t>(seconds * 1e6));
    const double wall1 = bench::now(), cpu1 = bench::otherProcessCpu(panel);
    reportCycles(bench::linesOf(sim), {wall0, wall1}, "external_");
    char detail[256];
    std::snprintf(detail, sizeof detail,
                  "%% of one core, boardpanel process under Xvfb, /proc/<pid>/stat over %.1f s (10 ms ticks); RSS %ld kB",
                  wall1 - wall0, bench::rssKb(panel));
    bench::figure("external_cpu_percent", 100 * (cpu1 - cpu0) / (wall1 - wall0), 3, detail);
    status = 0;
  }
  bench::terminate(panel);
  sim.stop();
  bench::removeTree(runtime);
  return status;
}

} // namespace

int main(int argc, char **argv) {
  bench::Args args(argc, argv);
  if (args.flag("--external"))
    return external(args);
  if (args.flag("--bare"))
    return bare(args, argc, argv);
  return inProcess(args, argc, argv);
}
