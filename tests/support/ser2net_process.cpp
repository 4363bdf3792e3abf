/*
 * Writes a ser2net configuration for two free ports, starts the program and waits until the kernel
 * lists both ports as listening. The ports are chosen anew on each start(), so the URLs are valid
 * only after it. stop() ends the process and also runs from the destructor, before the temporary
 * folder with the configuration goes away.
 */
#include "tests/support/ser2net_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QTest>

// Listening on port 0 lets the kernel choose. The probe closes on return, so the number is not
// reserved and two calls in a row may give the same one. Returns 0 if listening fails.
quint16 freeTcpPort() {
  QTcpServer server;
  if (!server.listen(QHostAddress::LocalHost, 0))
    return 0;
  return server.serverPort();
}

bool isListening(quint16 port) {
  QFile table(QStringLiteral("/proc/net/tcp"));
  if (!table.open(QIODevice::ReadOnly))
    return false;
  // "sl local_address rem_address st ...": 0100007F:PORT, state 0A is LISTEN.
  const QByteArray local = QByteArray("0100007F:") + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
  for (const QByteArray &line : table.readAll().split('\n')) {
    // simplified() collapses the column padding so that the field numbers hold; the size check
    // skips the empty piece after the last newline.
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() > 3 && fields[1] == local && fields[3] == "0A")
      return true;
  }
  return false;
}

Ser2netProcess::Ser2netProcess(QString device) : device_(std::move(device)) {
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.setStandardOutputFile(QProcess::nullDevice());
}

Ser2netProcess::~Ser2netProcess() { stop(); }

bool Ser2netProcess::start() {
  rfc2217Port_ = freeTcpPort();
  rawPort_ = freeTcpPort();
  while (rawPort_ == rfc2217Port_)
    rawPort_ = freeTcpPort();
  const QString config = dir_.filePath(QStringLiteral("ser2net.yaml"));
  QFile file(config);
  if (!dir_.isValid() || !file.open(QIODevice::WriteOnly))
    return false;
  // Each arg() fills the lowest marker left, so the order of the calls matters; the last one fills
  // both places of %3.
  file.write(QStringLiteral("connection: &rfc2217\n"
                            "  accepter: telnet(rfc2217),tcp,127.0.0.1,%1\n"
                            "  connector: serialdev,%3,19200n81,local\n"
                            "connection: &raw\n"
                            "  accepter: tcp,127.0.0.1,%2\n"
                            "  connector: serialdev,%3,19200n81,local\n")
                 .arg(rfc2217Port_)
                 .arg(rawPort_)
                 .arg(device_)
                 .toUtf8());
  file.close();
  // ser2net without avahi says "Unable to start mdns" and works on.
  process_.start(QStringLiteral("ser2net"), {QStringLiteral("-n"), QStringLiteral("-d"), QStringLiteral("-c"), config});
  if (!process_.waitForStarted(5000))
    return false;
  // qWaitFor() handles events while it waits. On a timeout the process is left running until
  // stop().
  return QTest::qWaitFor([this] { return isListening(rfc2217Port_) && isListening(rawPort_); }, 5000);
}

void Ser2netProcess::stop() {
  if (process_.state() == QProcess::NotRunning)
    return;
  process_.terminate();
  if (!process_.waitForFinished(3000)) {
    process_.kill();
    process_.waitForFinished(3000);
  }
}
