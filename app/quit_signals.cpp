#include "app/quit_signals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace {

constexpr int Handled[] = {SIGTERM, SIGINT, SIGHUP};

int pipeEnds[2] = {-1, -1};  // read, write
struct sigaction previous[std::size(Handled)];

extern "C" void onQuitSignal(int signalNumber) {
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(signalNumber);
  [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);  // a full pipe has one already
  errno = savedErrno;
}

} // namespace

QuitSignals::QuitSignals(QObject *parent) : QObject(parent) {
  Q_ASSERT(pipeEnds[0] < 0);
  if (::pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0) {
    qWarning("no pipe for the quit signals: %s", strerror(errno));
    return;
  }
  notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::readPending);

  struct sigaction action {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // the rest of the program never sees EINTR from them
  for (std::size_t i = 0; i < std::size(Handled); ++i)
    sigaction(Handled[i], &action, &previous[i]);
}

QuitSignals::~QuitSignals() {
  if (!notifier_)
    return;
  for (std::size_t i = 0; i < std::size(Handled); ++i)
    sigaction(Handled[i], &previous[i], nullptr);
  delete notifier_;
  for (int &end : pipeEnds) {
    ::close(end);
    end = -1;
  }
}

void QuitSignals::readPending() {
  unsigned char byte = 0;
  while (::read(pipeEnds[0], &byte, 1) == 1)
    emit received(byte);
}

#else

QuitSignals::QuitSignals(QObject *parent) : QObject(parent) {}
QuitSignals::~QuitSignals() = default;
void QuitSignals::readPending() {}

#endif
