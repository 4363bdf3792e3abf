#include "panel/publish/mqtt_publisher.h"

#include "i18n/system_error.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHostInfo>
#include <QSysInfo>
#include <cerrno>
#include <cstring>
#include <utility>
#include <mosquitto.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "panel/core/reading_json.h"

namespace publish {

namespace {

const QByteArray Online = "online";
const QByteArray Offline = "offline";
// Enough to keep the socket busy; the rest wait in our own queue, where they can be counted.
constexpr int HandedLimit = 20;

void initLibrary() {
  static const int once = mosquitto_lib_init();
  Q_UNUSED(once);
}

// Unique on the broker, readable in its log: boardpanel-HOST-PID.
QByteArray clientId() {
  return QStringLiteral("boardpanel-%1-%2")
      .arg(QSysInfo::machineHostName())
      .arg(QCoreApplication::applicationPid())
      .toUtf8();
}

// Holds back what is written to the socket until it goes out of scope, as one send.
class Cork {
public:
  explicit Cork(int socket) : socket_(socket) { set(1); }
  ~Cork() { set(0); }
  Cork(const Cork &) = delete;
  Cork &operator=(const Cork &) = delete;

private:
  void set(int on) {
#ifdef TCP_CORK
    if (socket_ >= 0)
      setsockopt(socket_, IPPROTO_TCP, TCP_CORK, &on, sizeof on);
#else
    Q_UNUSED(on);
#endif
  }
  int socket_;
};

} // namespace

MqttPublisher::MqttPublisher(BrokerSettings settings, QObject *parent)
    : QObject(parent), url_(std::move(settings.url)), qos_(settings.qos) {
  initLibrary();
  client_ = mosquitto_new(clientId().constData(), true, this);
  mosquitto_connect_callback_set(client_, &MqttPublisher::onConnect);
  mosquitto_publish_callback_set(client_, &MqttPublisher::onPublish);
  const QByteArray stateTopic = url_.stateTopic().toUtf8();
  mosquitto_will_set(client_, stateTopic.constData(), int(Offline.size()), Offline.constData(), qos_, true);
  if (!url_.user.isEmpty()) {
    // The library keeps its own copy for every reconnect; ours is wiped at once.
    mosquitto_username_pw_set(client_, url_.user.toUtf8().constData(),
                              settings.password.isEmpty() ? nullptr : settings.password.constData());
    settings.password.fill('\0');
  }
  if (url_.tls)
    mosquitto_int_option(client_, MOSQ_OPT_TLS_USE_OS_CERTS, 1);  // the host name is checked by default

  // The library's keep-alive needs a look well within KeepAliveSeconds, not more.
  misc_.setInterval(5s);
  connect(&misc_, &QTimer::timeout, this, [this] { afterIo(mosquitto_loop_misc(client_)); });
  retry_.setSingleShot(true);
  connect(&retry_, &QTimer::timeout, this, &MqttPublisher::connectNow);
  connectDeadline_.setSingleShot(true);
  connect(&connectDeadline_, &QTimer::timeout, this, [this] { onConnectionLost(MOSQ_ERR_TIMEOUT, 0); });
  lastFlush_.setSingleShot(true);
  connect(&lastFlush_, &QTimer::timeout, this, &MqttPublisher::flush);
  connectNow();
}

MqttPublisher::~MqttPublisher() {
  if (lookupId_ >= 0)
    QHostInfo::abortHostLookup(lookupId_);
  if (state_ == State::Connected)
    flushBeforeLeaving();
  readable_.reset();
  writable_.reset();
  mosquitto_destroy(client_);
}

void MqttPublisher::flushBeforeLeaving() {
  flush();
  setPolling(false);
  mosquitto_disconnect(client_);
  // The socket is non-blocking and these few bytes fit into it; a broker that does not take
  // them sees the connection go without a goodbye and sends the same "offline" as the will.
  for (int i = 0; i < 10 && mosquitto_socket(client_) >= 0 && mosquitto_want_write(client_); ++i)
    if (mosquitto_loop_write(client_, 1) != MOSQ_ERR_SUCCESS)
      break;
}

void MqttPublisher::publishReading(const StatusReading &reading) {
  if (state_ != State::Connected) {
    ++dropped_;
    return;
  }
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  queue_.enqueue({now, reading});
  if (queue_.size() > QueueLimit) {
    queue_.dequeue();
    ++dropped_;
  }
  if (!lastFlush_.isActive())
    lastFlush_.start(2 * BatchDelay);
  if (queue_.size() >= BatchLimit || now - queue_.head().msecs >= BatchDelay.count())
    postFlush();
}

void MqttPublisher::postFlush() {
  // Not now, inside the poll cycle, but in the wait that ends it.
  if (std::exchange(flushPosted_, true))
    return;
  QMetaObject::invokeMethod(this, &MqttPublisher::flush, Qt::QueuedConnection);
}

void MqttPublisher::flush() {
  flushPosted_ = false;
  lastFlush_.stop();
  if (state_ != State::Connected)
    return;
  feedLibrary();
  watchWrites();
}

void MqttPublisher::setPolling(bool polling) {
  if (polling_ == polling)
    return;
  polling_ = polling;
  publishState();
}

void MqttPublisher::retryNow() {
  if (state_ != State::Waiting)
    return;
  retry_.stop();
  connectNow();
}

void MqttPublisher::connectNow() {
  if (!client_) {  // out of memory when it was made; every call into the library ignores a null one
    fail(tr("The MQTT library could not be started."));
    return;
  }
  setState(State::Connecting);
  refusal_.clear();
  // Qt looks the name up away from this thread; libmosquitto would block in getaddrinfo().
  lookupId_ = QHostInfo::lookupHost(url_.host, this, &MqttPublisher::onHostFound);
}

void MqttPublisher::onHostFound(const QHostInfo &info) {
  lookupId_ = -1;
  if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
    fail(tr("The broker's host %1 was not found: %2").arg(url_.host, info.errorString()));
    return;
  }
  addresses_ = info.addresses();
  connectToNextAddress();
}

void MqttPublisher::connectToNextAddress() {
  const QHostAddress address = addresses_.takeFirst();
  // Over TLS the library must have the name itself, to check it against the certificate and
  // to name it to the server; it looks it up once more, which the resolver has just cached.
  const QByteArray target = (url_.tls ? url_.host : address.toString()).toUtf8();
  errno = 0;
  const int rc = mosquitto_connect_async(client_, target.constData(), url_.port, KeepAliveSeconds);
  if (rc != MOSQ_ERR_SUCCESS) {
    onConnectionLost(rc, errno);
    return;
  }
  watchSocket();
  connectDeadline_.start(ConnectTimeout);
}

void MqttPublisher::watchSocket() {
  const int socket = mosquitto_socket(client_);
  readable_ = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
  writable_ = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Write);
  connect(readable_.get(), &QSocketNotifier::activated, this, [this] { afterIo(mosquitto_loop_read(client_, 1)); });
  connect(writable_.get(), &QSocketNotifier::activated, this, [this] { afterIo(mosquitto_loop_write(client_, 1)); });
  watchWrites();
  misc_.start();
}

// The socket is watched for room to write only while the library has something to send.
void MqttPublisher::watchWrites() {
  if (writable_)
    writable_->setEnabled(mosquitto_want_write(client_));
}

void MqttPublisher::afterIo(int rc) {
  const int error = errno;
  if (rc != MOSQ_ERR_SUCCESS || mosquitto_socket(client_) < 0) {
    onConnectionLost(rc, error);
    return;
  }
  feedLibrary();
  watchWrites();
}

void MqttPublisher::onConnect(mosquitto *, void *self, int rc) {
  auto *publisher = static_cast<MqttPublisher *>(self);
  publisher->connectDeadline_.stop();
  if (rc != 0) {
    // The broker closes the connection next; the reason is kept for then.
    const char *reasons[] = {
        "",
        QT_TR_NOOP("the broker does not speak this version of MQTT"),
        QT_TR_NOOP("the broker rejected the client's name"),
        QT_TR_NOOP("the broker is not available"),
        QT_TR_NOOP("wrong user name or password"),
        QT_TR_NOOP("not authorised (a wrong user name or password, or a user the broker does not let in)"),
    };
    const QString reason =
        rc > 0 && rc < int(std::size(reasons)) ? tr(reasons[rc]) : QString::fromUtf8(mosquitto_connack_string(rc));
    publisher->refusal_ = tr("The broker refused the login: %1.").arg(reason);
    return;
  }
  publisher->pause_ = FirstRetry;
  publisher->problem_.clear();
  publisher->lastFailure_.clear();
  publisher->setState(State::Connected);
  publisher->publishState();
}

void MqttPublisher::onPublish(mosquitto *, void *self, int) {
  auto *publisher = static_cast<MqttPublisher *>(self);
  publisher->handed_ = std::max(0, publisher->handed_ - 1);
}

void MqttPublisher::onConnectionLost(int rc, int error) {
  const bool wasConnected = state_ == State::Connected;
  readable_.reset();
  writable_.reset();
  misc_.stop();
  connectDeadline_.stop();
  dropped_ += quint64(queue_.size());
  queue_.clear();
  lastFlush_.stop();
  handed_ = 0;
  QString reason;
  if (!refusal_.isEmpty())
    reason = refusal_;
  else if (rc == MOSQ_ERR_TIMEOUT)
    reason = tr("The broker did not answer within %1 s.")
                 .arg(std::chrono::duration_cast<std::chrono::seconds>(ConnectTimeout).count());
  else if (rc == MOSQ_ERR_TLS || rc == MOSQ_ERR_TLS_HANDSHAKE)
    reason = tr("The secure connection failed: the broker's certificate is not trusted or not made out to %1, or "
                "the broker does not speak TLS on port %2.").arg(url_.host).arg(url_.port);
  else if (rc == MOSQ_ERR_KEEPALIVE)
    reason = tr("The broker stopped answering.");
  else if (wasConnected)
    reason = tr("The connection to the broker was lost.");
  else if (rc == MOSQ_ERR_ERRNO && error != 0)
    reason = tr("Cannot connect to the broker: %1.").arg(i18n::systemError(error));
  else
    reason = tr("Cannot connect to the broker: %1.").arg(QString::fromUtf8(mosquitto_strerror(rc)));
  // Another address of the same name may answer (localhost: ::1, then 127.0.0.1).
  if (!wasConnected && refusal_.isEmpty() && !addresses_.isEmpty() && !url_.tls) {
    connectToNextAddress();
    return;
  }
  fail(reason);
}

void MqttPublisher::fail(const QString &reason) {
  addresses_.clear();
  problem_ = reason;
  retry_.start(pause_);
  pause_ = std::min(pause_ * 2, LastRetry);
  setState(State::Waiting);
  if (reason != lastFailure_) {
    lastFailure_ = reason;
    emit failed(reason);
  }
}

void MqttPublisher::setState(State state) {
  state_ = state;
  emit stateChanged();
}

void MqttPublisher::feedLibrary() {
  if (queue_.isEmpty() || handed_ >= HandedLimit || mosquitto_want_write(client_))
    return;
  const QByteArray topic = url_.readingTopic().toUtf8();
  const Cork cork(mosquitto_socket(client_));
  while (!queue_.isEmpty() && handed_ < HandedLimit && !mosquitto_want_write(client_)) {
    const Waiting waiting = queue_.dequeue();
    const QByteArray payload = json::reading(QDateTime::fromMSecsSinceEpoch(waiting.msecs), waiting.reading);
    if (mosquitto_publish(client_, nullptr, topic.constData(), int(payload.size()), payload.constData(), qos_, false) ==
        MOSQ_ERR_SUCCESS)
      ++handed_;
    else
      ++dropped_;
  }
}

void MqttPublisher::publishState() {
  if (state_ != State::Connected)
    return;
  feedLibrary();  // the readings before it go first
  const QByteArray topic = url_.stateTopic().toUtf8();
  const QByteArray &text = polling_ ? Online : Offline;
  if (mosquitto_publish(client_, nullptr, topic.constData(), int(text.size()), text.constData(), qos_, true) ==
      MOSQ_ERR_SUCCESS)
    ++handed_;
  watchWrites();
}

QString MqttPublisher::describe() const {
  QString status;
  switch (state_) {
  case State::Connecting:
    status = tr("connecting");
    break;
  case State::Connected:
    status = tr("connected");
    break;
  case State::Waiting:
    status = tr("%1 Trying again in %2 s.").arg(problem_).arg((std::max(retry_.remainingTime(), 0) + 999) / 1000);
    break;
  }
  QString text = tr("Broker %1: %2").arg(url_.text(), status);
  if (dropped_ > 0)
    text += u' ' + tr("(%n reading(s) not published)", nullptr, int(std::min<quint64>(dropped_, INT_MAX)));
  return text;
}

} // namespace publish
