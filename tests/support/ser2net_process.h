#pragma once
// Runs ser2net for a test: a configuration of its own in a temporary directory, serving one
// device on 127.0.0.1 twice, as an RFC 2217 port and as a raw TCP port, each on a free port.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class Ser2netProcess {
public:
  explicit Ser2netProcess(QString device);
  ~Ser2netProcess();
  Ser2netProcess(const Ser2netProcess &) = delete;
  Ser2netProcess &operator=(const Ser2netProcess &) = delete;

  // Starts ser2net and waits until both ports listen. False if it did not come up.
  bool start();
  void stop();

  QString rfc2217Url() const { return QStringLiteral("rfc2217://127.0.0.1:%1").arg(rfc2217Port_); }
  QString rawUrl() const { return QStringLiteral("socket://127.0.0.1:%1").arg(rawPort_); }
  quint16 rfc2217Port() const { return rfc2217Port_; }
  quint16 rawPort() const { return rawPort_; }

private:
  QString device_;
  QTemporaryDir dir_;
  QProcess process_;
  quint16 rfc2217Port_ = 0;
  quint16 rawPort_ = 0;
};

// A TCP port on 127.0.0.1 that nothing listens on right now.
quint16 freeTcpPort();
// Whether something listens on `port` of 127.0.0.1 (read from the kernel's table, without
// connecting: a connection to ser2net would open its device).
bool isListening(quint16 port);
