// CPU and cycle time of the panel polling the simulated board through ser2net on 127.0.0.1, as an
// RFC 2217 port and as a raw TCP port, against the same panel on the board's own pty.
//
//   bench_network [--runs 5] [--seconds 8] [--warmup 1] [--delivery bytes|whole] [--chardelay on|off]
//
// --chardelay off gives ser2net's connections "chardelay: false": it then passes each byte on
// as it comes from the device instead of waiting a moment for more.
// Round after round, each of the three ways is run against a board started afresh (and a
// ser2net of its own, serving the board's pty), in an order that rotates from round to round.
// Figures are medians over the rounds; a ratio is the median of the per-round ratios to the pty
// run of the same round. ser2net's own CPU (the cost on the board's host) is given beside.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "bench/bench_board.h"
#include "bench/bench_common.h"
#include "bench/bench_panel.h"

namespace {

struct Run {
  bool ok = false;
  double cpuPercent = 0;
  double cycleMs = 0;
  double ser2netPercent = 0;
};

int freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

bool listening(int port) {
  std::ifstream table("/proc/net/tcp");
  char local[16];
  std::snprintf(local, sizeof local, "0100007F:%04X", port);
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, address, remote, state;
    if (fields >> slot >> address >> remote >> state && address == local && state == "0A")
      return true;
  }
  return false;
}

// "window <from> <to> cpu <seconds> ..." from bench_panel_client.
Run measure(const std::string &way, const std::string &delivery, bool chardelay, double warmup, double seconds,
            const std::string &dir) {
  SimProcess sim({"--delivery", QString::fromStdString(delivery), "--inputs", "steady", "--no-link"});
  if (!sim.start())
    return {};
  const std::string device = sim.device().toStdString();
  std::string port = device;
  pid_t ser2net = -1;
  if (way != "pty") {
    const int tcp = freePort();
    const std::string config = dir + "/ser2net.yaml";
    std::ofstream(config) << "connection: &board\n  accepter: " << (way == "rfc2217" ? "telnet(rfc2217)," : "")
                          << "tcp,127.0.0.1," << tcp << "\n  connector: serialdev," << device << ",19200n81,local\n"
                          << (chardelay ? "" : "  options:\n    chardelay: false\n");
    ser2net = bench::spawn("/bin/sh", {"-c", "exec ser2net -n -d -c " + config + " 2>/dev/null"}, {});
    for (int i = 0; i < 500 && !listening(tcp); ++i)
      usleep(10000);
    port = (way == "rfc2217" ? "rfc2217://127.0.0.1:" : "socket://127.0.0.1:") + std::to_string(tcp);
  }
  int status = 0;
  const double ser2netBefore = ser2net > 0 ? bench::otherProcessCpu(ser2net) : 0;
  const std::string out =
      bench::capture(BENCH_PANEL_CLIENT, {port, std::to_string(warmup), std::to_string(seconds)}, status);
  const double ser2netAfter = ser2net > 0 ? bench::otherProcessCpu(ser2net) : 0;
  bench::terminate(ser2net);
  sim.stop();
  Run run;
  const bench::ClientWindow window = bench::readClientWindow(out);
  if (status != 0 || !window.ok)
    return run;
  run.ok = true;
  run.cpuPercent = window.cpuPercent;
  run.cycleMs = bench::meanCycleMs(bench::linesOf(sim), window.from, window.to);
  // ser2net ran for the warm-up and the measurement: its share per second of both.
  run.ser2netPercent = 100 * (ser2netAfter - ser2netBefore) / (warmup + seconds);
  return run;
}

double median(const std::vector<double> &values) { return bench::stats(values).median; }

} // namespace

int main(int argc, char **argv) {
  bench::Args args(argc, argv);
  const int runs = static_cast<int>(args.number("--runs", 5));
  const double seconds = args.number("--seconds", 8);
  const double warmup = args.number("--warmup", 1);
  const std::string delivery = args.text("--delivery", "bytes");
  const bool chardelay = args.text("--chardelay", "on") == "on";
  const std::string dir = bench::privateDirectory();
  if (!std::getenv("XDG_RUNTIME_DIR"))
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1); // the panel's Qt wants one
  const std::vector<std::string> ways = {"pty", "rfc2217", "raw"};

  std::map<std::string, std::vector<Run>> results;
  for (int round = 0; round < runs; ++round) {
    for (std::size_t k = 0; k < ways.size(); ++k) {
      const std::string &way = ways[(k + static_cast<std::size_t>(round)) % ways.size()];
      const Run run = measure(way, delivery, chardelay, warmup, seconds, dir);
      std::fprintf(stderr, "round %d %-8s %s cpu %.3f %% cycle %.2f ms ser2net %.3f %%\n", round + 1, way.c_str(),
                   run.ok ? "ok  " : "FAIL", run.cpuPercent, run.cycleMs, run.ser2netPercent);
      results[way].push_back(run);
    }
  }

  char detail[512];
  for (const std::string &way : ways) {
    std::vector<double> cpu, cycle, cpuRatio, cycleRatio, ser2net;
    for (int round = 0; round < runs; ++round) {
      const Run &run = results[way][static_cast<std::size_t>(round)];
      const Run &pty = results["pty"][static_cast<std::size_t>(round)];
      if (!run.ok)
        continue;
      cpu.push_back(run.cpuPercent);
      cycle.push_back(run.cycleMs);
      ser2net.push_back(run.ser2netPercent);
      if (pty.ok && pty.cpuPercent > 0 && pty.cycleMs > 0) {
        cpuRatio.push_back(run.cpuPercent / pty.cpuPercent);
        cycleRatio.push_back(run.cycleMs / pty.cycleMs);
      }
    }
    std::snprintf(detail, sizeof detail, "%% of one core, %s delivery, median of %zu runs: %s", delivery.c_str(),
                  cpu.size(), bench::joined(cpu, 3).c_str());
    bench::figure(way + "_panel_cpu_percent", median(cpu), 3, detail);
    std::snprintf(detail, sizeof detail, "median of runs: %s; floor %.1f ms", bench::joined(cycle, 2).c_str(),
                  bench::CycleFloorMs);
    bench::figure(way + "_cycle_ms", median(cycle), 2, detail);
    if (way == "pty")
      continue;
    std::snprintf(detail, sizeof detail, "median of per-round ratios: %s; goal <= 1.2", bench::joined(cpuRatio, 2).c_str());
    bench::figure(way + "_to_pty_cpu", median(cpuRatio), 2, detail);
    std::snprintf(detail, sizeof detail, "median of per-round ratios: %s; goal <= 1.05", bench::joined(cycleRatio, 3).c_str());
    bench::figure(way + "_to_pty_cycle", median(cycleRatio), 3, detail);
    std::snprintf(detail, sizeof detail, "ser2net's own CPU, %% of one core: %s", bench::joined(ser2net, 3).c_str());
    bench::figure(way + "_ser2net_cpu_percent", median(ser2net), 3, detail);
  }
  bench::removeTree(dir);
  return 0;
}
