/*
 * Sleeps by dispatching events in rounds, with the deadline delivered as a timer event to this
 * object.
 */
#include "link/io/event_wait.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimerEvent>
#include <algorithm>
#include <limits>

EventWait::EventWait(QObject *parent) : QObject(parent) {}

EventWait::Outcome EventWait::until(QDeadlineTimer deadline) {
  QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
  // A nested wait would clear the outer one's flags and restart its timer, so it is turned away
  // before touching either.
  if (waiting_ || !dispatcher)
    return Outcome::Interrupted;
  const qint64 remaining = deadline.remainingTime();
  if (remaining == 0)
    return Outcome::DeadlinePassed;
  waiting_ = true;
  woken_ = false;
  passed_ = false;
  if (remaining > 0)
    deadline_.start(static_cast<int>(std::min<qint64>(remaining, std::numeric_limits<int>::max())), Qt::PreciseTimer, this);
  // Each round sleeps until at least one event has been handled.
  while (!woken_ && !passed_)
    dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
  deadline_.stop();
  waiting_ = false;
  return woken_ ? Outcome::Woken : Outcome::DeadlinePassed;
}

void EventWait::wake() {
  // Ignored between waits, so an early wake does not cut the next wait short.
  if (waiting_)
    woken_ = true;
}

void EventWait::timerEvent(QTimerEvent *event) {
  if (event->timerId() != deadline_.timerId())
    return QObject::timerEvent(event);
  // A basic timer repeats until it is stopped.
  deadline_.stop();
  passed_ = true;
}
