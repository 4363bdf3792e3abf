#include "link/io/network_line.h"

#include <QDeadlineTimer>

#include <algorithm>

#include "link/io/line_settings.h"
#include "link/io/timing.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#endif

namespace {

// A peer that vanished without closing is noticed within about ten seconds: by keepalive
// probes while the line is quiet, by the user timeout while a command waits for its ACK.
constexpr int KeepAliveIdleSeconds = 5;
constexpr int KeepAliveIntervalSeconds = 2;
constexpr int KeepAliveProbes = 3;
constexpr int UnacknowledgedMs = 10000;
// What is kept of the server's first words for a message.
constexpr qsizetype LongestServerLine = 120;

QString settingName(telnet::Setting setting) {
  switch (setting) {
  case telnet::Setting::BaudRate:
    return NetworkLine::tr("baud rate");
  case telnet::Setting::DataSize:
    return NetworkLine::tr("data bits");
  case telnet::Setting::Parity:
    return NetworkLine::tr("parity");
  case telnet::Setting::StopSize:
    return NetworkLine::tr("stop bits");
  case telnet::Setting::Control:
    return NetworkLine::tr("flow control");
  }
  return {};
}

} // namespace

NetworkLine::NetworkLine(QObject *parent) : Line(parent) {
  connect(&socket_, &QTcpSocket::connected, this, &NetworkLine::onConnected);
  connect(&socket_, &QTcpSocket::readyRead, this, &NetworkLine::onReadyRead);
  connect(&socket_, &QTcpSocket::errorOccurred, this, &NetworkLine::onError);
  connect(&socket_, &QTcpSocket::disconnected, this, &NetworkLine::onDisconnected);
  socket_.setReadBufferSize(line::ReceiveBufferSize);
}

NetworkLine::~NetworkLine() {
  phase_ = Phase::Closed;
  socket_.abort();
}

bool NetworkLine::open(const portname::Resolved &port) {
  close();
  name_ = port.device;
  host_ = port.host;
  port_ = port.tcpPort;
  errorString_.clear();
  early_.clear();
  dataSeen_ = 0;
  connected_.invalidate();
  aborted_ = false;
  held_ = 0;
  session_.reset();
  if (port.transport == portname::Transport::Rfc2217)
    session_.emplace(telnet::LineSettings{line::BaudRate, line::DataBits, line::StopBits});

  phase_ = Phase::Connecting;
  const QDeadlineTimer deadline(timing::ConnectTimeout, Qt::PreciseTimer);
  socket_.connectToHost(host_, port_);
  while (phase_ == Phase::Connecting || phase_ == Phase::Negotiating) {
    if (aborted_) {
      failOpen(tr("%1: connecting was stopped").arg(name_));
      break;
    }
    const EventWait::Outcome outcome = wait_.until(deadline);
    if (outcome == EventWait::Outcome::DeadlinePassed && (phase_ == Phase::Connecting || phase_ == Phase::Negotiating))
      failOpen(timeoutReason());
    else if (outcome == EventWait::Outcome::Interrupted)
      failOpen(tr("%1: cannot connect while the window is closing").arg(name_));
  }
  return phase_ == Phase::Ready;
}

void NetworkLine::abortOpen() {
  if (phase_ != Phase::Connecting && phase_ != Phase::Negotiating)
    return;
  aborted_ = true;
  wait_.wake();
}

void NetworkLine::close() {
  phase_ = Phase::Closed;
  pausedReader_ = nullptr;
  socket_.abort();
  received_.clear();
}

void NetworkLine::failOpen(const QString &reason) {
  if (phase_ == Phase::Closed)
    return;
  errorString_ = reason;
  close();
  wait_.wake();
}

void NetworkLine::onConnected() {
  if (phase_ != Phase::Connecting)
    return;
  connected_.start();
  configureSocket();
  if (!session_) {
    phase_ = Phase::Ready;
    wait_.wake();
    return;
  }
  phase_ = Phase::Negotiating;
  send(session_->start());
}

void NetworkLine::configureSocket() {
  socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1); // a command goes out at once
  socket_.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
#ifdef Q_OS_LINUX
  const int descriptor = static_cast<int>(socket_.socketDescriptor());
  const auto set = [descriptor](int level, int name, int value) {
    ::setsockopt(descriptor, level, name, &value, sizeof value);
  };
  set(IPPROTO_TCP, TCP_KEEPIDLE, KeepAliveIdleSeconds);
  set(IPPROTO_TCP, TCP_KEEPINTVL, KeepAliveIntervalSeconds);
  set(IPPROTO_TCP, TCP_KEEPCNT, KeepAliveProbes);
  set(IPPROTO_TCP, TCP_USER_TIMEOUT, UnacknowledgedMs);
#endif
}

void NetworkLine::onReadyRead() {
  const qsizetype before = received_.size();
  take();
  if (phase_ == Phase::Ready && received_.size() > before)
    emit dataArrived();
}

// Reads what the socket holds: serial data into received_, Telnet answered at once, and the
// agreement followed while connecting.
void NetworkLine::take() {
  // Once the receive buffer is full, the rest waits in the socket, which then stops reading: a
  // board that streams without a CR wakes the thread no more than a local port does.
  const qint64 room = phase_ == Phase::Ready ? line::ReceiveBufferSize - received_.size() : socket_.bytesAvailable();
  if (phase_ == Phase::Closed || room <= 0 || socket_.bytesAvailable() <= 0)
    return;
  const QByteArray bytes = socket_.read(room);
  const qsizetype before = received_.size();
  if (session_) {
    QByteArray reply;
    session_->receive(bytes, received_, reply);
    if (!reply.isEmpty() && !send(reply))
      return;
  } else {
    received_.append(bytes);
  }
  dataSeen_ += received_.size() - before;
  if (early_.size() < LongestServerLine && connected_.isValid() && connected_.elapsed() < timing::ClosedAtOnce.count())
    early_.append(received_.mid(before, LongestServerLine - early_.size()));
  if (phase_ == Phase::Negotiating) {
    received_.clear(); // nothing before the agreement is a reply
    if (session_->state() == telnet::Session::State::Refused) {
      failOpen(refusalReason());
    } else if (session_->state() == telnet::Session::State::Ready) {
      phase_ = Phase::Ready;
      wait_.wake();
    }
  }
}

bool NetworkLine::send(const QByteArray &bytes) {
  const qsizetype direct = sendDirectly(bytes);
  if (direct < 0) {
    onError(QAbstractSocket::NetworkError);
    return false;
  }
  if (direct == bytes.size())
    return true;
  if (socket_.write(bytes.mid(direct)) != bytes.size() - direct) {
    onError(socket_.error());
    return false;
  }
  // Handed to the system now, not on the next pass of the event loop.
  socket_.flush();
  return phase_ != Phase::Closed;
}

// A command is a few bytes and the system takes them at once. Sent straight to the descriptor,
// they cost no round of Qt's write notifier. Returns how many bytes were taken, or -1 when the
// connection failed (a reset, a broken pipe: no signal is raised).
qsizetype NetworkLine::sendDirectly(const QByteArray &bytes) {
#ifdef Q_OS_UNIX
  if (socket_.bytesToWrite() > 0)
    return 0; // keep the order: Qt still holds bytes
  const int descriptor = static_cast<int>(socket_.socketDescriptor());
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t sent = ::send(descriptor, bytes.constData() + done, static_cast<size_t>(bytes.size() - done),
                                MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0)
      done += sent;
    else if (sent < 0 && errno == EINTR)
      continue;
    else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      break; // the system's buffer is full: Qt sends the rest when there is room
    else
      return -1;
  }
  return done;
#else
  Q_UNUSED(bytes);
  return 0;
#endif
}

void NetworkLine::onError(QAbstractSocket::SocketError error) {
  if (error == QAbstractSocket::RemoteHostClosedError)
    keepLastWords();
  if (phase_ == Phase::Connecting || phase_ == Phase::Negotiating)
    failOpen(connectFailure(error));
  else if (phase_ == Phase::Ready)
    loseLine(error == QAbstractSocket::RemoteHostClosedError);
}

void NetworkLine::onDisconnected() {
  keepLastWords();
  if (phase_ == Phase::Connecting || phase_ == Phase::Negotiating)
    failOpen(connectFailure(QAbstractSocket::RemoteHostClosedError));
  else if (phase_ == Phase::Ready)
    loseLine(true);
}

// What the server sent just before it closed, kept for the message; nothing is answered any more.
void NetworkLine::keepLastWords() {
  if (socket_.bytesAvailable() <= 0 || !connected_.isValid() || connected_.elapsed() >= timing::ClosedAtOnce.count())
    return;
  QByteArray said;
  QByteArray unanswered;
  const QByteArray bytes = socket_.readAll();
  if (session_)
    session_->receive(bytes, said, unanswered);
  else
    said = bytes;
  early_.append(said.left(std::max<qsizetype>(LongestServerLine - early_.size(), 0)));
  dataSeen_ += said.size();
}

void NetworkLine::loseLine(bool closedByServer) {
  if (phase_ != Phase::Ready)
    return;
  keepLastWords();
  // A refusal is a line of text (CR LF, where the board ends its replies with a bare CR) and
  // all the server ever sent.
  const bool atOnce = closedByServer && connected_.elapsed() < timing::ClosedAtOnce.count() && early_.contains('\n') &&
                      dataSeen_ == early_.size() && !serverLine().isEmpty();
  errorString_ = atOnce ? tr("%1: the server closed the connection at once: %2").arg(name_, serverLine())
                        : tr("%1: the connection was lost (the server went away or the network is down)").arg(name_);
  close();
  emit lost();
}

QString NetworkLine::connectFailure(QAbstractSocket::SocketError error) const {
  switch (error) {
  case QAbstractSocket::HostNotFoundError:
    return tr("%1: the host %2 is not known (check its name, or use its address)").arg(name_, host_);
  case QAbstractSocket::ConnectionRefusedError:
    return tr("%1: nothing answers on port %2 of %3 (connection refused)").arg(name_).arg(port_).arg(host_);
  case QAbstractSocket::RemoteHostClosedError:
    if (const QString said = serverLine(); !said.isEmpty())
      return tr("%1: the server closed the connection at once: %2").arg(name_, said);
    return tr("%1: the server closed the connection at once").arg(name_);
  case QAbstractSocket::SocketTimeoutError:
    return timeoutReason();
  case QAbstractSocket::NetworkError:
    return tr("%1: %2 cannot be reached (%3)").arg(name_, host_, socket_.errorString());
  default:
    return tr("%1: cannot connect (%2)").arg(name_, socket_.errorString());
  }
}

QString NetworkLine::timeoutReason() const {
  if (phase_ == Phase::Connecting)
    return tr("%1: no answer from %2 within %3 s").arg(name_, host_).arg(timing::ConnectTimeout.count() / 1000);
  if (!session_ || !session_->comPortAgreed())
    return tr("%1: the server does not speak RFC 2217 (for a raw TCP port use socket://%2:%3)")
        .arg(name_, host_)
        .arg(port_);
  const telnet::Setting missing = session_->unconfirmed().value_or(telnet::Setting::BaudRate);
  return tr("%1: the server did not confirm the %2 within %3 s")
      .arg(name_, settingName(missing))
      .arg(timing::ConnectTimeout.count() / 1000);
}

QString NetworkLine::refusalReason() const {
  const telnet::Session::Refusal &refusal = session_->refusal();
  if (refusal.optionRefused)
    return tr("%1: the server refused to set the serial line (RFC 2217); for a raw TCP port use socket://%2:%3")
        .arg(name_, host_)
        .arg(port_);
  return tr("%1: the server set the %2 to %3 instead of %4")
      .arg(name_, settingName(refusal.setting))
      .arg(refusal.answered)
      .arg(refusal.asked);
}

// The first line the server sent, printable characters only.
QString NetworkLine::serverLine() const {
  QString text;
  for (char c : early_) {
    if (c == '\r' || c == '\n') {
      if (!text.isEmpty())
        break;
      continue;
    }
    text.append(c >= 0x20 && c < 0x7F ? QChar::fromLatin1(c) : QChar(u'?'));
  }
  return text.trimmed();
}

void NetworkLine::discardPending() {
  received_.clear();
  take();
  received_.clear();
}

bool NetworkLine::output(const QByteArray &bytes) {
  if (phase_ != Phase::Ready)
    return false;
  return send(session_ ? session_->encode(bytes) : bytes);
}

QByteArray NetworkLine::input(qint64 maxBytes) {
  const QByteArray taken = received_.left(maxBytes);
  received_.remove(0, taken.size());
  take(); // what waited in the socket for room
  return taken;
}

void NetworkLine::holdUntil(int bytes) {
  const int hold = std::clamp(bytes, 0, line::ReceiveBufferSize);
  if (hold == held_ || phase_ != Phase::Ready)
    return;
#ifdef Q_OS_UNIX
  const int lowWater = std::max(hold, 1);
  if (::setsockopt(static_cast<int>(socket_.socketDescriptor()), SOL_SOCKET, SO_RCVLOWAT, &lowWater, sizeof lowWater) ==
      0)
    held_ = hold;
#endif
}

void NetworkLine::releaseHold() { holdUntil(0); }

// Qt's socket watches its descriptor with a notifier of its own, below the socket. Where none
// can be found, reading is simply never paused.
void NetworkLine::pauseReading() {
  if (pausedReader_ || phase_ != Phase::Ready)
    return;
  const QList<QSocketNotifier *> notifiers = socket_.findChildren<QSocketNotifier *>();
  for (QSocketNotifier *notifier : notifiers) {
    if (notifier->type() == QSocketNotifier::Read && notifier->isEnabled()) {
      notifier->setEnabled(false);
      pausedReader_ = notifier;
      return;
    }
  }
}

void NetworkLine::resumeReading() {
  if (pausedReader_ && phase_ == Phase::Ready)
    pausedReader_->setEnabled(true);
  pausedReader_ = nullptr;
}

qint64 NetworkLine::waitingInDriver() const {
#ifdef Q_OS_UNIX
  int count = 0;
  if (phase_ == Phase::Ready && ::ioctl(static_cast<int>(socket_.socketDescriptor()), FIONREAD, &count) == 0)
    return count;
#endif
  return 0;
}
