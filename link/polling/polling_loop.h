#pragma once
// Start, Stop and the polling cycle. The loop runs inside Start's click handler; everything
// else the user does runs nested in its waits and only changes the shared state. It knows no
// widgets: the window hands it the chooser's text and shows what it reports.

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "link/io/board_link.h"
#include "link/io/line.h"
#include "panel/core/module1.h"
#include "panel/core/status_decoder.h"

class PollingLoop : public QObject {
  Q_OBJECT

public:
  explicit PollingLoop(Module1 &state, QObject *parent = nullptr);

  // Click of Start: opens the port `portText` names and polls until Stop; returns when idle
  // again, the port closed.
  void start(const QString &portText);
  // Click of Stop: the cycle under way runs to its end, then the loop stops.
  void stop();
  // The window is closing: end the wait under way at once and stop after it.
  void cancel();

  bool polling() const { return polling_; }
  bool portOpen() const { return line_->isOpen(); }

signals:
  // Start has been taken: the loop runs until pollingStopped, which comes after the port has
  // been closed again.
  void pollingStarted();
  void pollingStopped();
  // Why the port could not be opened, or why it was lost; meant for the RX box.
  void problem(const QString &text);
  // The line was lost while open (a pulled cable), once per loss.
  void lineLost();
  // A status reply was decoded: the one place every reading passes. Those who show it are
  // connected first, so the panel shows a reading before anything else sees it.
  void statusDecoded(const StatusReading &reading);
  // The command, CR included, as it goes out, and the reply each transaction returns, each with
  // its bytes on the wire (BoardLink::commandSent, BoardLink::replyReceived).
  void commandSent(const QString &command, const QByteArray &bytes);
  void replyReceived(const QString &reply, const QByteArray &bytes);
  // Just before replyReceived, when the reply's line was cut (BoardLink::replyCut).
  void replyCut(qsizetype droppedBytes);

private:
  bool openPort(const QString &portText);
  void runCycles();
  void PollStatus();
  void sendPendingCommand();
  const std::optional<StatusReading> &decode(const QString &reply);

  Module1 &state_;
  std::unique_ptr<Line> line_;  // the kind of line the last port chosen needed
  BoardLink link_;
  bool polling_ = false;
  // The last status reply and its reading: at rest the board repeats its reply for the whole
  // second between two clock ticks, and it need not be read again.
  QString decodedReply_;
  std::optional<StatusReading> decoded_;
};
