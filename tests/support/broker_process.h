#pragma once
// A real MQTT broker for a test: mosquitto in the foreground on 127.0.0.1 and a free port,
// with a configuration of its own in a temporary folder; and mosquitto_sub as the subscriber
// that shows what arrives.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <optional>

class BrokerProcess {
public:
  struct Login {
    QString user;
    QString password;
  };

  // With a login, anonymous clients are refused and only this user is let in.
  explicit BrokerProcess(std::optional<Login> login = std::nullopt);
  ~BrokerProcess();
  BrokerProcess(const BrokerProcess &) = delete;
  BrokerProcess &operator=(const BrokerProcess &) = delete;

  // Makes the broker speak TLS only, with a certificate for "localhost" signed by a certificate
  // authority of its own (caFile()). Before start(); false if the certificates could not be made.
  bool useTls();
  QString caFile() const { return dir_.filePath(QStringLiteral("ca.crt")); }

  // Starts the broker and waits until it takes connections: on a free port the first time,
  // on the same port again after stop(). False if it did not come up.
  bool start();
  void stop();
  // Stops the broker without ending it (SIGSTOP), so that it reads nothing, and lets it go on.
  void freeze(bool frozen);
  quint16 port() const { return port_; }
  // Everything the broker logged so far (all message types), from the start of the first run.
  QString log();
  QString folder() const { return dir_.path(); }

private:
  bool writeConfig();

  std::optional<Login> login_;
  bool tls_ = false;
  QTemporaryDir dir_;
  QProcess process_;
  quint16 port_ = 0;
};

// mosquitto_sub on the broker, one line "RETAIN TOPIC PAYLOAD" per message (RETAIN 0 or 1).
class Subscriber {
public:
  Subscriber(quint16 port, QString topic, std::optional<BrokerProcess::Login> login = std::nullopt);
  ~Subscriber();

  // Starts and waits until the subscription is acknowledged.
  bool start();
  void stop();
  QStringList messages();
  // The payloads of the messages on `topic`, oldest first.
  QStringList payloads(const QString &topic);
  bool waitFor(const std::function<bool(Subscriber &)> &done, int timeoutMs);

private:
  void takeOutput();

  quint16 port_;
  QString topic_;
  std::optional<BrokerProcess::Login> login_;
  QProcess process_;
  QByteArray pending_;
  QStringList messages_;
  bool subscribed_ = false;
};
