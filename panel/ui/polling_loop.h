#pragma once
// Start, Stop and the polling cycle. The loop runs inside Start's click handler; everything
// else the user does runs nested in its waits and only changes the shared state.

#include <QObject>

#include "link/io/serial_line.h"
#include "link/io/board_link.h"
#include "panel/ui/form1_controls.h"
#include "panel/core/module1.h"
#include "panel/core/status_decoder.h"
#include "panel/ui/status_display.h"

class PollingLoop : public QObject {
  Q_OBJECT

public:
  PollingLoop(Module1 &state, const Form1Controls &form, QObject *parent = nullptr);

  // Click of Start: opens the chosen port and polls until Stop; returns when idle again.
  void start();
  // Click of Stop: the cycle under way runs to its end, then the loop stops.
  void stop();
  // The window is closing: end the wait under way at once and stop after it.
  void cancel();

  bool polling() const { return polling_; }
  SerialLine &line() { return line_; }
  // Reports each command sent and each reply received (the window shows them in TX and RX).
  const BoardLink &link() const { return link_; }

signals:
  // A status reply was decoded and shown: the one place every reading passes.
  void statusDecoded(const StatusReading &reading);
  // The chosen port is open and the cycles run; stopped() follows when they end.
  void started();
  void stopped();

private:
  bool openChosenPort();
  void runCycles();
  void PollStatus();
  void sendPendingCommand();
  void showProblem(const QString &text);

  Module1 &state_;
  const Form1Controls &form_;
  SerialLine line_;
  BoardLink link_;
  StatusDisplay display_{state_, form_};
  bool polling_ = false;
};
