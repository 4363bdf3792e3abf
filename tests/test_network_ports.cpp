// Boards on another computer: the panel against the simulated board served by a real ser2net on
// 127.0.0.1, as an RFC 2217 port and as a raw TCP port, and against small scripted servers for
// what ser2net does not do (another baud rate, a server that never speaks). Whatever happens:
// the window stays responsive, each failure has its own message, and Start is enabled again.

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include "link/io/board_link.h"
#include "link/io/network_line.h"
#include "link/protocol/protocol.h"
#include "panel/ui/design.h"
#include "tests/support/panel_driver.h"
#include "tests/support/ser2net_process.h"
#include "tests/support/sim_process.h"

namespace {

const QStringList SteadyBoard{"--fast", "--no-link", "--inputs", "steady", "--input", "5A", "--seed", "7"};

// ser2net's RFC 2217 opening (WILL SGA, DO SGA, WILL ECHO, DONT ECHO, DO BINARY, WILL BINARY,
// DO COM-PORT-OPTION), then its answers to the settings with the baud rate as 9600.
const QByteArray Opening = QByteArray::fromHex("fffb03fffd03fffb01fffe01fffd00fffb00fffd2c");
const QByteArray AnswersWith9600 = QByteArray::fromHex("fffa2c6500002580fff0fffa2c6608fff0fffa2c6701fff0"
                                                       "fffa2c6801fff0fffa2c6901fff0");

// A server on the test's own thread: what it does with each client is the test's.
class ScriptedServer : public QObject {
public:
  enum class Script { NeverSpeaks, LineThenClose, AnotherBaudRate, NeverConfirms };

  explicit ScriptedServer(Script script) : script_(script) {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket *client = server_.nextPendingConnection())
        serve(client);
    });
  }
  QString url(const char *scheme) const {
    return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(server_.serverPort());
  }

private:
  void serve(QTcpSocket *client) {
    client->setParent(this);
    switch (script_) {
    case Script::NeverSpeaks:
      break;
    case Script::LineThenClose:
      client->write("Port's device already in use\r\n");
      client->disconnectFromHost();
      break;
    case Script::NeverConfirms:
      client->write(Opening); // agrees to COM-PORT-OPTION, then answers no setting
      break;
    case Script::AnotherBaudRate:
      client->write(Opening);
      connect(client, &QTcpSocket::readyRead, client, [client] {
        if (client->readAll().contains(QByteArray::fromHex("fffa2c01")))
          client->write(AnswersWith9600);
      });
      break;
    }
  }

  Script script_;
  QTcpServer server_;
};

// The boxes a status reply fills, but the board's clock.
QStringList shownReadings(PanelDriver &panel) {
  const Form1Controls &c = panel.form.controls();
  QStringList texts;
  for (const QLineEdit *box : {c.Text1[0], c.Text1[1], c.Text2[0], c.Text2[1], c.Text2[2], c.Text2[3], c.Text3[0],
                               c.Text3[1], c.Text3[2], c.Text3[3], c.Text10[0], c.Text10[1], c.Text11[0], c.Text11[1]})
    texts << box->text();
  return texts;
}

// Polls `port` and uses each composer once while polling; returns the readings then shown.
QStringList pollWithEachComposer(PanelDriver &panel, const QString &port, SimProcess &sim) {
  const Form1Controls &c = panel.form.controls();
  panel.choosePort(port);
  panel.once(
      0, [&] { return protocol::isStatusReply(panel.form.state().LastReply); },
      [&] {
        c.Command1[10]->click(); // output bit 2
        panel.once(
            0, [&] { return sim.commands().contains(QStringLiteral("*O 04")); },
            [&] {
              c.Text5[0]->setText(QStringLiteral("2031-02-03"));
              c.Text5[1]->setText(QStringLiteral("04:05:06"));
              c.Command4->click();
              panel.once(
                  0, [&] { return sim.commands().contains(QStringLiteral("*C 310203 040506")); },
                  [&] {
                    c.Text4[0]->setText(QStringLiteral("ⅰ髙ｿ表示")); // FA 40, FB FC, BF, 95 5C, 8E A6
                    c.Text4[1]->setText(QStringLiteral("net"));
                    c.Command5->click();
                    panel.once(
                        0, [&] { return sim.commands().join('\n').contains(QStringLiteral("*L ⅰ髙ｿ表示")); },
                        [&] {
                          c.Text9[1]->setText(QStringLiteral("63"));
                          panel.once(
                              0, [&] { return sim.commands().contains(QStringLiteral("*A 3F")); },
                              [&] {
                                // One more poll, so the boxes show the board after the last command.
                                const int seen = int(sim.commands().size());
                                panel.once(
                                    0, [&sim, seen] { return sim.commands().size() >= seen + 2; },
                                    [&] { c.Command3->click(); });
                              });
                        });
                  });
            });
      });
  panel.pressStart();
  return shownReadings(panel);
}

} // namespace

class NetworkPortsTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { design::installFontSubstitutes(); }

  // Through ser2net the panel polls, sends each composer's command whole, and shows what it
  // shows on the board's own pty.
  void pollingThroughSer2netShowsWhatALocalPortShows_data() {
    QTest::addColumn<bool>("rfc2217");
    QTest::newRow("RFC 2217") << true;
    QTest::newRow("raw TCP") << false;
  }

  void pollingThroughSer2netShowsWhatALocalPortShows() {
    QFETCH(bool, rfc2217);
    SimProcess local(SteadyBoard);
    QVERIFY(local.start());
    PanelDriver direct;
    const QStringList expected = pollWithEachComposer(direct, local.device(), local);

    SimProcess sim(SteadyBoard);
    QVERIFY(sim.start());
    Ser2netProcess ser2net(sim.device());
    QVERIFY(ser2net.start());
    PanelDriver panel;
    const QStringList shown = pollWithEachComposer(panel, rfc2217 ? ser2net.rfc2217Url() : ser2net.rawUrl(), sim);

    const QStringList received = sim.commands();
    for (const char *command : {"*O 04", "*C 310203 040506", "*A 3F"})
      QVERIFY2(received.contains(command), qPrintable(received.join('\n')));
    const QString lcd =
        QStringLiteral("*L ") + QStringLiteral("ⅰ髙ｿ表示").leftJustified(16) + QStringLiteral("net").leftJustified(16);
    QVERIFY2(received.contains(lcd), qPrintable(received.join('\n')));
    QVERIFY2(received.count(QStringLiteral("*R")) >= 4, qPrintable(received.join('\n')));
    QVERIFY2(std::all_of(received.begin(), received.end(), [](const QString &c) { return c.startsWith('*'); }),
             qPrintable(received.join('\n')));
    QCOMPARE(shown, expected);
    QCOMPARE(shown.value(0), QStringLiteral("5A"));
    QCOMPARE(shown.value(1), QStringLiteral("04"));
    QVERIFY(panel.startEnabled());
    QVERIFY(!panel.form.loop().portOpen());
  }

  // The settings the panel asks for, as ser2net reports them back in its answers.
  void ser2netConfirmsTheSettingsAsked() {
    SimProcess sim(SteadyBoard);
    QVERIFY(sim.start());
    Ser2netProcess ser2net(sim.device());
    QVERIFY(ser2net.start());
    NetworkLine line;
    QVERIFY2(line.open(portname::resolve(ser2net.rfc2217Url())), qPrintable(line.errorString()));
    const telnet::Session &session = *line.session();
    QCOMPARE(session.answered(telnet::Setting::BaudRate), 19200u);
    QCOMPARE(session.answered(telnet::Setting::DataSize), 8u);
    QCOMPARE(session.answered(telnet::Setting::Parity), uint(telnet::comport::ParityNone));
    QCOMPARE(session.answered(telnet::Setting::StopSize), 1u);
    QCOMPARE(session.answered(telnet::Setting::Control), uint(telnet::comport::NoFlowControl));
  }

  // A reply byte FF (Telnet's IAC) reaches the panel as one FF on either kind of port.
  void replyByteFFSurvives_data() {
    QTest::addColumn<bool>("rfc2217");
    QTest::newRow("RFC 2217") << true;
    QTest::newRow("raw TCP") << false;
  }

  void replyByteFFSurvives() {
    QFETCH(bool, rfc2217);
    SimProcess sim({"--fast", "--no-link", "--trailing", "\\xFF\\xFF\\xFFZ\\r"});
    QVERIFY(sim.start());
    Ser2netProcess ser2net(sim.device());
    QVERIFY(ser2net.start());
    NetworkLine line;
    QVERIFY2(line.open(portname::resolve(rfc2217 ? ser2net.rfc2217Url() : ser2net.rawUrl())),
             qPrintable(line.errorString()));
    for (int i = 0; i < 3; ++i) {
      line.discardPending();
      QVERIFY(line.output(protocol::encodeCommand(protocol::statusRequest())));
      QByteArray reply;
      QVERIFY(QTest::qWaitFor(
          [&] {
            reply += line.input(1024);
            return reply.endsWith("\xFF\xFF\xFFZ\r");
          },
          2000));
      QCOMPARE(reply.size(), protocol::expectedReplyLength(protocol::statusRequest()) + 5);
      QVERIFY(reply.startsWith(":R"));
    }
  }

  // A board that streams without a CR through ser2net: every poll gives up after its timeout,
  // the window keeps answering and Stop works, as on a local port.
  void floodThroughSer2netIsSurvived_data() {
    QTest::addColumn<bool>("rfc2217");
    QTest::newRow("RFC 2217") << true;
    QTest::newRow("raw TCP") << false;
  }

  void floodThroughSer2netIsSurvived() {
    QFETCH(bool, rfc2217);
    SimProcess sim({"--fast", "--no-link", "--flood"});
    QVERIFY(sim.start());
    Ser2netProcess ser2net(sim.device());
    QVERIFY(ser2net.start());
    PanelDriver panel;
    panel.choosePort(rfc2217 ? ser2net.rfc2217Url() : ser2net.rawUrl());
    QStringList replies;
    connect(&panel.form.loop(), &PollingLoop::replyReceived, this, [&](const QString &reply) { replies << reply; });
    qint64 worstGap = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    connect(&ticker, &QTimer::timeout, this, [&] { worstGap = std::max(worstGap, sinceTick.restart()); });
    panel.at(0, [&] {
      sinceTick.start();
      ticker.start(100);
    });
    constexpr int StopMs = 1200; // a flood through ser2net keeps two cores busy: short
    panel.stopAt(StopMs);
    const qint64 took = panel.pressStart();

    QVERIFY2(took >= StopMs && took <= StopMs + 300 + 50 + 500, qPrintable(QString::number(took)));
    QVERIFY2(worstGap < 1000, qPrintable(QString::number(worstGap)));
    QVERIFY2(replies.size() >= 2, qPrintable(QString::number(replies.size())));
    QVERIFY2(std::all_of(replies.begin(), replies.end(), [](const QString &r) { return r == protocol::NoReply; }),
             qPrintable(replies.join('|').left(300)));
    QVERIFY(panel.startEnabled());
    QVERIFY(!panel.form.loop().portOpen());
  }

  // Each failure: its own message in the RX box, within its time, Start enabled again.
  void failuresSayWhatHappened_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("shortestMs");
    QTest::addColumn<int>("longestMs");
    QTest::newRow("unresolvable name") << "unresolvable"
                                       << "the host no-such-host.invalid is not known" << 0 << 2500;
    QTest::newRow("refused") << "refused"
                             << "nothing answers on port" << 0 << 1000;
    QTest::newRow("accepts and never speaks")
        << "silent"
        << "does not speak RFC 2217 (for a raw TCP port use socket://" << 2900 << 4000;
    QTest::newRow("closes at once after a line (RFC 2217)")
        << "line rfc2217"
        << "closed the connection at once: Port's device already in use" << 0 << 1000;
    QTest::newRow("closes at once after a line (raw TCP)")
        << "line socket"
        << "closed the connection at once: Port's device already in use" << 0 << 1500;
    QTest::newRow("ser2net's port held by another client") << "held"
                                                           << "closed the connection at once: Port" << 0 << 1500;
    QTest::newRow("settings never confirmed") << "unconfirmed"
                                              << "the server did not confirm the baud rate within 3 s" << 2900 << 4000;
    QTest::newRow("another baud rate") << "9600"
                                       << "the server set the baud rate to 9600 instead of 19200" << 0 << 1000;
    QTest::newRow("ser2net stopped while polling") << "stopped"
                                                   << "the connection was lost" << 600 << 2500;
    QTest::newRow("Stop during a connect") << "stop"
                                           << "connecting was stopped" << 250 << 800;
    QTest::newRow("window closed during a connect") << "close"
                                                    << "" << 250 << 800;
  }

  void failuresSayWhatHappened() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(int, shortestMs);
    QFETCH(int, longestMs);

    // The board and ser2net, for the rows that reach them.
    const bool needsBoard = kind == "stopped" || kind == "held";
    SimProcess sim(SteadyBoard);
    QVERIFY(!needsBoard || sim.start());
    Ser2netProcess ser2net(sim.device());
    QVERIFY(!needsBoard || ser2net.start());
    const auto server = [&kind] {
      if (kind.startsWith("line"))
        return ScriptedServer::Script::LineThenClose;
      if (kind == "unconfirmed")
        return ScriptedServer::Script::NeverConfirms;
      return kind == "9600" ? ScriptedServer::Script::AnotherBaudRate : ScriptedServer::Script::NeverSpeaks;
    };
    ScriptedServer scripted(server());
    QTcpSocket otherClient;
    auto panel = std::make_unique<PanelDriver>();
    QString port = scripted.url("rfc2217");
    if (kind == "unresolvable")
      port = QStringLiteral("rfc2217://no-such-host.invalid:7217");
    else if (kind == "refused")
      port = QStringLiteral("socket://127.0.0.1:%1").arg(freeTcpPort());
    else if (kind == "line socket")
      port = scripted.url("socket");
    else if (kind == "stopped")
      port = ser2net.rfc2217Url();
    if (kind == "held") {
      otherClient.connectToHost(QHostAddress::LocalHost, ser2net.rfc2217Port());
      QVERIFY(otherClient.waitForConnected(2000));
      QVERIFY(QTest::qWaitFor([&] { return otherClient.bytesAvailable() > 0; }, 2000)); // it has the device
      port = ser2net.rawUrl();
    }
    panel->choosePort(port);
    QSignalSpy lost(&panel->form.loop(), &PollingLoop::lineLost);
    bool closed = false;
    if (kind == "stop")
      panel->stopAt(300);
    else if (kind == "close")
      panel->at(300, [&] { closed = panel->form.close(); });
    else if (kind == "stopped")
      panel->at(600, [&] { ser2net.stop(); });
    else
      panel->stopAt(6000); // only a safety net

    const qint64 took = panel->pressStart();
    QVERIFY2(took >= shortestMs && took <= longestMs, qPrintable(QString::number(took)));
    QVERIFY2(panel->rx().contains(message), qPrintable(panel->rx()));
    if (kind == "close") {
      QVERIFY(!closed); // ignored while the loop ran, then closed once idle
      QVERIFY(!panel->form.isVisible());
    }
    QVERIFY(panel->startEnabled());
    QVERIFY(!panel->form.loop().polling());
    QVERIFY(!panel->form.loop().portOpen());
    if (kind == "stopped") {
      QCOMPARE(lost.count(), 1);
      QVERIFY2(sim.commands().count(QStringLiteral("*R")) >= 3, qPrintable(sim.commands().join('\n')));
    }
  }
};

QTEST_MAIN(NetworkPortsTest)
#include "test_network_ports.moc"
