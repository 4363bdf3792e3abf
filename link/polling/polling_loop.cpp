#include "link/polling/polling_loop.h"

#include <utility>

#include "link/io/timing.h"
#include "link/ports/port_name.h"
#include "link/protocol/protocol.h"

PollingLoop::PollingLoop(Module1 &state, QObject *parent)
    : QObject(parent), state_(state), line_(lineFor(portname::Resolved())), link_(*line_) {
  connect(&link_, &BoardLink::commandSent, this, &PollingLoop::commandSent);
  connect(&link_, &BoardLink::replyCut, this, &PollingLoop::replyCut);
  connect(&link_, &BoardLink::replyReceived, this, &PollingLoop::replyReceived);
  connect(line_.get(), &Line::lost, this, &PollingLoop::lineLost);
}

void PollingLoop::start(const QString &portText) {
  if (polling_)
    return;
  polling_ = true;
  emit pollingStarted();
  state_.Running = true;
  state_.ClockEdited = false;

  if (line_->isOpen() || openPort(portText))
    runCycles();

  line_->close();
  state_.Running = false;
  polling_ = false;
  emit pollingStopped();
}

void PollingLoop::stop() {
  state_.Running = false;
  line_->abortOpen();
}

void PollingLoop::cancel() {
  stop();
  link_.cancel();
}

bool PollingLoop::openPort(const QString &portText) {
  const portname::Resolved port = portname::resolve(portText);
  if (!port.error.isEmpty()) {
    emit problem(port.error);
    return false;
  }
  if (chooseLine(line_, port)) {
    link_.use(*line_);
    connect(line_.get(), &Line::lost, this, &PollingLoop::lineLost);
  }
  if (!line_->open(port)) {
    QString reason = line_->errorString();
    if (!port.note.isEmpty())
      //: In the RX box: why the port did not open, then a note on how its name was read
      //: (a link directory that was ignored, and why). Two sentences in Japanese.
      reason = tr("%1; %2").arg(reason, port.note);
    emit problem(port.device == portText ? reason : QStringLiteral("%1 (%2)").arg(portText, reason));
    return false;
  }
  return true;
}

void PollingLoop::runCycles() {
  while (state_.Running && line_->isOpen() && !link_.cancelled()) {
    PollStatus();
    sendPendingCommand();
    link_.pause(timing::PacingInterval);
  }
  if (!line_->isOpen() && !line_->errorString().isEmpty())
    emit problem(line_->errorString());
}

void PollingLoop::PollStatus() {
  state_.LastReply = link_.SendCommand(protocol::statusRequest());
  if (const std::optional<StatusReading> &reading = decode(state_.LastReply))
    emit statusDecoded(*reading);
}

const std::optional<StatusReading> &PollingLoop::decode(const QString &reply) {
  if (reply != decodedReply_ || reply.isEmpty()) {
    decoded_ = decodeStatus(reply);
    decodedReply_ = reply;
  }
  return decoded_;
}

void PollingLoop::sendPendingCommand() {
  if (state_.PendingCommand.isEmpty() || !line_->isOpen())
    return;
  // Taken out of the slot before the wait, so a command composed during the wait is kept
  // for the next cycle instead of being wiped when this one returns.
  const QString command = std::exchange(state_.PendingCommand, QString());
  state_.LastReply = link_.SendCommand(command);
  state_.ClockEdited = false;
}
