#pragma once
// Shared pieces of the benchmarks: clocks, CPU and memory readings, child processes, option
// parsing and the figure lines. (The simulated board is test support's SimProcess: bench_board.h.)

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// Seconds on the steady clock (the same clock QElapsedTimer and the reader thread use).
double now();

// CPU seconds (user + system) of the whole process, and of the calling thread only.
double processCpu();
double threadCpu();
// CPU seconds of another process, from /proc/<pid>/stat (clock-tick resolution).
double otherProcessCpu(pid_t pid);
// VmRSS of this process (or of `pid`), in kB.
long rssKb(pid_t pid = 0);

// A child process of our own (the real panel), started with extra environment.
pid_t spawn(const std::string &program, const std::vector<std::string> &args,
            const std::map<std::string, std::string> &env);
void terminate(pid_t pid);
// Runs `program` to its end and returns what it wrote on stdout; `status` gets its exit status
// (-1 if it could not be started or did not exit normally).
std::string capture(const std::string &program, const std::vector<std::string> &args, int &status);

// A private X server (Xvfb, 1024x768x24, no window manager) for as long as the object lives.
class Xvfb {
public:
  Xvfb() = default;
  ~Xvfb();
  Xvfb(const Xvfb &) = delete;
  Xvfb &operator=(const Xvfb &) = delete;
  bool start();  // false if no display could be started within a few seconds
  const std::string &display() const { return display_; }

private:
  pid_t pid_ = -1;
  std::string display_;
};

// A fresh private directory (mode 0700) under /tmp; removed by removeTree.
std::string privateDirectory();
void removeTree(const std::string &dir);

// What a polling client printed at its end: "window <from> <to> cpu <seconds> [name value]...".
struct ClientWindow {
  bool ok = false;         // the line was there, with a window of some length
  double from = 0, to = 0;
  double cpuPercent = 0;   // of one core over the window
  std::map<std::string, double> values;  // every "name value" pair, cpu seconds included
};
ClientWindow readClientWindow(const std::string &out);

// One client's run as the comparisons keep it: its CPU over its window, the board's mean cycle
// in that window (filled by the caller), and every pair it printed, "from" and "to" included.
struct Run {
  bool ok = false;
  double cpuPercent = 0;
  double cycleMs = 0;
  std::map<std::string, double> values;
};
Run runOf(const std::string &out);

// The values with `decimals` decimals, separated by blanks: "1.00 0.98 1.02".
std::string joined(const std::vector<double> &values, int decimals);

// "--name value" options with defaults.
class Args {
public:
  Args(int argc, char **argv);
  double number(const std::string &name, double fallback) const;
  std::string text(const std::string &name, const std::string &fallback) const;
  bool flag(const std::string &name) const;

private:
  std::vector<std::string> words_;
};

// One figure line: "name value (detail)".
void figure(const std::string &name, double value, int decimals, const std::string &detail);

struct Stats {
  double mean = 0, min = 0, max = 0, median = 0, p95 = 0, stddev = 0;
  std::size_t count = 0;
};
Stats stats(std::vector<double> values);

} // namespace bench
