#pragma once
// One command out, one reply line back: the only place where bytes cross the serial line.

#include <QObject>
#include <QString>
#include <chrono>

#include "link/event_wait.h"

class SerialLine;

class BoardLink : public QObject {
  Q_OBJECT

public:
  explicit BoardLink(SerialLine &line, QObject *parent = nullptr);

  // Sends `command` (ending in CR) as exactly one line (protocol::encodeCommand) and returns
  // the reply line, CR included, with anything that came after the CR in the same read. A reply without a CR in time becomes the
  // question-mark text. Empty when the port is not open (nothing sent, nothing reported), or
  // when the line was lost while sending or waiting (SerialLine::errorString() says why).
  // Window events keep being handled while it waits.
  QString SendCommand(const QString &command);

  // Ends the wait under way at once and every later one: the window is closing.
  void cancel();
  bool cancelled() const { return cancelled_; }

  // Sleeps for `interval`, handling window events, unless cancelled or the port is lost.
  void pause(std::chrono::milliseconds interval);

signals:
  // The command, CR included, as it goes out; the port was open.
  void commandSent(const QString &command);
  // The reply SendCommand returns: the board's line, or the question-mark text.
  void replyReceived(const QString &reply);

private:
  struct Collected;
  bool collect(Collected &reply);

  SerialLine &line_;
  EventWait wait_;
  bool cancelled_ = false;
};
