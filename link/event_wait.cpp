/*
 * Runs the thread's event dispatcher in rounds until a handler calls wake() or the single-shot
 * timer fires; both only set a flag, which until() checks between rounds.
 */
#include "link/event_wait.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <algorithm>
#include <limits>

EventWait::EventWait(QObject *parent) : QObject(parent) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { passed_ = true; });
}

EventWait::Outcome EventWait::until(QDeadlineTimer deadline) {
  QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
  if (waiting_ || !dispatcher)
    return Outcome::Interrupted;
  const qint64 remaining = deadline.remainingTime();
  if (remaining == 0)
    return Outcome::DeadlinePassed;
  waiting_ = true;
  woken_ = false;
  passed_ = false;
  // A deadline that never expires reports -1 remaining: no timer starts, and only wake() ends the
  // wait.
  if (remaining > 0)
    timer_.start(static_cast<int>(std::min<qint64>(remaining, std::numeric_limits<int>::max())));
  // Each round sleeps until at least one event has been handled.
  while (!woken_ && !passed_)
    dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
  timer_.stop();
  waiting_ = false;
  // When both flags were set in one round, the wake wins.
  return woken_ ? Outcome::Woken : Outcome::DeadlinePassed;
}

void EventWait::wake() {
  if (waiting_)
    woken_ = true;
}
