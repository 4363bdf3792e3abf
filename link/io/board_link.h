#pragma once
// One command out, one reply line back: the only place where bytes cross the serial line.

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <chrono>
#include <vector>

#include "link/io/event_wait.h"

class Line;

class BoardLink : public QObject {
  Q_OBJECT

public:
  explicit BoardLink(Line &line, QObject *parent = nullptr);
  // From now on the link talks to `line` (the polling loop's line for the port chosen last).
  void use(Line &line);

  // Sends `command` (ending in CR) as exactly one line (protocol::encodeCommand) and returns
  // the reply line, CR included, with anything that came after the CR in the same read. The
  // reply is collected as it arrives, however long, and the wait ends when its CR is there; of a
  // line longer than line::LongestReply only that many bytes are kept (see replyCut). Until the expected
  // reply could have crossed the line at its speed, the line is kept quiet, so a reply that
  // trickles in wakes the thread about once. A reply without a CR in time becomes the
  // question-mark text. Empty when the port is not open (nothing sent, nothing reported), or
  // when the line was lost while sending or waiting (Line::errorString() says why).
  // Window events keep being handled while it waits.
  QString SendCommand(const QString &command);

  // Ends the wait under way at once and every later one: the window is closing.
  void cancel();
  bool cancelled() const { return cancelled_; }

  // Sleeps for `interval`, handling window events, unless cancelled or the port is lost.
  void pause(std::chrono::milliseconds interval);

signals:
  // The command, CR included, as it goes out, and its bytes on the wire; the port was open.
  void commandSent(const QString &command, const QByteArray &bytes);
  // The reply SendCommand returns (the board's line, or the question-mark text), and the bytes
  // that came off the wire for it (those of a reply cut short, for the question-mark text).
  void replyReceived(const QString &reply, const QByteArray &bytes);
  // Just before replyReceived, when the reply's line was longer than line::LongestReply:
  // `droppedBytes` before its CR are not in the reply.
  void replyCut(qsizetype droppedBytes);

private:
  struct Collected;
  bool collect(Collected &reply);
  void onDataArrived();
  struct Stage {
    QDeadlineTimer end;
    void (BoardLink::*then)();
  };
  void watchAgain();
  void takeWhatHasCome();
  const std::vector<Stage> &stagesFor(qsizetype commandBytes, int replyBytes);
  const QByteArray &encoded(const QString &command);
  void await(Collected &reply, const std::vector<Stage> &stages, QDeadlineTimer deadline);

  Line *line_ = nullptr;
  QMetaObject::Connection arrived_;
  QMetaObject::Connection lost_;
  EventWait wait_;
  std::vector<Stage> stages_;  // the transaction's, kept to be filled again by the next one
  Collected *collecting_ = nullptr;  // the reply under way; filled as bytes arrive
  // Whether replies came in pieces the last time that was looked at, and how many replies ago.
  static constexpr int TrickleCheckEvery = 16;
  bool repliesTrickle_ = true;
  int sinceTrickleCheck_ = 0;
  bool cancelled_ = false;
  // The last command's bytes: the loop sends the same status request every cycle.
  QString lastCommand_;
  QByteArray lastBytes_;
};
