#pragma once
// Sleeping on the window's thread while the window stays alive. The wait runs the thread's
// event dispatcher round by round; each round sleeps until events come and handles them, user
// input included, and the wait returns after the round in which it was woken or its deadline
// passed. Nothing spins.
//
// Waking a wait and its deadline only set a flag the round returns to. A local QEventLoop
// would be quit instead, and quitting wakes the dispatcher once more: a wasted round at the
// start of the next wait, two per polling cycle.

#include <QBasicTimer>
#include <QDeadlineTimer>
#include <QObject>

class EventWait : public QObject {
  Q_OBJECT

public:
  explicit EventWait(QObject *parent = nullptr);

  enum class Outcome { Woken, DeadlinePassed, Interrupted };

  // Returns when wake() is called, when `deadline` passes (at once if it already has), or
  // Interrupted, at once, when called from a handler run inside this wait (a wait is never
  // nested in itself) or on a thread without an event dispatcher.
  Outcome until(QDeadlineTimer deadline);

  // Ends the current wait, if any, once the handler calling it returns. Safe to call from any
  // handler run inside it.
  void wake();

protected:
  void timerEvent(QTimerEvent *event) override;

private:
  QBasicTimer deadline_;
  bool waiting_ = false;
  bool woken_ = false;
  bool passed_ = false;
};
