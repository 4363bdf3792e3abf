#pragma once
// Publishes every decoded reading to an MQTT broker, and whether the panel is polling. The one
// owner of the broker connection, on the window's thread: libmosquitto's socket is watched by
// the event loop (no thread of its own), nothing here waits, and nothing that goes wrong here
// reaches the polling. The connection is made again by itself after a growing pause.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <memory>

#include "panel/core/status_decoder.h"
#include "panel/publish/broker_url.h"

struct mosquitto;
class QHostInfo;

namespace publish {

using namespace std::chrono_literals;

inline constexpr std::chrono::milliseconds FirstRetry = 1s;   // after the first failure
inline constexpr std::chrono::milliseconds LastRetry = 30s;   // the pause grows up to this
inline constexpr std::chrono::milliseconds ConnectTimeout = 10s;  // a broker that never answers
inline constexpr int KeepAliveSeconds = 30;
inline constexpr int QueueLimit = 1000;  // readings waiting for the broker; the oldest go first
// Readings go out together, a few at a time: one send to the broker costs far more than the
// bytes in it. A reading waits this long at most while polling goes on, twice as long after.
inline constexpr std::chrono::milliseconds BatchDelay = 500ms;
inline constexpr int BatchLimit = 50;  // or this many, whichever comes first

struct BrokerSettings {
  BrokerUrl url;
  QByteArray password;  // empty: none; kept only until it is handed to the library
  int qos = 0;
};

class MqttPublisher : public QObject {
  Q_OBJECT

public:
  enum class State { Connecting, Connected, Waiting };  // Waiting: for the next attempt after a failure

  // Starts connecting at once.
  explicit MqttPublisher(BrokerSettings settings, QObject *parent = nullptr);
  // Says "offline" and leaves the broker in order.
  ~MqttPublisher() override;

  // A reading while connected goes out; one while not connected is dropped and counted.
  void publishReading(const StatusReading &reading);
  // "online" while polling, "offline" otherwise (retained).
  void setPolling(bool polling);
  // Skips the pause before the next attempt.
  void retryNow();

  State state() const { return state_; }
  // Why the last attempt failed or the connection was lost; empty while connected.
  // Readings that were not published: made while not connected, or beyond the queue.
  quint64 dropped() const { return dropped_; }
  // The broker and its state, for the menu.
  QString describe() const;

signals:
  void stateChanged();
  // A failure that differs from the one before, for a note; repeats are only in describe().
  void failed(const QString &text);

private:
  static void onConnect(mosquitto *, void *self, int rc);
  static void onPublish(mosquitto *, void *self, int mid);

  void connectNow();
  void onHostFound(const QHostInfo &info);
  void connectToNextAddress();
  void watchSocket();
  void watchWrites();
  void afterIo(int rc);
  void onConnectionLost(int rc, int error);
  void fail(const QString &reason);
  void setState(State state);
  void postFlush();
  void flush();
  void feedLibrary();
  void publishState();
  void flushBeforeLeaving();

  BrokerUrl url_;
  int qos_ = 0;
  mosquitto *client_ = nullptr;
  State state_ = State::Connecting;
  bool polling_ = false;
  QString problem_;
  QString lastFailure_;  // the last failure noted, so that a repeat is not noted again
  QString refusal_;      // the broker's reason when it refused the login
  int lookupId_ = -1;
  QList<QHostAddress> addresses_;  // still to try in this attempt
  std::chrono::milliseconds pause_ = FirstRetry;
  std::unique_ptr<QSocketNotifier> readable_;
  std::unique_ptr<QSocketNotifier> writable_;
  QTimer misc_;          // keep-alive
  QTimer retry_;
  QTimer connectDeadline_;
  QTimer lastFlush_;     // for the readings no later reading takes along
  bool flushPosted_ = false;
  struct Waiting {
    qint64 msecs;  // the computer's time when it was decoded
    StatusReading reading;
  };
  QQueue<Waiting> queue_;
  int handed_ = 0;       // published into the library and not yet sent (QoS 0) or acknowledged (QoS 1)
  quint64 dropped_ = 0;
};

} // namespace publish
