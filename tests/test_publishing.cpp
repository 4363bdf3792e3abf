// Publishing to a real mosquitto broker started by the test: the real program polling the
// simulated board sends each reading as the recording writes it, says online and offline (also
// through its last will when killed), polls on as before while the broker is away and comes
// back by itself; a login with a password file, where the password shows nowhere; TLS that
// checks the broker's certificate and name.

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "link/io/port_lock.h"
#include "panel/core/reading_csv.h"
#include "panel/publish/mqtt_publisher.h"
#include "tests/support/broker_process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/sim_process.h"

namespace {

const BrokerProcess::Login Alice{QStringLiteral("alice"), QStringLiteral("s3cret-Pa55word")};

// The real program in an offscreen window, polling the board from the start.
class Panel {
public:
  explicit Panel(QStringList arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process_.setProcessEnvironment(environment);
    process_.start(boardpanelPath(), QStringList{QStringLiteral("--start")} + arguments);
  }
  ~Panel() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(10000);
    }
  }
  QProcess &process() { return process_; }
  // Closes the window as a signal to end does: the loop stops, the publisher says offline.
  bool close() {
    process_.terminate();
    return process_.waitForFinished(10000) && process_.exitCode() == 0;
  }
  QString output() { return QString::fromUtf8(process_.readAllStandardOutput() + process_.readAllStandardError()); }

private:
  QProcess process_;
};

QString url(const BrokerProcess &broker, const QString &prefix, const QString &user = {}) {
  const QString login = user.isEmpty() ? QString() : user + u'@';
  return QStringLiteral("mqtt://") + login + QStringLiteral("127.0.0.1:%1/%2").arg(broker.port()).arg(prefix);
}

// The rows of a CSV file after its header, their CR LF taken off.
QList<QByteArray> csvRows(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  QList<QByteArray> lines = file.readAll().split('\n');
  lines.removeLast();
  lines.removeFirst();
  for (QByteArray &line : lines)
    line.chop(1);
  return lines;
}

// A member's value as written in the JSON text: numbers keep their digits ("50.00").
QString rawMember(const QString &json, const char *name) {
  const QString key = u'"' + QLatin1String(name) + QStringLiteral("\":");
  const qsizetype start = json.indexOf(key) + key.size();
  qsizetype end = start;
  while (end < json.size() && json.at(end) != u',' && json.at(end) != u'}')
    ++end;
  return json.mid(start, end - start);
}

int statusPolls(SimProcess &board) { return static_cast<int>(board.commands().count(QStringLiteral("*R"))); }

// Polls in `ms` milliseconds from now.
int pollsWithin(SimProcess &board, int ms) {
  const int before = statusPolls(board);
  QTest::qWait(ms);
  return statusPolls(board) - before;
}

void forgetLock(const QString &device) {
  // A killed panel could not take its lock file away.
  QFile::remove(portlock::lockDirectory() + u'/' + portlock::lockFileName(device));
}

} // namespace

class TestPublishing : public QObject {
  Q_OBJECT

private slots:
  void eachReadingIsTheRecordedRow();
  void killedPanelGoesOfflineByItsWill();
  void brokerAwayChangesNothingInThePolling();
  void aBrokerThatReadsNothingKeepsTheNewest();
  void passwordLogin_data();
  void passwordLogin();
  void passwordShowsNowhere();
  void tlsChecksTheCertificateAndTheName_data();
  void tlsChecksTheCertificateAndTheName();
};

void TestPublishing::eachReadingIsTheRecordedRow() {
  BrokerProcess broker;
  QVERIFY(broker.start());
  Subscriber subscriber(broker.port(), QStringLiteral("e2e/#"));
  QVERIFY(subscriber.start());
  SimProcess board({"--no-link"});
  QVERIFY(board.start());
  QTemporaryDir dir;
  const QString csv = dir.filePath(QStringLiteral("bench.csv"));
  Panel panel({"--record", csv, "--mqtt", url(broker, "e2e"), board.device()});

  QVERIFY2(subscriber.waitFor([](Subscriber &s) { return s.payloads("e2e/reading").size() >= 8; }, 20000),
           qPrintable(panel.output()));
  // Retained: a subscriber that comes later is told at once.
  Subscriber late(broker.port(), QStringLiteral("e2e/state"));
  QVERIFY(late.start());
  QVERIFY(late.waitFor([](Subscriber &s) { return !s.messages().isEmpty(); }, 5000));
  QCOMPARE(late.messages().first(), QStringLiteral("1 e2e/state online"));

  QVERIFY(panel.close());
  QVERIFY(subscriber.waitFor([](Subscriber &s) { return s.payloads("e2e/state").endsWith("offline"); }, 5000));
  QCOMPARE(subscriber.payloads("e2e/state").first(), QStringLiteral("online"));

  // Every reading published is the row recorded for the same reply: the recording began with
  // the first reply, the publishing once connected, and both went on to the end.
  const QStringList readings = subscriber.payloads("e2e/reading");
  const QList<QByteArray> rows = csvRows(csv);
  QVERIFY2(rows.size() >= readings.size() && rows.size() - readings.size() <= 3,
           qPrintable(QStringLiteral("%1 rows, %2 readings").arg(rows.size()).arg(readings.size())));
  const auto columns = csv::columns();
  for (qsizetype i = 0; i < readings.size(); ++i) {
    const QString &json = readings.at(i);
    const QList<QByteArray> fields = rows.at(rows.size() - readings.size() + i).split(',');
    QCOMPARE(static_cast<std::size_t>(fields.size()), columns.size());
    const QJsonObject object = QJsonDocument::fromJson(json.toUtf8()).object();
    QCOMPARE(static_cast<std::size_t>(object.size()), columns.size());
    for (std::size_t k = 0; k < columns.size(); ++k) {
      const csv::Column &column = columns[k];
      const QString field = QString::fromUtf8(fields.at(static_cast<qsizetype>(k)));
      const QJsonValue value = object.value(QLatin1String(column.name));
      if (k == 0) {  // stamped by each on its own, in the same moment
        const QDateTime published = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
        const QDateTime recorded = QDateTime::fromString(field, Qt::ISODateWithMs);
        QVERIFY2(std::abs(published.msecsTo(recorded)) < 1000, qPrintable(json));
      } else if (column.kind == csv::Column::Kind::Text) {
        QCOMPARE(value.toString(), field);
      } else if (value.isNull()) {
        QVERIFY2(column.hasValue, column.name);  // only a value that may be missing is null
      } else {
        QCOMPARE(rawMember(json, column.name), field);
      }
    }
  }
}

void TestPublishing::killedPanelGoesOfflineByItsWill() {
  BrokerProcess broker;
  QVERIFY(broker.start());
  Subscriber subscriber(broker.port(), QStringLiteral("will/state"));
  QVERIFY(subscriber.start());
  SimProcess board({"--no-link", "--fast"});
  QVERIFY(board.start());
  Panel panel({"--mqtt", url(broker, "will"), "--mqtt-qos", "1", board.device()});
  QVERIFY2(subscriber.waitFor([](Subscriber &s) { return s.payloads("will/state") == QStringList{"online"}; }, 20000),
           qPrintable(panel.output()));
  panel.process().kill();
  QVERIFY(panel.process().waitForFinished(10000));
  forgetLock(board.device());
  QVERIFY(subscriber.waitFor(
      [](Subscriber &s) {
        return s.payloads("will/state") == QStringList{"online", "offline"};
      },
      5000));
}

void TestPublishing::brokerAwayChangesNothingInThePolling() {
  BrokerProcess broker;
  QVERIFY(broker.start());
  auto subscriber = std::make_unique<Subscriber>(broker.port(), QStringLiteral("away/reading"));
  QVERIFY(subscriber->start());
  SimProcess board({"--no-link"});
  QVERIFY(board.start());
  Panel panel({"--mqtt", url(broker, "away"), board.device()});
  QVERIFY2(subscriber->waitFor([](Subscriber &s) { return !s.messages().isEmpty(); }, 20000),
           qPrintable(panel.output()));

  const int withBroker = pollsWithin(board, 2000);
  subscriber.reset();
  broker.stop();
  QElapsedTimer away;
  away.start();
  const int withoutBroker = pollsWithin(board, 2000);
  QVERIFY2(withBroker > 5 && withoutBroker >= withBroker * 8 / 10 && withoutBroker <= withBroker * 12 / 10,
           qPrintable(QStringLiteral("%1 polls with the broker, %2 without").arg(withBroker).arg(withoutBroker)));

  QVERIFY(broker.start());
  // The attempts since the loss came after pauses of 1 s, 2 s, 4 s, ...: the next one is due
  // at most one pause after the broker is back.
  std::chrono::milliseconds due = publish::FirstRetry, pause = publish::FirstRetry;
  while (due.count() < away.elapsed()) {
    pause = std::min(pause * 2, publish::LastRetry);
    due += pause;
  }
  subscriber = std::make_unique<Subscriber>(broker.port(), QStringLiteral("away/reading"));
  QVERIFY(subscriber->start());
  const int wait = static_cast<int>(due.count() - away.elapsed()) + 2000;
  QVERIFY2(subscriber->waitFor([](Subscriber &s) { return !s.messages().isEmpty(); }, wait),
           qPrintable(QStringLiteral("nothing within %1 ms of the broker's return").arg(wait)));
  QVERIFY(panel.close());
}

// The publisher itself, fed far more readings than a stalled broker takes: the readings waiting
// stay bounded, the oldest of them are dropped and counted, and the newest arrive once the
// broker reads again.
void TestPublishing::aBrokerThatReadsNothingKeepsTheNewest() {
  BrokerProcess broker;
  QVERIFY(broker.start());
  Subscriber subscriber(broker.port(), QStringLiteral("stall/reading"));
  QVERIFY(subscriber.start());
  publish::MqttPublisher publisher({*publish::parseBrokerUrl(url(broker, "stall")).url, {}, 0});
  QTRY_COMPARE_WITH_TIMEOUT(publisher.state(), publish::MqttPublisher::State::Connected, 5000);

  broker.freeze(true);
  // Numbered by capture A. Until the socket's buffers are full, readings leave; after that they
  // wait, and beyond the queue's bound the oldest go.
  StatusReading reading = *decodeStatus(u":R 05 A3 0010 0188 01FF 0200 0000 03FF 061222 172445\r");
  int made = 0;
  const quint64 extra = 3 * publish::QueueLimit;
  while (made < 400000 && publisher.dropped() < extra) {
    reading.captureA = ++made;
    publisher.publishReading(reading);
    if (made % publish::BatchLimit == 0)
      QTest::qWait(0);  // the flush in the wait after a cycle
  }
  QCOMPARE(publisher.dropped(), extra);
  // The socket took some first.
  QVERIFY2(made > 2 * publish::QueueLimit + int(extra), qPrintable(QString::number(made)));
  QCOMPARE(publisher.state(), publish::MqttPublisher::State::Connected);

  broker.freeze(false);
  const QString newest = QStringLiteral("\"capture_a\":%1,").arg(made);
  QVERIFY2(
      subscriber.waitFor(
          [&](Subscriber &s) {
            const QStringList got = s.payloads("stall/reading");
            return !got.isEmpty() && got.last().contains(newest);
          },
          60000),  // some thirteen thousand messages; slow in the sanitizer build on a busy machine
      qPrintable(
          QStringLiteral("%1 readings made, %2 received").arg(made).arg(subscriber.payloads("stall/reading").size())));
  // Everything but the dropped ones arrived, in order.
  const QStringList got = subscriber.payloads("stall/reading");
  QCOMPARE(quint64(got.size()) + extra, quint64(made));
  QVERIFY(got.at(got.size() - publish::QueueLimit)
              .contains(QStringLiteral("\"capture_a\":%1,").arg(made - publish::QueueLimit + 1)));
}

void TestPublishing::passwordLogin_data() {
  QTest::addColumn<QString>("password");
  QTest::addColumn<bool>("connects");
  QTest::newRow("right password") << Alice.password << true;
  QTest::newRow("wrong password") << QStringLiteral("not-the-password") << false;
}

// The publisher itself, to read what it says.
void TestPublishing::passwordLogin() {
  QFETCH(QString, password);
  QFETCH(bool, connects);
  BrokerProcess broker(Alice);
  QVERIFY(broker.start());
  Subscriber subscriber(broker.port(), QStringLiteral("pw/state"), Alice);
  QVERIFY(subscriber.start());

  publish::BrokerSettings settings{*publish::parseBrokerUrl(url(broker, "pw", Alice.user)).url, password.toUtf8(), 1};
  publish::MqttPublisher publisher(settings);
  QSignalSpy failures(&publisher, &publish::MqttPublisher::failed);
  publisher.setPolling(true);
  if (connects) {
    QTRY_COMPARE_WITH_TIMEOUT(publisher.state(), publish::MqttPublisher::State::Connected, 5000);
    QVERIFY(subscriber.waitFor([](Subscriber &s) { return s.payloads("pw/state") == QStringList{"online"}; }, 5000));
    QVERIFY(publisher.describe().endsWith(QStringLiteral(": connected")));
    QCOMPARE(failures.count(), 0);
  } else {
    QTRY_COMPARE_WITH_TIMEOUT(failures.count(), 1, 5000);
    const QString text = failures.first().first().toString();
    QVERIFY2(text.contains(QStringLiteral("refused the login")), qPrintable(text));
    QCOMPARE(publisher.state(), publish::MqttPublisher::State::Waiting);
    QVERIFY2(publisher.describe().contains(text), qPrintable(publisher.describe()));
    // The next attempt fails the same way: it is not noted again.
    QTRY_VERIFY_WITH_TIMEOUT(broker.log().count(QStringLiteral("New connection from")) >= 2, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(publisher.state(), publish::MqttPublisher::State::Waiting, 5000);
    QCOMPARE(failures.count(), 1);
    QVERIFY(subscriber.payloads("pw/state").isEmpty());
  }
  for (const QString &said : {publisher.describe(), broker.log()})
    QVERIFY2(!said.contains(Alice.password) && !said.contains(password), qPrintable(said));
}

// The real program: the password only in its file, nowhere the system shows.
void TestPublishing::passwordShowsNowhere() {
  BrokerProcess broker(Alice);
  QVERIFY(broker.start());
  Subscriber subscriber(broker.port(), QStringLiteral("pw/state"), Alice);
  QVERIFY(subscriber.start());
  SimProcess board({"--no-link", "--fast"});
  QVERIFY(board.start());
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("password"));
  QFile passwordFile(file);
  QVERIFY(passwordFile.open(QIODevice::WriteOnly));
  passwordFile.write(Alice.password.toUtf8() + "\n");
  passwordFile.close();

  Panel panel({"--mqtt", url(broker, "pw", Alice.user), "--mqtt-password-file", file, board.device()});
  QVERIFY2(subscriber.waitFor([](Subscriber &s) { return s.payloads("pw/state") == QStringList{"online"}; }, 20000),
           qPrintable(panel.output()));
  const QString proc = QStringLiteral("/proc/%1/").arg(panel.process().processId());
  for (const char *what : {"cmdline", "environ"}) {
    QFile shown(proc + QLatin1String(what));
    QVERIFY(shown.open(QIODevice::ReadOnly));
    QVERIFY2(!shown.readAll().contains(Alice.password.toUtf8()), what);
  }
  QVERIFY(panel.close());
  QVERIFY(!panel.output().contains(Alice.password));
  broker.stop();
  QVERIFY(!broker.log().contains(Alice.password));
  QVERIFY(broker.log().contains(QStringLiteral("u'alice'")));  // the log does name the user
}

void TestPublishing::tlsChecksTheCertificateAndTheName_data() {
  QTest::addColumn<QString>("host");
  QTest::addColumn<bool>("trusted");  // the test's certificate authority among the system's
  QTest::addColumn<bool>("connects");
  QTest::newRow("trusted, made out to the name") << "localhost" << true << true;
  QTest::newRow("signed by an authority the system does not know") << "localhost" << false << false;
  QTest::newRow("made out to another name than the address") << "127.0.0.1" << true << false;
}

// The system's certificate authorities are OpenSSL's default ones, which SSL_CERT_FILE names.
void TestPublishing::tlsChecksTheCertificateAndTheName() {
  QFETCH(QString, host);
  QFETCH(bool, trusted);
  QFETCH(bool, connects);
  BrokerProcess broker;
  QVERIFY(broker.useTls());
  QVERIFY(broker.start());
  const ScopedEnv authorities("SSL_CERT_FILE", trusted ? std::optional(broker.caFile().toUtf8()) : std::nullopt);
  const QString url = QStringLiteral("mqtts://%1:%2/tls").arg(host).arg(broker.port());
  publish::MqttPublisher publisher({*publish::parseBrokerUrl(url).url, {}, 0});
  QSignalSpy failures(&publisher, &publish::MqttPublisher::failed);
  if (connects) {
    QTRY_COMPARE_WITH_TIMEOUT(publisher.state(), publish::MqttPublisher::State::Connected, 10000);
  } else {
    QTRY_COMPARE_WITH_TIMEOUT(failures.count(), 1, 10000);
    const QString text = failures.first().first().toString();
    QVERIFY2(text.startsWith(QStringLiteral("The secure connection failed")), qPrintable(text));
    QVERIFY(publisher.state() != publish::MqttPublisher::State::Connected);
  }
}

QTEST_GUILESS_MAIN(TestPublishing)
#include "test_publishing.moc"
