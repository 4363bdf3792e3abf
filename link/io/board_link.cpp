#include "link/io/board_link.h"

#include <QDeadlineTimer>

#include <algorithm>

#include "link/protocol/codepage.h"
#include "link/protocol/protocol.h"
#include "link/io/line.h"
#include "link/io/line_settings.h"
#include "link/io/timing.h"

struct BoardLink::Collected {
  QByteArray bytes;        // at most LongestReply bytes before the CR
  qsizetype dropped = 0;   // bytes before the CR beyond that
  bool complete = false;   // a CR has arrived
};

namespace {

// How long `bytes` take on the line.
std::chrono::nanoseconds lineTime(qsizetype bytes) {
  return std::chrono::nanoseconds(std::chrono::seconds(line::BitsPerByte)) * bytes / line::BaudRate;
}

} // namespace

BoardLink::BoardLink(Line &line, QObject *parent) : QObject(parent) { use(line); }

void BoardLink::use(Line &line) {
  disconnect(arrived_);
  disconnect(lost_);
  line_ = &line;
  arrived_ = connect(line_, &Line::dataArrived, this, &BoardLink::onDataArrived);
  lost_ = connect(line_, &Line::lost, &wait_, &EventWait::wake);
}

void BoardLink::cancel() {
  cancelled_ = true;
  wait_.wake();
}

// Takes what has arrived. A board that streams without a CR cannot grow the reply past
// LongestReply; bytes beyond it are dropped and counted, and the CR still ends the reply.
bool BoardLink::collect(Collected &reply) {
  while (line_->inBufferCount() > 0) {
    const QByteArray chunk = line_->input(line::ReceiveBufferSize);
    if (chunk.isEmpty())
      break;
    const qsizetype cr = chunk.indexOf('\r');
    const qsizetype before = cr < 0 ? chunk.size() : cr;
    const qsizetype room = std::max<qsizetype>(line::LongestReply - reply.bytes.size(), 0);
    const qsizetype kept = std::min(before, room);
    reply.bytes.append(chunk.first(kept));
    reply.dropped += before - kept;
    if (cr >= 0) {
      // The CR, and the bytes after it in the same read, stay; later reads are not taken.
      reply.bytes.append(chunk.sliced(cr));
      reply.complete = true;
      return true;
    }
  }
  return reply.complete;
}

// Bytes arrive while the wait sleeps: they are taken at once, and only the CR ends the wait.
// A reply still without its CR is longer or slower than expected: from here on every byte counts.
void BoardLink::onDataArrived() {
  if (!collecting_)
    return;  // outside a transaction: the next one discards it
  if (collect(*collecting_))
    wait_.wake();
  else
    line_->releaseHold();
}

// The stages of the wait for a reply of `replyBytes` to a command of `commandBytes`. Until shortly
// before the reply could have crossed the line, the port is not even watched (while replies are
// seen to trickle in; a board that sends each reply in one piece gains nothing from it, so it is
// only tried again now and then); then it is watched but held quiet until the whole expected
// reply is there, so its CR is taken the moment it arrives; once the expected reply could be
// complete, whatever has come is taken.
const std::vector<BoardLink::Stage> &BoardLink::stagesFor(qsizetype commandBytes, int replyBytes) {
  const std::chrono::nanoseconds complete = lineTime(commandBytes + replyBytes);
  std::vector<Stage> &stages = stages_;
  stages.clear();
  const bool worthIt = complete - timing::ReadResumeLead >= timing::ShortestUnwatched;
  if (worthIt && (repliesTrickle_ || ++sinceTrickleCheck_ >= TrickleCheckEvery)) {
    line_->pauseReading();
    stages.push_back({QDeadlineTimer(complete - timing::ReadResumeLead, Qt::PreciseTimer), &BoardLink::watchAgain});
  }
  line_->holdUntil(replyBytes);
  stages.push_back({QDeadlineTimer(complete + timing::ReplyHoldSlack, Qt::PreciseTimer), &BoardLink::takeWhatHasCome});
  return stages;
}

void BoardLink::watchAgain() {
  repliesTrickle_ = line_->waitingInDriver() > 0;  // part of the reply came while unwatched
  sinceTrickleCheck_ = 0;
  line_->resumeReading();
}

void BoardLink::takeWhatHasCome() { line_->releaseHold(); }

// Sleeps until the reply's CR has come, `deadline` passes, the line is lost or the wait is
// cancelled, moving through the stages as their moments pass.
void BoardLink::await(Collected &reply, const std::vector<Stage> &stages, QDeadlineTimer deadline) {
  std::size_t stage = 0;
  while (!reply.complete && !cancelled_ && line_->isOpen()) {
    const bool staged = stage < stages.size();
    const EventWait::Outcome outcome = wait_.until(staged ? std::min(stages[stage].end, deadline) : deadline);
    // Called from a handler inside this very wait, or on a thread without an event loop: no later
    // wait could sleep either, so give up rather than spin.
    if (outcome == EventWait::Outcome::Interrupted)
      cancelled_ = true;
    if (outcome == EventWait::Outcome::DeadlinePassed && staged && !deadline.hasExpired()) {
      (this->*stages[stage].then)();
      ++stage;
      continue;
    }
    if (outcome != EventWait::Outcome::Woken) {
      line_->resumeReading();
      collect(reply);
      break;
    }
  }
  line_->resumeReading();
}

QString BoardLink::SendCommand(const QString &command) {
  if (!line_->isOpen())
    return {};
  const QByteArray &bytes = encoded(command);
  emit commandSent(command, bytes);

  Collected reply;
  line_->discardPending();
  const std::vector<Stage> &stages = stagesFor(bytes.size(), protocol::expectedReplyLength(command));
  if (!line_->output(bytes)) {
    line_->resumeReading();
    return {};
  }
  const QDeadlineTimer deadline(timing::ReplyTimeout, Qt::PreciseTimer);

  collecting_ = &reply;
  collect(reply);
  await(reply, stages, deadline);
  collecting_ = nullptr;
  if (!line_->isOpen())
    return {};

  const QString text = reply.complete ? codepage::decode(reply.bytes) : protocol::NoReply;
  if (reply.complete && reply.dropped > 0)
    emit replyCut(reply.dropped);
  emit replyReceived(text, reply.bytes);
  return text;
}

const QByteArray &BoardLink::encoded(const QString &command) {
  if (lastBytes_.isEmpty() || command != lastCommand_) {
    lastCommand_ = command;
    lastBytes_ = protocol::encodeCommand(command);
  }
  return lastBytes_;
}

void BoardLink::pause(std::chrono::milliseconds interval) {
  const QDeadlineTimer deadline(interval, Qt::PreciseTimer);
  while (!cancelled_ && line_->isOpen() && !deadline.hasExpired()) {
    if (wait_.until(deadline) == EventWait::Outcome::Interrupted)
      cancelled_ = true;
  }
}
