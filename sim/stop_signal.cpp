/*
 * Turns stop signals into a flag and provides waits that they can interrupt. install() must run
 * before the waits, because it fills waitMask and blocks the signals everywhere else. A signal
 * that arrives during other work stays pending until a wait lets it through; the handler then sets
 * the flag, which requested() reports from then on.
 */
#include "sim/stop_signal.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <pthread.h>

namespace sim::stop {

namespace {

// This type can be written in a signal handler and read outside it without a torn value.
volatile std::sig_atomic_t stopRequested = 0;
sigset_t stopSignals;
sigset_t waitMask;  // the mask in force while waiting: the stop signals let through

constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};

void onSignal(int) { stopRequested = 1; }

timespec toTimespec(std::chrono::steady_clock::time_point t) {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  return {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

} // namespace

void install() {
  sigemptyset(&stopSignals);
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: waits return with EINTR
  for (int s : Signals) {
    sigaddset(&stopSignals, s);
    sigaction(s, &action, nullptr);
  }
  std::signal(SIGPIPE, SIG_IGN);  // a closed stdout must not end the board without clean-up
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &stopSignals, &previous);
  waitMask = previous;
  for (int s : Signals)
    sigdelset(&waitMask, s);
}

bool requested() { return stopRequested != 0; }

int poll(pollfd *fds, nfds_t count, int timeoutMs) {
  // A signal handled in an earlier wait is no longer pending and would not wake ppoll(), so the
  // flag is tested first and reported as an interruption.
  if (requested()) {
    errno = EINTR;
    return -1;
  }
  timespec timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
  // ppoll() switches to waitMask and starts waiting in one atomic step. 1500 ms becomes 1 s and
  // 500000000 ns; a negative timeout becomes null, a wait without limit.
  return ppoll(fds, count, timeoutMs < 0 ? nullptr : &timeout, &waitMask);
}

bool sleepUntil(std::chrono::steady_clock::time_point deadline) {
  const timespec until = toTimespec(deadline);
  sigset_t blocked;
  pthread_sigmask(SIG_SETMASK, &waitMask, &blocked);
  // The deadline is absolute, so resuming after an unrelated signal does not lengthen the sleep.
  while (!requested() && clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
  pthread_sigmask(SIG_SETMASK, &blocked, nullptr);
  return !requested();
}

} // namespace sim::stop
