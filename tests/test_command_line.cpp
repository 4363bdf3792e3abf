// The panel's command line: what each option asks for, and that help, version and mistakes are
// answered by the real program without a display.

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "app/command_line.h"
#include "link/io/port_lock.h"
#include "panel/core/reading_csv.h"
#include "tests/support/sim_process.h"

using commandline::Outcome;

Q_DECLARE_METATYPE(Outcome::Action)

namespace {

// The lines of a CSV file, their CR LF taken off.
QList<QByteArray> csvLines(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  QList<QByteArray> lines = file.readAll().split('\n');
  lines.removeLast();  // after the last line end, or a row still being written
  for (QByteArray &line : lines)
    line.chop(1);
  return lines;
}

QString programPath(const QString &program) { return program == "sim" ? boardpanelSimPath() : boardpanelPath(); }

} // namespace

class TestCommandLine : public QObject {
  Q_OBJECT

  QTemporaryDir passwords_;

private slots:
  void initTestCase() {
    QCoreApplication::setApplicationName("boardpanel");
    QCoreApplication::setApplicationVersion("1.2.3");
    const std::pair<const char *, QByteArray> files[] = {
        {"password", "open sesame\nsecond line\n"}, {"crlf", "open sesame\r\n"}, {"empty", "\n"}};
    for (const auto &[name, text] : files) {
      QFile file(passwords_.filePath(QLatin1String(name)));
      QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    }
  }

  void argumentsGiveTheirOutcome_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Outcome::Action>("action");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("start");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("textHolds");

    using A = Outcome::Action;
    QTest::newRow("nothing: the design") << QStringList{} << A::Run << "" << false << 0 << QStringList{};
    QTest::newRow("--port") << QStringList{"--port", "COM5"} << A::Run << "COM5" << false << 0 << QStringList{};
    QTest::newRow("--port=") << QStringList{"--port=ttyUSB0"} << A::Run << "ttyUSB0" << false << 0 << QStringList{};
    QTest::newRow("port alone") << QStringList{"/dev/ttyUSB0"} << A::Run << "/dev/ttyUSB0" << false << 0 << QStringList{};
    QTest::newRow("--start") << QStringList{"--start"} << A::Run << "" << true << 0 << QStringList{};
    QTest::newRow("--start and port") << QStringList{"--start", "ttyACM0"} << A::Run << "ttyACM0" << true << 0 << QStringList{};
    QTest::newRow("window-system option") << QStringList{"-platform", "offscreen", "COM3"} << A::Run << "COM3" << false << 0 << QStringList{};
    QTest::newRow("--help") << QStringList{"--help"} << A::Print << "" << false << 0 << QStringList{"--port <PORT>", "--start", "[PORT]"};
    QTest::newRow("-h") << QStringList{"-h"} << A::Print << "" << false << 0 << QStringList{"--version"};
    QTest::newRow("--version") << QStringList{"--version"} << A::Print << "" << false << 0 << QStringList{"boardpanel 1.2.3"};
    QTest::newRow("-v") << QStringList{"-v"} << A::Print << "" << false << 0 << QStringList{"boardpanel 1.2.3"};
    QTest::newRow("unknown option") << QStringList{"--bogus"} << A::Fail << "" << false << 2 << QStringList{"bogus", "--help"};
    QTest::newRow("unknown short option") << QStringList{"-x", "COM1"} << A::Fail << "" << false << 2 << QStringList{"'x'"};
    QTest::newRow("missing value") << QStringList{"--port"} << A::Fail << "" << false << 2 << QStringList{"port"};
    QTest::newRow("two ports") << QStringList{"COM1", "COM2"} << A::Fail << "" << false << 2 << QStringList{"COM2"};
    QTest::newRow("--record without a file") << QStringList{"--record"} << A::Fail << "" << false << 2 << QStringList{"record"};
    QTest::newRow("help names plot and record") << QStringList{"--help"} << A::Print << "" << false << 0 << QStringList{"--plot", "--record <FILE>"};
    QTest::newRow("port given twice") << QStringList{"--port", "COM1", "COM2"} << A::Fail << "" << false << 2 << QStringList{"COM1", "COM2"};
    // Each option given twice: one that takes a value is refused, naming it, rather than one
    // of the two silently winning; a flag twice is the flag.
    QTest::newRow("--port twice") << QStringList{"--port", "COM1", "--port", "COM2"} << A::Fail << "" << false << 2 << QStringList{"port is given twice", "COM1", "COM2"};
    QTest::newRow("--port= twice") << QStringList{"--port=COM1", "--start", "--port=COM1"} << A::Fail << "" << false << 2 << QStringList{"port is given twice"};
    QTest::newRow("--port and port alone") << QStringList{"COM3", "--port", "COM4"} << A::Fail << "" << false << 2 << QStringList{"port is given twice", "COM4", "COM3"};
    QTest::newRow("two ports alone") << QStringList{"ttyUSB0", "ttyUSB1"} << A::Fail << "" << false << 2 << QStringList{"port is given twice", "ttyUSB0", "ttyUSB1"};
    QTest::newRow("--record twice") << QStringList{"--record", "a.csv", "--record=b.csv"} << A::Fail << "" << false << 2 << QStringList{"'--record' is given twice", "a.csv", "b.csv"};
    QTest::newRow("--start twice") << QStringList{"--start", "COM2", "--start"} << A::Run << "COM2" << true << 0 << QStringList{};
    QTest::newRow("--plot twice") << QStringList{"--plot", "--plot"} << A::Run << "" << false << 0 << QStringList{};
    QTest::newRow("--help twice") << QStringList{"--help", "-h"} << A::Print << "" << false << 0 << QStringList{"--port <PORT>"};
    QTest::newRow("--version twice") << QStringList{"-v", "--version"} << A::Print << "" << false << 0 << QStringList{"boardpanel 1.2.3"};
    QTest::newRow("Qt's option twice is Qt's") << QStringList{"-plugin", "a", "-plugin", "b"} << A::Run << "" << false << 0 << QStringList{};
    // An empty text would silently mean COM1, or no recording at all.
    QTest::newRow("--port empty") << QStringList{"--port", ""} << A::Fail << "" << false << 2 << QStringList{"port is empty"};
    QTest::newRow("--port= empty") << QStringList{"--start", "--port="} << A::Fail << "" << false << 2 << QStringList{"port is empty"};
    QTest::newRow("empty port alone") << QStringList{""} << A::Fail << "" << false << 2 << QStringList{"port is empty"};
    QTest::newRow("--record empty") << QStringList{"--record", "", "COM1"} << A::Fail << "" << false << 2 << QStringList{"--record is empty"};
    QTest::newRow("--record= empty") << QStringList{"--record="} << A::Fail << "" << false << 2 << QStringList{"--record is empty"};
    QTest::newRow("--help-all lists Qt's options") << QStringList{"--help-all"} << A::Print << "" << false << 0 << QStringList{"--port <PORT>", "platform <name[:options]>", "style <style>", "reverse"};
  }

  void argumentsGiveTheirOutcome() {
    QFETCH(QStringList, arguments);
    QFETCH(Outcome::Action, action);
    QFETCH(QString, port);
    QFETCH(bool, start);
    QFETCH(int, exitCode);
    QFETCH(QStringList, textHolds);

    const Outcome outcome = commandline::parsePanelArguments(QStringList{"/usr/bin/boardpanel"} + arguments);
    QCOMPARE(outcome.action, action);
    QCOMPARE(outcome.options.port, port);
    QCOMPARE(outcome.options.start, start);
    QCOMPARE(outcome.exitCode, exitCode);
    for (const QString &part : textHolds)
      QVERIFY2(outcome.text.contains(part), qPrintable(outcome.text));
  }

  // --help lists the panel's options only; Qt's are in --help-all.
  void helpLeavesQtsOptionsToHelpAll() {
    const Outcome help = commandline::parsePanelArguments({"boardpanel", "--help"});
    QVERIFY(help.text.contains("--help-all"));
    QVERIFY2(!help.text.contains("platform") && !help.text.contains("style"), qPrintable(help.text));
    const Outcome all = commandline::parsePanelArguments({"boardpanel", "--help-all"});
    for (const QString &line : help.text.split('\n')) {
      if (line.trimmed().startsWith('-'))  // every option of --help is in --help-all as well
        QVERIFY2(all.text.contains(line.trimmed().section(' ', 0, 1)), qPrintable(line));
    }
  }

  void plotAndRecordOptions_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("plot");
    QTest::addColumn<QString>("recordFile");
    QTest::addColumn<QString>("port");
    QTest::newRow("neither") << QStringList{"COM2"} << false << "" << "COM2";
    QTest::newRow("--plot") << QStringList{"--plot", "COM2"} << true << "" << "COM2";
    QTest::newRow("--record") << QStringList{"--record", "bench.csv", "--start"} << false << "bench.csv" << "";
    QTest::newRow("--record= with a blank") << QStringList{"--record=/tmp/a b.csv"} << false << "/tmp/a b.csv" << "";
    QTest::newRow("both, and a port") << QStringList{"--plot", "ttyUSB0", "--record", "x.csv"} << true << "x.csv" << "ttyUSB0";
    QTest::newRow("a file named like an option") << QStringList{"--record", "--plot"} << false << "--plot" << "";
  }

  void plotAndRecordOptions() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, plot);
    QFETCH(QString, recordFile);
    QFETCH(QString, port);
    const Outcome outcome = commandline::parsePanelArguments(QStringList{"boardpanel"} + arguments);
    QCOMPARE(outcome.action, Outcome::Action::Run);
    QCOMPARE(outcome.options.plot, plot);
    QCOMPARE(outcome.options.recordFile, recordFile);
    QCOMPARE(outcome.options.port, port);
  }

  void trafficLogOptions_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("logFile");
    QTest::addColumn<bool>("logWindow");
    QTest::newRow("neither") << QStringList{"COM2"} << "" << false;
    QTest::newRow("--log") << QStringList{"--log", "traffic.txt", "--start"} << "traffic.txt" << false;
    QTest::newRow("--log=") << QStringList{"--log=/tmp/a b.txt"} << "/tmp/a b.txt" << false;
    QTest::newRow("--log-window") << QStringList{"--log-window", "COM2"} << "" << true;
    QTest::newRow("both") << QStringList{"--log-window", "--log", "x.txt", "--plot"} << "x.txt" << true;
  }

  void trafficLogOptions() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, logFile);
    QFETCH(bool, logWindow);
    const Outcome outcome = commandline::parsePanelArguments(QStringList{"boardpanel"} + arguments);
    QCOMPARE(outcome.action, Outcome::Action::Run);
    QCOMPARE(outcome.options.logFile, logFile);
    QCOMPARE(outcome.options.logWindow, logWindow);
    for (const QStringList &wrong : {QStringList{"--log"}, QStringList{"--log="}, QStringList{"--log", "a", "--log", "b"}})
      QCOMPARE(commandline::parsePanelArguments(QStringList{"boardpanel"} + wrong).action, Outcome::Action::Fail);
  }

  // A broker that cannot be used is refused before any window, with the reason.
  void brokerOptionsRefused_data() {
    QTest::addColumn<QStringList>("arguments");  // {dir} stands for a folder of password files
    QTest::addColumn<QString>("reason");
    QTest::newRow("no host") << QStringList{"--mqtt", "mqtt:///lab"} << "names no host";
    QTest::newRow("no host before the port") << QStringList{"--mqtt", "mqtt://:1883/lab"} << "names no host";
    QTest::newRow("no host after the user") << QStringList{"--mqtt", "mqtt://bob@/lab"} << "names no host";
    QTest::newRow("port 0") << QStringList{"--mqtt", "mqtt://broker:0/lab"} << "port '0'";
    QTest::newRow("port too big") << QStringList{"--mqtt", "mqtt://broker:65536/lab"} << "port '65536'";
    QTest::newRow("port not a number") << QStringList{"--mqtt", "mqtt://broker:mqtt/lab"} << "port 'mqtt'";
    QTest::newRow("empty port") << QStringList{"--mqtt", "mqtts://broker:/lab"} << "port ''";
    QTest::newRow("unknown scheme") << QStringList{"--mqtt", "http://broker/lab"} << "Unknown scheme 'http'";
    QTest::newRow("websocket scheme") << QStringList{"--mqtt", "ws://broker/lab"} << "Unknown scheme 'ws'";
    QTest::newRow("no scheme") << QStringList{"--mqtt", "broker:1883"} << "not a broker URL";
    QTest::newRow("password in the URL") << QStringList{"--mqtt", "mqtt://bob:hunter2@broker/lab"} << "--mqtt-password-file";
    QTest::newRow("empty password in the URL") << QStringList{"--mqtt", "mqtt://bob:@broker/lab"} << "--mqtt-password-file";
    QTest::newRow("empty user") << QStringList{"--mqtt", "mqtt://@broker/lab"} << "user name";
    QTest::newRow("blank in the host") << QStringList{"--mqtt", "mqtt://my broker/lab"} << "not a host name";
    QTest::newRow("IPv6 without its bracket") << QStringList{"--mqtt", "mqtt://[::1/lab"} << "not a host name";
    QTest::newRow("wildcard in the prefix") << QStringList{"--mqtt", "mqtt://broker/lab/#"} << "'#'";
    QTest::newRow("plus in the prefix") << QStringList{"--mqtt", "mqtt://broker/+/bench"} << "'+'";
    QTest::newRow("query") << QStringList{"--mqtt", "mqtt://broker/lab?x=1"} << "does not belong in a topic";
    QTest::newRow("QoS 2") << QStringList{"--mqtt", "mqtt://broker/lab", "--mqtt-qos", "2"} << "0 or 1, not '2'";
    QTest::newRow("QoS without a broker") << QStringList{"--mqtt-qos", "1"} << "need --mqtt";
    QTest::newRow("password file without a broker") << QStringList{"--mqtt-password-file", "{dir}/password"} << "need --mqtt";
    QTest::newRow("password file without a user") << QStringList{"--mqtt", "mqtt://broker/lab", "--mqtt-password-file", "{dir}/password"} << "user name";
    QTest::newRow("missing password file") << QStringList{"--mqtt", "mqtt://bob@broker/lab", "--mqtt-password-file", "{dir}/none"} << "{dir}/none";
    QTest::newRow("empty password file") << QStringList{"--mqtt", "mqtt://bob@broker/lab", "--mqtt-password-file", "{dir}/empty"} << "holds no password";
  }

  void brokerOptionsRefused() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    arguments.replaceInStrings("{dir}", passwords_.path());
    reason.replace("{dir}", passwords_.path());
    const Outcome outcome = commandline::parsePanelArguments(QStringList{"boardpanel"} + arguments);
    QCOMPARE(outcome.action, Outcome::Action::Fail);
    QCOMPARE(outcome.exitCode, commandline::UsageError);
    QVERIFY2(outcome.text.contains(reason), qPrintable(outcome.text));
    for (const char *secret : {"hunter2", "sesame"})
      QVERIFY2(!outcome.text.contains(QLatin1String(secret)), qPrintable(outcome.text));
  }

  void brokerOptionsRead_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("url");  // as the menu shows it
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("qos");
    QTest::addColumn<QByteArray>("password");
    QTest::newRow("none") << QStringList{} << "" << false << "" << 0 << QByteArray();
    QTest::newRow("host alone: port and prefix by default") << QStringList{"--mqtt", "mqtt://broker"} << "mqtt://broker:1883/boardpanel" << false << "broker" << 0 << QByteArray();
    QTest::newRow("TLS by default on 8883") << QStringList{"--mqtt=mqtts://bob@broker.lab.example/bench3"} << "mqtts://bob@broker.lab.example:8883/bench3" << true << "broker.lab.example" << 0 << QByteArray();
    QTest::newRow("port, levels, a slash at the end") << QStringList{"--mqtt", "MQTT://10.0.0.5:1884/lab/bench3/"} << "mqtt://10.0.0.5:1884/lab/bench3" << false << "10.0.0.5" << 0 << QByteArray();
    QTest::newRow("IPv6") << QStringList{"--mqtt", "mqtt://[::1]:1999/x"} << "mqtt://[::1]:1999/x" << false << "::1" << 0 << QByteArray();
    QTest::newRow("QoS 1") << QStringList{"--mqtt", "mqtt://broker/lab", "--mqtt-qos", "1"} << "mqtt://broker:1883/lab" << false << "broker" << 1 << QByteArray();
    QTest::newRow("password file") << QStringList{"--mqtt-password-file", "{dir}/password", "--mqtt", "mqtt://bob@broker/lab"} << "mqtt://bob@broker:1883/lab" << false << "broker" << 0 << QByteArray("open sesame");
    QTest::newRow("password file with CR LF") << QStringList{"--mqtt", "mqtt://bob@broker/lab", "--mqtt-password-file", "{dir}/crlf"} << "mqtt://bob@broker:1883/lab" << false << "broker" << 0 << QByteArray("open sesame");
  }

  void brokerOptionsRead() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, url);
    QFETCH(bool, tls);
    QFETCH(QString, host);
    QFETCH(int, qos);
    QFETCH(QByteArray, password);
    arguments.replaceInStrings("{dir}", passwords_.path());
    const Outcome outcome = commandline::parsePanelArguments(QStringList{"boardpanel"} + arguments);
    QCOMPARE(outcome.action, Outcome::Action::Run);
    QCOMPARE(outcome.options.broker.has_value(), !url.isEmpty());
    if (!outcome.options.broker)
      return;
    const publish::BrokerSettings &broker = *outcome.options.broker;
    QCOMPARE(broker.url.text(), url);
    QCOMPARE(broker.url.tls, tls);
    QCOMPARE(broker.url.host, host);
    QCOMPARE(broker.qos, qos);
    QCOMPARE(broker.password, password);
  }

  // The real programs, with no display and no platform chosen: a window would abort the panel.
  void answeredWithoutADisplay_data() {
    QTest::addColumn<QString>("program");  // the panel, or the simulated board
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    QTest::newRow("help") << "panel" << QStringList{"--help"} << "C.UTF-8" << 0 << "Press Start once the window is up." << "";
    QTest::newRow("help in Japanese") << "panel" << QStringList{"-h"} << "ja_JP.UTF-8" << 0 << "ウィンドウが開いたらスタートを押します。" << "";
    QTest::newRow("Qt's own help lines in Japanese") << "panel" << QStringList{"-h"} << "ja_JP.UTF-8" << 0 << "オプション:" << "";
    QTest::newRow("version") << "panel" << QStringList{"--version"} << "C.UTF-8" << 0 << "boardpanel 1.0.0" << "";
    QTest::newRow("unknown option") << "panel" << QStringList{"--frobnicate"} << "C.UTF-8" << 2 << "" << "frobnicate";
    QTest::newRow("missing value") << "panel" << QStringList{"--start", "--port"} << "C.UTF-8" << 2 << "" << "'--port'";
    QTest::newRow("password in the broker's URL") << "panel" << QStringList{"--mqtt", "mqtt://bob:pw@broker/lab"} << "C.UTF-8" << 2 << "" << "--mqtt-password-file";
    QTest::newRow("simulated board's help") << "sim" << QStringList{"--help"} << "C.UTF-8" << 0 << "Make no COM link." << "";
    QTest::newRow("simulated board's help in Japanese") << "sim" << QStringList{"--help"} << "ja_JP.UTF-8" << 0 << "COM リンクを作りません。" << "";
    QTest::newRow("simulated board's mistake in Japanese") << "sim" << QStringList{"--seed", "x"} << "ja_JP.UTF-8" << 2 << "" << "--seed には整数を指定してください";
  }

  void answeredWithoutADisplay() {
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, language);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
      environment.remove(name);
    environment.insert("LANG", language);
    QProcess panel;
    panel.setProcessEnvironment(environment);
    panel.start(programPath(program), arguments);
    QVERIFY(panel.waitForFinished(30000));
    const QString stdOut = QString::fromUtf8(panel.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(panel.readAllStandardError());
    QCOMPARE(panel.exitStatus(), QProcess::NormalExit);
    QCOMPARE(panel.exitCode(), exitCode);
    QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
    QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
    if (exitCode == 0)
      QVERIFY2(stdErr.isEmpty(), qPrintable(stdErr));
    else
      QVERIFY(stdOut.isEmpty());
  }

  // Help and version that cannot reach their reader: a script must not take nothing for them.
  void outputThatCannotBeWrittenFails_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("--help") << QStringList{"--help"};
    QTest::newRow("--help-all") << QStringList{"--help-all"};
    QTest::newRow("--version") << QStringList{"--version"};
  }

  void outputThatCannotBeWrittenFails() {
    QFETCH(QStringList, arguments);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LANG", "C.UTF-8");
    QProcess panel;
    panel.setProcessEnvironment(environment);
    panel.setStandardOutputFile("/dev/full");
    panel.start(boardpanelPath(), arguments);
    QVERIFY(panel.waitForFinished(30000));
    QCOMPARE(panel.exitStatus(), QProcess::NormalExit);
    QCOMPARE(panel.exitCode(), commandline::OutputError);
    const QString stdErr = QString::fromUtf8(panel.readAllStandardError());
    QVERIFY2(stdErr.contains("cannot write to standard output: no space left on the disk"), qPrintable(stdErr));
  }

  // The real program in an offscreen window, the simulated board on the port it is given.
  void portAndStartReachTheWindow_data() {
    QTest::addColumn<QStringList>("arguments");  // {port} stands for the board's device
    QTest::addColumn<bool>("polls");
    QTest::newRow("--port and --start") << QStringList{"--port", "{port}", "--start"} << true;
    QTest::newRow("port alone and --start") << QStringList{"--start", "{port}"} << true;
    QTest::newRow("--port= and --start") << QStringList{"--port={port}", "--start"} << true;
    QTest::newRow("--port without --start waits for the user") << QStringList{"--port", "{port}"} << false;
  }

  void portAndStartReachTheWindow() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, polls);
    SimProcess board({"--no-link"});
    QVERIFY(board.start());
    arguments.replaceInStrings("{port}", board.device());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess panel;
    panel.setProcessEnvironment(environment);
    panel.start(boardpanelPath(), arguments);
    QVERIFY(panel.waitForStarted(30000));
    if (polls) {
      QVERIFY2(board.waitForCommands(3, 30000), qPrintable(QString::fromUtf8(panel.readAllStandardError())));
      QCOMPARE(board.commands().first(), QStringLiteral("*R"));
    } else {
      QTest::qWait(1500);
      QCOMPARE(board.commands(), QStringList{});
    }
    panel.kill();
    panel.waitForFinished(30000);
    // Killed outright, it could not take its lock file away.
    QFile::remove(portlock::lockDirectory() + u'/' + portlock::lockFileName(board.device()));
  }

  // The real program recording from the command line, twice into one file: rows from the first
  // reply on, appended the second time, the header only once.
  void recordFromTheCommandLine() {
    SimProcess board({"--no-link"});
    QVERIFY(board.start());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.csv"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    qsizetype rowsBefore = 0;
    for (int run = 0; run < 2; ++run) {
      QProcess panel;
      panel.setProcessEnvironment(environment);
      panel.start(boardpanelPath(), {"--record", file, "--start", "--plot", board.device()});
      QVERIFY(panel.waitForStarted(30000));
      QVERIFY2(QTest::qWaitFor([&] { return csvLines(file).size() >= rowsBefore + 5; }, 30000),
               qPrintable(QString::fromUtf8(panel.readAllStandardError())));
      panel.terminate();  // closes the window: the loop ends and the file is closed
      QVERIFY(panel.waitForFinished(30000));
      QCOMPARE(panel.exitCode(), 0);
      const QList<QByteArray> lines = csvLines(file);
      QVERIFY(lines.size() >= rowsBefore + 5);
      QCOMPARE(lines.count(lines.front()), 1);  // one header
      QVERIFY(lines.front().startsWith("computer_time,board_date,board_time,output_port"));
      for (qsizetype i = 1; i < lines.size(); ++i)
        QCOMPARE(static_cast<std::size_t>(lines.at(i).count(',')) + 1, csv::columns().size());
      rowsBefore = lines.size();
    }
    // One row per reply: never more rows than polls.
    QVERIFY(rowsBefore - 1 <= board.commands().count(QStringLiteral("*R")));
  }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
