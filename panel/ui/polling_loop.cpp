/*
 * Opens the port, then repeats one cycle until Running is cleared or the line closes: ask for the
 * status, send at most one waiting command, pause. Handlers that run nested in the waits steer it
 * through the shared state, by clearing Running or filling PendingCommand.
 */
#include "panel/ui/polling_loop.h"

#include "link/ports/port_name.h"
#include "link/protocol/protocol.h"
#include "link/io/timing.h"

PollingLoop::PollingLoop(Module1 &state, const Form1Controls &form, QObject *parent)
    : QObject(parent), state_(state), form_(form), link_(line_) {}

void PollingLoop::start() {
  // Running drops as soon as Stop is clicked, but polling_ holds until the loop has unwound, so a
  // call in between cannot nest a second loop.
  if (polling_)
    return;
  form_.Command2->setEnabled(false);
  state_.Running = true;
  state_.ClockEdited = false;
  polling_ = true;

  if (line_.isOpen() || openChosenPort()) {
    emit started();
    runCycles();
    emit stopped();
  }

  line_.close();
  state_.Running = false;
  polling_ = false;
  form_.Command2->setEnabled(true);
}

void PollingLoop::stop() { state_.Running = false; }

void PollingLoop::cancel() {
  state_.Running = false;
  link_.cancel();
}

bool PollingLoop::openChosenPort() {
  const QString chosen = form_.Combo1->currentText();
  const portname::Resolved port = portname::resolve(chosen);
  if (!port.error.isEmpty()) {
    showProblem(port.error);
    return false;
  }
  if (!line_.open(port.device)) {
    QString reason = line_.errorString();
    if (!port.note.isEmpty())
      reason = tr("%1; %2").arg(reason, port.note);
    showProblem(port.device == chosen ? reason : QStringLiteral("%1 (%2)").arg(chosen, reason));
    return false;
  }
  return true;
}

void PollingLoop::runCycles() {
  while (state_.Running && line_.isOpen() && !link_.cancelled()) {
    PollStatus();
    sendPendingCommand();
    link_.pause(timing::PacingInterval);
  }
  // After Stop the line is still open here, as start() closes it later, so only a line that closed
  // during a cycle is reported.
  if (!line_.isOpen())
    showProblem(line_.errorString());
}

void PollingLoop::PollStatus() {
  state_.LastReply = link_.SendCommand(protocol::statusRequest());
  if (const std::optional<StatusReading> reading = display_.show())
    emit statusDecoded(*reading);
}

void PollingLoop::sendPendingCommand() {
  // If the line closed during the status request, the command stays in its slot.
  if (state_.PendingCommand.isEmpty() || !line_.isOpen())
    return;
  // Taken out of the slot before the wait, so a command composed during the wait is kept
  // for the next cycle instead of being wiped when this one returns.
  const QString command = std::exchange(state_.PendingCommand, QString());
  state_.LastReply = link_.SendCommand(command);
  state_.ClockEdited = false;
}

void PollingLoop::showProblem(const QString &text) {
  if (!text.isEmpty())
    showText(form_.Text7, text);
}
