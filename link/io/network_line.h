#pragma once
// The one object that owns a connection to a serial port shared over the network: an RFC 2217
// port (Telnet with COM-PORT-OPTION, whose line settings it sets and checks; link/protocol/
// telnet.h) or a raw TCP port. It connects inside the event loop within a bounded time, moves
// the serial data, and handles every socket error once: a connection that drops closes the line
// and reports `lost` a single time, as a pulled cable does. There is no lock: the server admits
// one client per port.

#include <QElapsedTimer>
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpSocket>

#include <optional>

#include "link/io/event_wait.h"
#include "link/io/line.h"
#include "link/protocol/telnet.h"

class NetworkLine : public Line {
  Q_OBJECT

public:
  explicit NetworkLine(QObject *parent = nullptr);
  ~NetworkLine() override;

  bool serves(const portname::Resolved &port) const override { return port.transport != portname::Transport::Serial; }
  bool open(const portname::Resolved &port) override;
  void abortOpen() override;
  void close() override;
  bool isOpen() const override { return phase_ == Phase::Ready; }

  // Drops the serial data that has come and not been taken; commands are never held back.
  void discardPending() override;
  qint64 inBufferCount() const override { return received_.size(); }
  bool output(const QByteArray &bytes) override;
  QByteArray input(qint64 maxBytes) override;

  // The socket's low-water mark: poll(2) reports it readable once that many bytes (Telnet's
  // own included) are there, or the connection ends.
  void holdUntil(int bytes) override;
  void releaseHold() override;
  void pauseReading() override;
  void resumeReading() override;
  qint64 waitingInDriver() const override;

  QString errorString() const override { return errorString_; }

  // The RFC 2217 session of the last connection (none for a raw TCP port): what was asked and
  // what the server answered.
  const std::optional<telnet::Session> &session() const { return session_; }

private:
  enum class Phase { Closed, Connecting, Negotiating, Ready };

  void onConnected();
  void onReadyRead();
  void onError(QAbstractSocket::SocketError error);
  void onDisconnected();
  void take();
  bool send(const QByteArray &bytes);
  qsizetype sendDirectly(const QByteArray &bytes);
  void configureSocket();
  void failOpen(const QString &reason);
  void keepLastWords();
  void loseLine(bool closedByServer);
  QString connectFailure(QAbstractSocket::SocketError error) const;
  QString timeoutReason() const;
  QString refusalReason() const;
  QString serverLine() const;

  QTcpSocket socket_;
  EventWait wait_;
  std::optional<telnet::Session> session_;
  Phase phase_ = Phase::Closed;
  QString name_; // the port as the user named it
  QString host_;
  quint16 port_ = 0;
  QString errorString_;
  QByteArray received_; // serial data not yet taken, at most the receive buffer's size (RFC 2217 data is never longer
                        // than its bytes)
  QByteArray early_;    // what the server sent first: its reason when it closes at once
  qint64 dataSeen_ = 0; // serial data received since connecting
  QElapsedTimer connected_;
  bool aborted_ = false;
  int held_ = 0;
  QPointer<QSocketNotifier> pausedReader_;
};
