#include "link/transaction.h"

#include <QDeadlineTimer>

#include "link/codepage.h"
#include "link/protocol.h"
#include "link/serial_line.h"
#include "link/line_settings.h"
#include "link/timing.h"

struct BoardLink::Collected {
  QByteArray bytes;        // at most the receive buffer's size
  bool complete = false;   // a CR has arrived
};

BoardLink::BoardLink(SerialLine &line, QObject *parent) : QObject(parent), line_(line) {
  connect(&line_, &SerialLine::dataArrived, &wait_, &EventWait::wake);
  connect(&line_, &SerialLine::lost, &wait_, &EventWait::wake);
}

void BoardLink::cancel() {
  cancelled_ = true;
  wait_.wake();
}

// Takes what has arrived. A board that streams without a CR cannot grow the reply past the
// receive buffer; bytes beyond it are dropped, but a CR among them still ends the reply.
bool BoardLink::collect(Collected &reply) {
  while (line_.inBufferCount() > 0) {
    const QByteArray chunk = line_.input(line::ReceiveBufferSize);
    if (chunk.isEmpty())
      break;
    const qsizetype room = line::ReceiveBufferSize - reply.bytes.size();
    reply.bytes.append(chunk.left(std::max<qsizetype>(room, 0)));
    if (chunk.contains('\r')) {
      reply.complete = true;
      // Bytes after the CR in the same read stay; later reads are not taken.
      return true;
    }
  }
  return reply.complete;
}

QString BoardLink::SendCommand(const QString &command) {
  if (!line_.isOpen())
    return {};
  emit commandSent(command);

  Collected reply;
  line_.discardOutput();
  line_.discardInput();
  if (!line_.output(protocol::encodeCommand(command)))
    return {};
  const QDeadlineTimer deadline(timing::ReplyTimeout, Qt::PreciseTimer);

  while (!collect(reply) && !cancelled_ && line_.isOpen()) {
    const EventWait::Outcome outcome = wait_.until(deadline);
    if (outcome == EventWait::Outcome::Interrupted)
      cancelled_ = true;  // the application is quitting: no later wait could sleep either
    if (outcome != EventWait::Outcome::Woken) {
      collect(reply);
      break;
    }
  }
  if (!line_.isOpen())
    return {};

  const QString text = reply.complete ? codepage::decode(reply.bytes) : protocol::NoReply;
  emit replyReceived(text);
  return text;
}

void BoardLink::pause(std::chrono::milliseconds interval) {
  const QDeadlineTimer deadline(interval, Qt::PreciseTimer);
  while (!cancelled_ && line_.isOpen() && !deadline.hasExpired()) {
    if (wait_.until(deadline) == EventWait::Outcome::Interrupted)
      cancelled_ = true;
  }
}
