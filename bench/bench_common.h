#pragma once
// Shared pieces of the benchmarks: the simulated board as a child process whose stdout is read
// on a thread of its own (each line stamped on arrival), clocks, CPU and memory readings,
// option parsing and the figure lines.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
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

struct Line {
  double at;  // arrival time, bench::now()
  std::string text;
};

// The simulated board. Its stdout is drained by a thread, so the board never blocks on a full
// pipe and the process under measurement is not woken for it.
class Sim {
public:
  // `keepLines`: store every line with its arrival time; otherwise only count them.
  Sim(std::vector<std::string> options, bool keepLines, std::map<std::string, std::string> env = {});
  ~Sim();
  Sim(const Sim &) = delete;
  Sim &operator=(const Sim &) = delete;

  bool start();  // false if the board did not announce its device
  void stop();
  const std::string &device() const { return device_; }
  pid_t pid() const { return pid_; }

  long lineCount() const { return count_.load(); }
  std::vector<Line> lines() const;

private:
  void drain();

  std::vector<std::string> options_;
  bool keep_;
  std::map<std::string, std::string> env_;
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string device_;
  std::string pending_;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
  std::atomic<long> count_{0};
};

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
