#pragma once
// One command out, one reply line back: the only place where bytes cross the serial line.

#include <QObject>
#include <QString>
#include <functional>

#include "link/event_wait.h"

class SerialLine;

class BoardLink : public QObject {
  Q_OBJECT

public:
  // Where the last command and the last reply are shown (the TX and RX boxes).
  struct Monitor {
    std::function<void(const QString &)> showTx;
    std::function<void(const QString &)> showRx;
  };

  BoardLink(SerialLine &line, Monitor monitor, QObject *parent = nullptr);

  // Sends `command` (ending in CR) and returns the reply line, CR included, with anything
  // that came after the CR in the same read. A reply without a CR in time becomes the
  // question-mark text. Empty when the port is not open (nothing sent, nothing shown), or
  // when the port was lost during the wait (then SerialLine::lostReason() says why).
  // Window events keep being handled while it waits.
  QString SendCommand(const QString &command);

  // Ends the wait under way at once and every later one: the window is closing.
  void cancel();
  bool cancelled() const { return cancelled_; }

  // Sleeps for `interval`, handling window events, unless cancelled or the port is lost.
  void pause(std::chrono::milliseconds interval);

private:
  struct Collected;
  bool collect(Collected &reply);

  SerialLine &line_;
  Monitor monitor_;
  EventWait wait_;
  bool cancelled_ = false;
};
