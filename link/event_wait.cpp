#include "link/event_wait.h"

#include <algorithm>
#include <limits>

EventWait::EventWait(QObject *parent) : QObject(parent) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, &loop_, &QEventLoop::quit);
}

EventWait::Outcome EventWait::until(QDeadlineTimer deadline) {
  if (loop_.isRunning())
    return Outcome::Interrupted;  // never nest a wait in itself
  const qint64 remaining = deadline.remainingTime();
  if (remaining == 0)
    return Outcome::DeadlinePassed;
  woken_ = false;
  if (remaining > 0)
    timer_.start(static_cast<int>(std::min<qint64>(remaining, std::numeric_limits<int>::max())));
  loop_.exec();
  const bool timedOut = remaining > 0 && !timer_.isActive();
  timer_.stop();
  if (woken_)
    return Outcome::Woken;
  return timedOut ? Outcome::DeadlinePassed : Outcome::Interrupted;
}

void EventWait::wake() {
  if (!loop_.isRunning())
    return;
  woken_ = true;
  loop_.quit();
}
