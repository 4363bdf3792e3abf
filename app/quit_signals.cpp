#include "app/quit_signals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Handled[] = {SIGTERM, SIGINT, SIGHUP};

int pipeEnds[2] = {-1, -1};  // read, write

extern "C" void onQuitSignal(int signalNumber) {
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(signalNumber);
  [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);  // a full pipe has one already
  errno = savedErrno;
}

} // namespace

void QuitSignals::installHandlers() {
  if (pipeEnds[0] >= 0)
    return;
  if (::pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0) {
    qWarning("no pipe for the quit signals: %s", strerror(errno));
    return;
  }
  struct sigaction action {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // the rest of the program never sees EINTR from them
  for (const int signalNumber : Handled) {
    struct sigaction before {};
    if (sigaction(signalNumber, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
      continue;
    sigaction(signalNumber, &action, nullptr);
  }
}

QuitSignals::QuitSignals(QObject *parent) : QObject(parent) {
  installHandlers();
  if (pipeEnds[0] < 0)
    return;
  notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::readPending);
}

// The handlers and the pipe stay: a signal while the panel shuts down has nothing left to end.
QuitSignals::~QuitSignals() = default;

void QuitSignals::readPending() {
  unsigned char byte = 0;
  while (::read(pipeEnds[0], &byte, 1) == 1)
    emit received(byte);
}

#else

void QuitSignals::installHandlers() {}
QuitSignals::QuitSignals(QObject *parent) : QObject(parent) {}
QuitSignals::~QuitSignals() = default;
void QuitSignals::readPending() {}

#endif
