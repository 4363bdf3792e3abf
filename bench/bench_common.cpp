/*
 * Reads clocks, CPU time and memory, runs child processes and boils their output down to figures.
 * What a client printed is parsed by readClientWindow(), which also works out its CPU share, and
 * runOf() builds its result on that. A process from spawn() is the caller's to end with
 * terminate(), which also reaps it; Xvfb does both for its server. Failures come back as values,
 * such as -1, an empty string or ok left false, so callers have to look at them.
 */
#include "bench/bench_common.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace bench {

double now() {
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

namespace {

double seconds(const timeval &tv) { return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6; }

double usage(int who) {
  rusage ru{};
  getrusage(who, &ru);
  return seconds(ru.ru_utime) + seconds(ru.ru_stime);
}

// The pointers lead into `storage`, so it has to outlive the result and stay unchanged. It is
// filled completely first, because growing the vector may move the strings.
std::vector<char *> argvOf(const std::string &program, const std::vector<std::string> &args,
                           std::vector<std::string> &storage) {
  storage.clear();
  storage.push_back(program);
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char *> argv;
  for (std::string &word : storage)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

} // namespace

double processCpu() { return usage(RUSAGE_SELF); }
double threadCpu() { return usage(RUSAGE_THREAD); }

double otherProcessCpu(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The process name stands in parentheses and may itself hold blanks or ')', so the counting
  // starts after the last one. A process that is gone leaves no text, hence -1.
  const auto close = all.rfind(')');
  if (close == std::string::npos)
    return -1;
  std::istringstream fields(all.substr(close + 2));
  std::string field;
  // Fields after the name start at 3 (state); utime and stime are 14 and 15.
  unsigned long long utime = 0, stime = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14)
      utime = std::stoull(field);
    if (number == 15)
      stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long rssKb(pid_t pid) {
  std::ifstream in(pid ? "/proc/" + std::to_string(pid) + "/status" : std::string("/proc/self/status"));
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0)
      return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

pid_t spawn(const std::string &program, const std::vector<std::string> &args,
            const std::map<std::string, std::string> &env) {
  std::vector<std::string> storage;
  std::vector<char *> argv = argvOf(program, args, storage);
  const pid_t pid = fork();
  if (pid == 0) {
    for (const auto &[name, value] : env)
      setenv(name.c_str(), value.c_str(), 1);
    // execv() returns only on failure. _exit() then ends the child without flushing its copy of
    // the parent's stdio buffers; the caller still holds a valid pid.
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

void terminate(pid_t pid) {
  // kill() takes -1 for every process it may signal and 0 for the own group, so a failed fork's
  // pid must not get there.
  if (pid <= 0)
    return;
  kill(pid, SIGTERM);
  int status = 0;
  // Up to 300 waits of 10 ms give the child about 3 s to end by itself; after that SIGKILL, which
  // it cannot catch, makes the blocking wait end.
  for (int i = 0; i < 300; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid)
      return;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
}

std::string capture(const std::string &program, const std::vector<std::string> &args, int &status) {
  status = -1;
  int pipefd[2];
  if (pipe(pipefd) != 0)
    return {};
  std::vector<std::string> storage;
  std::vector<char *> argv = argvOf(program, args, storage);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], STDOUT_FILENO);
    close(pipefd[0]);
    close(pipefd[1]);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // While the parent holds a write end, read() never reports the end. The output is drained before
  // waitpid(), since a child blocked on a full pipe would never exit.
  close(pipefd[1]);
  std::string out;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(pipefd[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    out.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipefd[0]);
  int raw = 0;
  if (pid > 0 && waitpid(pid, &raw, 0) == pid && WIFEXITED(raw))
    status = WEXITSTATUS(raw);
  return out;
}

Xvfb::~Xvfb() {
  if (pid_ > 0)
    terminate(pid_);
}

bool Xvfb::start() {
  int number = 77;
  const auto taken = [](int n) {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    return access(socket.c_str(), F_OK) == 0 || access(lock.c_str(), F_OK) == 0;
  };
  while (taken(number))
    ++number;
  display_ = ":" + std::to_string(number);
  pid_ = spawn("/usr/bin/Xvfb", {display_, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {});
  // Up to 100 waits of 50 ms, about 5 s, for the socket to appear. On false the server may still
  // run; the destructor ends it.
  for (int i = 0; i < 100 && pid_ > 0; ++i) {
    if (access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::string privateDirectory() {
  char pattern[] = "/tmp/boardpanel-bench-XXXXXX";
  const char *made = mkdtemp(pattern);
  return made ? made : "";
}

void removeTree(const std::string &dir) {
  // The empty string privateDirectory() returns on failure stops here, as does any path without
  // its prefix.
  if (dir.rfind("/tmp/boardpanel-bench-", 0) != 0)
    return;
  const std::string command = "rm -rf '" + dir + "'";
  if (std::system(command.c_str()) != 0)
    std::fprintf(stderr, "could not remove %s\n", dir.c_str());
}

ClientWindow readClientWindow(const std::string &out) {
  std::istringstream in(out);
  std::string word, name;
  ClientWindow window;
  if (!(in >> word) || word != "window" || !(in >> window.from >> window.to))
    return window;
  double value = 0;
  while (in >> name >> value)
    window.values[name] = value;
  // A window of no length would divide by zero below. "window 10 20 cpu 2.5" gives 100 * 2.5 / 10
  // = 25 percent.
  if (!window.values.count("cpu") || window.to <= window.from)
    return window;
  window.ok = true;
  window.cpuPercent = 100 * window.values["cpu"] / (window.to - window.from);
  return window;
}

Run runOf(const std::string &out) {
  const ClientWindow window = readClientWindow(out);
  Run run;
  if (!window.ok)
    return run;
  run.ok = true;
  run.cpuPercent = window.cpuPercent;
  run.values = window.values;
  run.values["from"] = window.from;
  run.values["to"] = window.to;
  return run;
}

std::string joined(const std::vector<double> &values, int decimals) {
  std::string text;
  char number[32];
  for (double v : values) {
    std::snprintf(number, sizeof number, "%s%.*f", text.empty() ? "" : " ", decimals, v);
    text += number;
  }
  return text;
}

Args::Args(int argc, char **argv) : words_(argv + 1, argv + argc) {}

// The first match counts, and a name that is the last word has no value and gives the fallback. A
// value that is no number gives 0, not the fallback.
double Args::number(const std::string &name, double fallback) const {
  for (std::size_t i = 0; i + 1 < words_.size(); ++i)
    if (words_[i] == name)
      return std::strtod(words_[i + 1].c_str(), nullptr);
  return fallback;
}

std::string Args::text(const std::string &name, const std::string &fallback) const {
  for (std::size_t i = 0; i + 1 < words_.size(); ++i)
    if (words_[i] == name)
      return words_[i + 1];
  return fallback;
}

bool Args::flag(const std::string &name) const { return std::find(words_.begin(), words_.end(), name) != words_.end(); }

void figure(const std::string &name, double value, int decimals, const std::string &detail) {
  std::printf("%s %.*f (%s)\n", name.c_str(), decimals, value, detail.c_str());
  std::fflush(stdout);
}

Stats stats(std::vector<double> values) {
  Stats s;
  s.count = values.size();
  // Without values every figure stays 0; the divisions and front() below need at least one.
  if (values.empty())
    return s;
  std::sort(values.begin(), values.end());
  double sum = 0;
  for (double v : values)
    sum += v;
  s.mean = sum / static_cast<double>(values.size());
  double squares = 0;
  for (double v : values)
    squares += (v - s.mean) * (v - s.mean);
  s.stddev = std::sqrt(squares / static_cast<double>(values.size()));
  s.min = values.front();
  s.max = values.back();
  // For an even count this is the upper of the two middle values: 1 2 3 4 gives 3. The p95 index
  // is cut to a whole number, so ten values give index 9, the largest.
  s.median = values[values.size() / 2];
  s.p95 = values[std::min(values.size() - 1, static_cast<std::size_t>(0.95 * static_cast<double>(values.size())))];
  return s;
}

} // namespace bench
