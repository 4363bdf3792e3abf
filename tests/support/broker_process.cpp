/*
 * Runs a real mosquitto broker and mosquitto_sub clients as child processes for the tests. The
 * broker's configuration, certificates, passwords and log share one folder, and start() writes the
 * configuration anew for each attempt, so useTls() has to come before it. A Subscriber collects
 * the client's printed lines in pending_ and sorts the complete ones into messages_ and
 * subscribed_; that happens only when a caller asks for messages or waits.
 */
#include "tests/support/broker_process.h"
#include "tests/support/ser2net_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace {

bool takesConnections(quint16 port) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, port);
  return socket.waitForConnected(200);
}

// Runs a program to its end, for at most 20 seconds. Standard error is merged into the output, so
// the warning shows why a command failed.
bool run(const QString &program, const QStringList &arguments, const QString &folder) {
  QProcess process;
  process.setWorkingDirectory(folder);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  const bool ok =
      process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  if (!ok)
    qWarning("%s %s: %s", qPrintable(program), qPrintable(arguments.join(u' ')), process.readAll().constData());
  return ok;
}

} // namespace

BrokerProcess::BrokerProcess(std::optional<Login> login) : login_(std::move(login)) {
  process_.setProcessChannelMode(QProcess::MergedChannels);
}

BrokerProcess::~BrokerProcess() { stop(); }

// Makes a self-signed CA, then a server key with its signing request, then the certificate the CA
// signs. Each step reads files from the one before, and && stops at the first failure. The file
// names are relative and resolve because run() sets the working directory.
bool BrokerProcess::useTls() {
  const QString folder = dir_.path();
  const QStringList key{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
  // The host name goes into subjectAltName, where TLS clients look for it; the extension file
  // brings it in at signing.
  QFile extensions(dir_.filePath(QStringLiteral("server.ext")));
  if (!extensions.open(QIODevice::WriteOnly) || extensions.write("subjectAltName=DNS:localhost\n") < 0)
    return false;
  extensions.close();
  tls_ = run("openssl",
             QStringList{"req", "-x509"} + key +
                 QStringList{"-keyout", "ca.key", "-out", "ca.crt", "-days", "2", "-subj", "/CN=boardpanel test CA"},
             folder) &&
         run("openssl",
             QStringList{"req"} + key +
                 QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=localhost"},
             folder) &&
         run("openssl",
             {"x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key", "-CAcreateserial", "-out",
              "server.crt", "-days", "2", "-extfile", "server.ext"},
             folder);
  return tls_;
}

namespace {

// Port 0 lets the system choose a free port, so the result depends on the ::1 address alone and
// not on a port in use.
bool hasIpv6Loopback() {
  QTcpServer probe;
  return probe.listen(QHostAddress::LocalHostIPv6, 0);
}

} // namespace

bool BrokerProcess::writeConfig() {
  QFile config(dir_.filePath(QStringLiteral("mosquitto.conf")));
  if (!config.open(QIODevice::WriteOnly))
    return false;
  // Started as root, mosquitto would change to its own user, who cannot read this folder.
  const passwd *user = getpwuid(geteuid());
  const QByteArray log = dir_.filePath(QStringLiteral("mosquitto.log")).toUtf8();
  QByteArray tls;
  if (tls_)
    tls = "cafile " + caFile().toUtf8() + "\ncertfile " + dir_.filePath(QStringLiteral("server.crt")).toUtf8() +
          "\nkeyfile " + dir_.filePath(QStringLiteral("server.key")).toUtf8() + "\n";
  // "localhost" is ::1 first on many machines (Debian's /etc/hosts): a broker reached by that
  // name listens there too, as a system's broker does.
  QByteArray text = "listener " + QByteArray::number(port_) + " 127.0.0.1\n" + tls;
  // Naming an address the machine lacks would keep the broker from starting, hence the probe. The
  // TLS lines are repeated because they belong to the listener above them.
  if (hasIpv6Loopback())
    text += "listener " + QByteArray::number(port_) + " ::1\n" + tls;
  // A subscriber that falls behind (the test's own, in a slow build) would lose QoS 0 messages
  // beyond the broker's default queue of 1000; the tests count every message.
  text += "max_queued_messages 0\n";
  text += "persistence false\nlog_type all\nlog_dest file " + log + "\nuser " +
          QByteArray(user ? user->pw_name : "root") + "\n";
  if (login_) {
    const QString passwords = dir_.filePath(QStringLiteral("passwords"));
    QProcess passwd;
    // -c creates the file afresh, so writing the configuration again on a restart does not pile up
    // entries; -b takes the password from the arguments instead of prompting.
    passwd.start(QStringLiteral("mosquitto_passwd"), {"-c", "-b", passwords, login_->user, login_->password});
    if (!passwd.waitForFinished(10000) || passwd.exitCode() != 0)
      return false;
    text += "allow_anonymous false\npassword_file " + passwords.toUtf8() + "\n";
  } else {
    text += "allow_anonymous true\n";
  }
  return config.write(text) == text.size();
}

// The port survives stop(), so a second start() comes back where clients expect the broker. A port
// kept that way gets a single attempt; a freshly picked one may be replaced, for up to three
// attempts in all.
bool BrokerProcess::start() {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const bool again = port_ != 0;
    if (!again)
      port_ = freeTcpPort();
    if (!writeConfig())
      return false;
    process_.start(QStringLiteral("mosquitto"), {"-c", dir_.filePath(QStringLiteral("mosquitto.conf"))});
    if (!process_.waitForStarted(5000))
      return false;
    // The wait also ends when the broker exits early, for example because its port is in use. The
    // second check tells that case from a broker that accepts connections.
    if (QTest::qWaitFor([&] { return process_.state() != QProcess::Running || takesConnections(port_); }, 5000) &&
        process_.state() == QProcess::Running)
      return true;
    stop();
    if (again)
      return false;
    port_ = 0;  // taken in the meantime: another one
  }
  return false;
}

void BrokerProcess::stop() {
  if (process_.state() == QProcess::NotRunning)
    return;
  process_.terminate();
  // A frozen broker does not act on SIGTERM until it is continued; SIGKILL ends it even then,
  // after the five seconds.
  if (!process_.waitForFinished(5000)) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

// A stopped process keeps its sockets open, so clients see a broker that falls silent rather than
// a closed connection.
void BrokerProcess::freeze(bool frozen) {
  if (process_.state() == QProcess::Running)
    ::kill(static_cast<pid_t>(process_.processId()), frozen ? SIGSTOP : SIGCONT);
}

QString BrokerProcess::log() {
  QFile file(dir_.filePath(QStringLiteral("mosquitto.log")));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

Subscriber::Subscriber(quint16 port, QString topic, std::optional<BrokerProcess::Login> login)
    : port_(port), topic_(std::move(topic)), login_(std::move(login)) {
  process_.setProcessChannelMode(QProcess::MergedChannels);
}

Subscriber::~Subscriber() { stop(); }

bool Subscriber::start() {
  // -F prints the retain flag, the topic and the payload after "MSG ", which sets messages apart
  // from the debug lines that -d adds. Those debug lines include the "Subscribed" that start()
  // waits for.
  QStringList arguments{"-h", "127.0.0.1", "-p", QString::number(port_), "-t", topic_, "-d", "-F", "MSG %r %t %p"};
  if (login_)
    arguments << "-u" << login_->user << "-P" << login_->password;
  // Into a pipe mosquitto_sub buffers what it prints: by lines, so that each shows at once.
  process_.start(QStringLiteral("stdbuf"), QStringList{"-oL", "mosquitto_sub"} + arguments);
  if (!process_.waitForStarted(5000))
    return false;
  // Returning before the subscription is confirmed would let a test publish messages that this
  // client never gets.
  return waitFor([](Subscriber &s) { return s.subscribed_; }, 5000);
}

void Subscriber::stop() {
  if (process_.state() == QProcess::NotRunning)
    return;
  process_.terminate();
  process_.waitForFinished(5000);
}

void Subscriber::takeOutput() {
  pending_ += process_.readAll();
  qsizetype end;
  // A read can end in the middle of a line; the rest stays in pending_ until its newline arrives.
  while ((end = pending_.indexOf('\n')) >= 0) {
    const QString line = QString::fromUtf8(pending_.left(end));
    pending_.remove(0, end + 1);
    if (line.startsWith(QLatin1String("MSG ")))
      messages_ << line.mid(4);
    else if (line.startsWith(QLatin1String("Subscribed")))
      subscribed_ = true;
  }
}

QStringList Subscriber::messages() {
  takeOutput();
  return messages_;
}

QStringList Subscriber::payloads(const QString &topic) {
  QStringList found;
  // For topic "a/b", the message "0 a/b 21" loses its flag and blank, matches "a/b " and yields
  // "21". The blank at the end keeps "a/bc" from matching.
  const QString start = topic + u' ';
  for (const QString &message : messages())
    if (message.mid(2).startsWith(start))
      found << message.mid(2 + start.size());
  return found;
}

// qWaitFor() keeps the event loop running between checks. Output is taken in before each check, so
// `done` sees the latest state.
bool Subscriber::waitFor(const std::function<bool(Subscriber &)> &done, int timeoutMs) {
  return QTest::qWaitFor([&] {
    takeOutput();
    return done(*this);
  }, timeoutMs);
}
