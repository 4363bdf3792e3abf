/*
 * Starts the board with fork and execve and lets a reader thread collect its stdout and, on
 * request, its stderr. The first stdout line becomes the device path; later ones are counted and,
 * by default, kept. mutex_ guards what the thread fills in, while pid_, exited_ and exitCode_ are
 * used by the calling side only. Waiters sleep on arrived_, which is signalled after each piece of
 * stdout and when reading ends. At the end the child is reaped, then the thread joined, then the
 * pipes closed.
 */
#include "tests/support/sim_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr int StopTimeoutMs = 3000;

QString latin(const char *text) { return QString::fromLatin1(text); }

// argv and envp for execve, built before fork: the child may only make async-signal-safe calls.
std::vector<char *> pointersTo(QList<QByteArray> &words) {
  // The pointers lead into the byte arrays, so `words` must stay alive and unchanged until execve
  // has run. The null pointer at the end is how execve finds the end of the list.
  std::vector<char *> pointers;
  for (QByteArray &word : words)
    pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

} // namespace

QString boardpanelSimPath() {
  const QString path = qEnvironmentVariable("BOARDPANEL_SIM");
  return path.isEmpty() ? latin(BOARDPANEL_SIM_PATH) : path;
}

QString boardpanelPath() {
  const QString path = qEnvironmentVariable("BOARDPANEL");
  return path.isEmpty() ? QStringLiteral("boardpanel") : path;
}

SimProcess::SimProcess(QStringList options) : options_(std::move(options)) {}

SimProcess::~SimProcess() { stop(); }

void SimProcess::setEnvironment(const QString &name, const QString &value) {
  environment_ << QFile::encodeName(name + QLatin1Char('=') + value);
}

bool SimProcess::launch() {
  // execve does not search PATH, so a bare name is resolved here. If nothing is found the path is
  // empty, execve fails and the child exits with 127.
  QString program = boardpanelSimPath();
  if (!program.contains(QLatin1Char('/')))
    program = QStandardPaths::findExecutable(program);
  QList<QByteArray> arguments{QFile::encodeName(program)};
  for (const QString &option : options_)
    arguments << option.toLocal8Bit();
  QList<QByteArray> variables;
  for (char **variable = environ; *variable; ++variable) {
    const QByteArray entry(*variable);
    // The name keeps its "=", so that setting HOME replaces "HOME=..." but leaves "HOMEPAGE=..."
    // alone.
    const QByteArray name = entry.left(entry.indexOf('=') + 1);
    if (std::none_of(environment_.begin(), environment_.end(), [&](const QByteArray &set) { return set.startsWith(name); }))
      variables << entry;
  }
  variables << environment_;
  std::vector<char *> argv = pointersTo(arguments);
  std::vector<char *> envp = pointersTo(variables);

  // Close-on-exec keeps these ends out of other programs started meanwhile; a stray write end
  // would hold back the end of output. dup2 clears the flag on the child's stdout and stderr.
  int output[2];
  int errorOutput[2] = {-1, -1};
  if (::pipe2(output, O_CLOEXEC) != 0)
    return false;
  if (keepErrors_ && ::pipe2(errorOutput, O_CLOEXEC) != 0) {
    ::close(output[0]);
    ::close(output[1]);
    return false;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(output[1], STDOUT_FILENO);
    if (errorOutput[1] >= 0)
      ::dup2(errorOutput[1], STDERR_FILENO);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(output[1]);
  // The parent must give up its write ends too, or the reader thread would never see the output
  // end.
  if (errorOutput[1] >= 0)
    ::close(errorOutput[1]);
  output_ = output[0];
  errorOutput_ = errorOutput[0];
  if (pid_ < 0) {
    finishReading();
    return false;
  }
  reader_ = std::thread([this] { read(); });
  return true;
}

bool SimProcess::waitForDevice(int timeoutMs) {
  std::unique_lock lock(mutex_);
  // The end of output wakes this as well, so a board that refuses to start does not cost the whole
  // timeout.
  arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return deviceSeen_ || outputEnded_; });
  return !device_.isEmpty();
}

void SimProcess::read() {
  QByteArray output, errorOutput;
  // poll() ignores a negative descriptor, which is how stderr is left out when it is not kept.
  pollfd watched[2] = {{output_, POLLIN, 0}, {errorOutput_, POLLIN, 0}};
  while (watched[0].fd >= 0 || watched[1].fd >= 0) {
    if (::poll(watched, 2, -1) < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    for (pollfd &one : watched) {
      if (one.fd < 0 || one.revents == 0)
        continue;
      char buffer[65536];
      const ssize_t got = ::read(one.fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR)
        continue;
      if (got <= 0) {
        one.fd = -1;  // ended; poll() skips it from now on
        continue;
      }
      // Only this thread touches `output`, so an unfinished line can wait there without the lock
      // until its newline arrives.
      if (&one == &watched[0]) {
        output.append(buffer, got);
        take(output);
      } else {
        std::lock_guard lock(mutex_);
        errors_.append(buffer, got);
      }
    }
  }
  // Set under the lock, so a waiter cannot check the flag and then miss the wake-up.
  std::lock_guard lock(mutex_);
  outputEnded_ = true;
  arrived_.notify_all();
}

void SimProcess::take(QByteArray &pending) {
  // Taken before the lock, so that waiting for it does not shift the stamp. All lines completed by
  // one read share it.
  const Clock::time_point at = Clock::now();
  std::lock_guard lock(mutex_);
  qsizetype end;
  while ((end = pending.indexOf('\n')) >= 0) {
    const QString text = QString::fromUtf8(pending.left(end));
    pending.remove(0, end + 1);
    if (!deviceSeen_) {
      deviceSeen_ = true;
      device_ = text.trimmed();
    } else {
      ++lineCount_;
      // With countLinesOnly() lines_ stays empty, so commands(), lines() and waitForLine() have
      // nothing to find.
      if (keepLines_)
        lines_.append({at, text});
    }
  }
  arrived_.notify_all();
}

bool SimProcess::reap(bool block) {
  // A child can be reaped only once; after that its pid may belong to another process, so exited_
  // stops further calls.
  if (pid_ <= 0 || exited_)
    return exited_;
  int status = 0;
  if (::waitpid(pid_, &status, block ? 0 : WNOHANG) != pid_)
    return false;
  exited_ = true;
  // A board ended by a signal gives -1, the same value as one that has not exited yet.
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return true;
}

// Join before closing: the thread still reads from these descriptors. The join lasts until both
// pipes have ended.
void SimProcess::finishReading() {
  if (reader_.joinable())
    reader_.join();
  for (int *fd : {&output_, &errorOutput_}) {
    if (*fd >= 0)
      ::close(*fd);
    *fd = -1;
  }
}

bool SimProcess::waitForExit(int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!reap(false)) {
    if (pid_ <= 0 || deadline.hasExpired())
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // After the join everything the board printed is in lines_ and errors_.
  finishReading();
  return true;
}

bool SimProcess::running() { return pid_ > 0 && !reap(false); }

void SimProcess::stop() {
  if (pid_ > 0 && !reap(false)) {
    ::kill(pid_, SIGTERM);
    if (!waitForExit(StopTimeoutMs)) {
      ::kill(pid_, SIGKILL);
      reap(true);
    }
  }
  // Needed even if running() has already reaped the board: destroying a thread that is still
  // joinable ends the program.
  finishReading();
}

QStringList SimProcess::lines() const {
  std::lock_guard lock(mutex_);
  QStringList texts;
  for (const Line &line : lines_)
    texts << line.text;
  return texts;
}

QList<SimProcess::Line> SimProcess::stampedLines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

qsizetype SimProcess::lineCount() const {
  std::lock_guard lock(mutex_);
  return lineCount_;
}

QStringList SimProcess::commands() const {
  std::lock_guard lock(mutex_);
  return commandsLocked();
}

// For callers that hold mutex_ already, such as the condition in waitForCommands(); locking it
// twice in one thread would hang. "RX ABC" gives "ABC".
QStringList SimProcess::commandsLocked() const {
  QStringList received;
  for (const Line &line : lines_)
    if (line.text.startsWith(QLatin1String("RX ")))
      received << line.text.mid(3);
  return received;
}

QByteArray SimProcess::errors() const {
  std::lock_guard lock(mutex_);
  return errors_;
}

// Events are handled without the lock, and `ready` is called with it. `ready` comes before the
// deadline, so even a timeout of 0 looks once. Sleeps last 10 ms at most, so that events are
// handled again soon even if the board prints nothing.
template <typename Ready> bool SimProcess::waitUntil(Ready ready, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
  for (;;) {
    if (QCoreApplication::instance())
      QCoreApplication::processEvents();
    std::unique_lock lock(mutex_);
    if (ready())
      return true;
    if (deadline.hasExpired())
      return false;
    const qint64 slice = std::clamp<qint64>(deadline.remainingTime(), 1, 10);
    arrived_.wait_for(lock, std::chrono::milliseconds(slice));
  }
}

bool SimProcess::waitForCommands(int count, int timeoutMs) {
  return waitUntil([&] { return commandsLocked().size() >= count; }, timeoutMs);
}

QString SimProcess::waitForLine(const QString &prefix, int timeoutMs) {
  QString found;
  waitUntil([&] {
    // Lines that do not match are passed over for good: after A, B, C a wait for B leaves the
    // place at C, and a later wait for A needs a new A.
    while (nextLine_ < lines_.size()) {
      const QString &text = lines_.at(nextLine_++).text;
      if (text.startsWith(prefix)) {
        found = text;
        return true;
      }
    }
    return false;
  }, timeoutMs);
  return found;
}
