// CPU per second of polling with publishing: the panel publishing every reading to a mosquitto
// broker on 127.0.0.1 against the same panel without a broker, each against an identical
// simulated board (its default readings, which wander as the board's do) started afresh.
//
//   bench_mqtt [--runs 5] [--seconds 8] [--warmup 1]
//
// Runs are interleaved: round after round, both programs, the one to go first alternating, so a
// change in the machine's load falls on both alike. The ratio is the median of the per-round
// ratios. The broker is started once, with a configuration of its own in a private folder.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_board.h"
#include "bench/bench_common.h"

namespace {

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

int freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = loopback(0);
  socklen_t size = sizeof address;
  bind(fd, reinterpret_cast<sockaddr *>(&address), size);
  getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

bool takesConnections(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = loopback(port);
  const bool ok = connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

// mosquitto in the foreground; its pid, or -1.
pid_t startBroker(const std::string &dir, int port) {
  const passwd *user = getpwuid(geteuid());
  std::ofstream(dir + "/mosquitto.conf") << "listener " << port << " 127.0.0.1\nallow_anonymous true\n"
                                         << "persistence false\nlog_type none\nuser " << (user ? user->pw_name : "root")
                                         << "\n";
  const pid_t pid = bench::spawn("/usr/sbin/mosquitto", {"-c", dir + "/mosquitto.conf"}, {});
  for (int i = 0; i < 100; ++i) {
    if (takesConnections(port))
      return pid;
    usleep(50000);
  }
  bench::terminate(pid);
  return -1;
}

bench::Run measure(const std::string &broker, double warmup, double seconds) {
  SimProcess sim({"--delivery", "bytes", "--no-link"});
  if (!sim.start()) {
    std::fprintf(stderr, "boardpanel-sim did not start\n");
    return {};
  }
  std::vector<std::string> args{sim.device().toStdString(), std::to_string(warmup), std::to_string(seconds)};
  if (!broker.empty())
    args.push_back(broker);
  int status = 0;
  const std::string out = bench::capture(BENCH_PANEL_CLIENT, args, status);
  sim.stop();
  bench::Run run = status == 0 ? bench::runOf(out) : bench::Run{};
  if (run.ok)
    run.cycleMs = bench::meanCycleMs(bench::linesOf(sim), run.values["from"], run.values["to"]);
  if (!broker.empty() && run.values["connected"] != 1)
    run.ok = false;  // it must really have published
  return run;
}

} // namespace

int main(int argc, char **argv) {
  bench::Args args(argc, argv);
  const int runs = static_cast<int>(args.number("--runs", 5));
  const double seconds = args.number("--seconds", 8);
  const double warmup = args.number("--warmup", 1);
  const std::string dir = bench::privateDirectory();
  if (!std::getenv("XDG_RUNTIME_DIR"))
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);  // the panel's Qt wants one
  const int port = freePort();
  const pid_t broker = startBroker(dir, port);
  if (broker < 0) {
    std::fprintf(stderr, "mosquitto did not start\n");
    return 1;
  }
  const std::string url = "mqtt://127.0.0.1:" + std::to_string(port) + "/bench";

  std::vector<double> plainCpu, mqttCpu, ratios, plainCycle, mqttCycle;
  for (int round = 0; round < runs; ++round) {
    bench::Run plain, mqtt;
    for (int k = 0; k < 2; ++k) {
      const bool publishing = (k + round) % 2 == 1;
      bench::Run &run = publishing ? mqtt : plain;
      run = measure(publishing ? url : std::string(), warmup, seconds);
      std::fprintf(stderr, "round %d %-10s %s cpu %.3f %% cycle %.2f ms\n", round + 1,
                   publishing ? "publishing" : "plain", run.ok ? "ok  " : "FAIL", run.cpuPercent, run.cycleMs);
    }
    if (plain.ok) {
      plainCpu.push_back(plain.cpuPercent);
      plainCycle.push_back(plain.cycleMs);
    }
    if (mqtt.ok) {
      mqttCpu.push_back(mqtt.cpuPercent);
      mqttCycle.push_back(mqtt.cycleMs);
    }
    if (plain.ok && mqtt.ok && plain.cpuPercent > 0)
      ratios.push_back(mqtt.cpuPercent / plain.cpuPercent);
  }
  bench::terminate(broker);
  bench::removeTree(dir);

  char detail[512];
  std::snprintf(detail, sizeof detail, "%% of one core, median of %zu runs: %s; cycle %.2f ms", plainCpu.size(),
                bench::joined(plainCpu, 3).c_str(), bench::stats(plainCycle).median);
  bench::figure("plain_panel_cpu_percent", bench::stats(plainCpu).median, 3, detail);
  std::snprintf(detail, sizeof detail, "%% of one core, median of %zu runs: %s; cycle %.2f ms", mqttCpu.size(),
                bench::joined(mqttCpu, 3).c_str(), bench::stats(mqttCycle).median);
  bench::figure("publishing_panel_cpu_percent", bench::stats(mqttCpu).median, 3, detail);
  std::snprintf(detail, sizeof detail, "median of per-round ratios: %s; goal <= 1.2", bench::joined(ratios, 2).c_str());
  bench::figure("publishing_to_plain", bench::stats(ratios).median, 2, detail);
  std::snprintf(detail, sizeof detail, "publishing panel's mean cycle / plain panel's, medians of runs; goal 1.0");
  bench::figure("publishing_cycle_ratio", bench::stats(mqttCycle).median / bench::stats(plainCycle).median, 3, detail);
  return ratios.empty() ? 1 : 0;
}
