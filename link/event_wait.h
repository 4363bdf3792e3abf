#pragma once
// Sleeping on the window's thread while the window stays alive: a local event loop that
// handles every event as it comes (user input included) and returns when woken or when its
// deadline passes. Nothing spins; the thread sleeps between events.

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

class EventWait : public QObject {
  Q_OBJECT

public:
  explicit EventWait(QObject *parent = nullptr);

  enum class Outcome { Woken, DeadlinePassed, Interrupted };

  // Returns when wake() is called, when `deadline` passes (at once if it already has), or
  // Interrupted when the application is quitting and no wait can run.
  Outcome until(QDeadlineTimer deadline);

  // Ends the current wait, if any. Safe to call from any handler run inside it.
  void wake();

private:
  QEventLoop loop_;
  QTimer timer_;
  bool woken_ = false;
};
