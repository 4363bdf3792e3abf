#pragma once
// The simulated board as a child process, for tests and benchmarks alike: starts boardpanel-sim
// with options, learns the pty it made from its first line, and keeps every line it prints after
// that, stamped when it arrived. A thread of its own reads the board's output, so the board never
// blocks on a full pipe and the program under test or measurement is not woken for it.
// Qt Core only: a test that links nothing else can use it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/types.h>
#include <thread>

class SimProcess {
public:
  using Clock = std::chrono::steady_clock;
  struct Line {
    Clock::time_point at;  // when the line reached the reader thread
    QString text;          // without its line break
  };

  explicit SimProcess(QStringList options = {});
  ~SimProcess();
  SimProcess(const SimProcess &) = delete;
  SimProcess &operator=(const SimProcess &) = delete;

  // Before start(): a variable in the board's environment (e.g. XDG_RUNTIME_DIR).
  void setEnvironment(const QString &name, const QString &value);
  // Before start(): keep what the board writes on stderr (errors()) instead of passing it on.
  void keepErrors() { keepErrors_ = true; }
  // Before start(): count the lines only (lineCount()), keep none, so that a long run of the
  // board does not grow the process that measures.
  void countLinesOnly() { keepLines_ = false; }

  // Starts the board and waits for its device path. False if it did not come up; a board that
  // refused to start has exited then (waitForExit, exitCode, errors tell how).
  bool start() { return launch() && waitForDevice(); }
  // The two halves of start(), for boards that must start at the same moment: launch() returns
  // once the process is there, waitForDevice() once it has said its device path (or has ended).
  bool launch();
  bool waitForDevice(int timeoutMs = 5000);
  // Ends the board if it still runs (SIGTERM, SIGKILL after 3 s) and waits for it.
  void stop();
  // Waits until the board has exited by itself and everything it printed has been read.
  bool waitForExit(int timeoutMs = 3000);
  bool running();
  // The board's exit status once it has exited normally, else -1.
  int exitCode() const { return exitCode_; }
  pid_t pid() const { return pid_; }
  QString device() const { return device_; }

  // Every line the board printed after its device path, oldest first.
  QStringList lines() const;
  QList<Line> stampedLines() const;
  qsizetype lineCount() const;
  // The commands the board has received so far ("RX <command>" lines), without their CR.
  QStringList commands() const;
  // What the board wrote on stderr so far (with keepErrors()).
  QByteArray errors() const;

  // These wait handling events, so a panel in this process goes on polling meanwhile.
  // Until the board has received `count` commands in all.
  bool waitForCommands(int count, int timeoutMs = 3000);
  // For the next line, after those this returned before, that starts with `prefix`; empty if
  // none came in time.
  QString waitForLine(const QString &prefix, int timeoutMs = 2000);

private:
  template <typename Ready> bool waitUntil(Ready ready, int timeoutMs);
  void read();
  void take(QByteArray &pending);
  bool reap(bool block);
  void finishReading();
  QStringList commandsLocked() const;

  QStringList options_;
  QList<QByteArray> environment_;
  bool keepErrors_ = false;
  bool keepLines_ = true;
  pid_t pid_ = -1;
  bool exited_ = false;
  int exitCode_ = -1;
  int output_ = -1;
  int errorOutput_ = -1;
  std::thread reader_;

  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  bool outputEnded_ = false;
  bool deviceSeen_ = false;
  QString device_;
  QList<Line> lines_;
  qsizetype lineCount_ = 0;
  qsizetype nextLine_ = 0;  // waitForLine's place in lines_
  QByteArray errors_;
};

// The path of the boardpanel-sim binary: BOARDPANEL_SIM in the environment (set by ctest),
// else the one this build made.
QString boardpanelSimPath();

// The path of the boardpanel binary (BOARDPANEL in the environment, set by ctest), else the one on PATH.
QString boardpanelPath();
