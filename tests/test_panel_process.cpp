// The real panel process (offscreen) against the simulated board, where its start and its
// record file can go wrong: a record file in a pipe whose reader ends, or under a file-size
// limit (the recording stops, polling goes on, the lock is given back at the end); a signal at
// any moment of its start (status 0, or gone before it held anything); signals it was started
// with ignored (they stay ignored); a record name that is not UTF-8 (the file has those bytes).

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "link/io/port_lock.h"
#include "tests/support/device_free.h"
#include "tests/support/sim_process.h"

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString lockFileOf(const QString &device) { return portlock::lockDirectory() + u'/' + portlock::lockFileName(device); }

qsizetype polls(SimProcess &board) { return board.commands().count(QStringLiteral("*R")); }

// Lines read from a descriptor that never blocks, CR LF kept.
QByteArray readSome(int fd) {
  QByteArray got;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
    got.append(buffer, n);
  return got;
}

// Ends the panel the way a user's `kill` does and checks that it ended well: status 0, no lock
// file of its own left, the port free.
void endPanel(QProcess &panel, const QString &device) {
  QVERIFY2(panel.state() == QProcess::Running, qPrintable(QString::fromUtf8(panel.readAllStandardError())));
  panel.terminate();
  QVERIFY(panel.waitForFinished(20000));
  QCOMPARE(panel.exitStatus(), QProcess::NormalExit);
  QCOMPARE(panel.exitCode(), 0);
  QVERIFY(!QFile::exists(lockFileOf(device)));
  QVERIFY(deviceIsFree(device));
}

} // namespace

Q_DECLARE_METATYPE(QProcess::ExitStatus)

class TestPanelProcess : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { qputenv("QT_QPA_PLATFORM", "offscreen"); }

  void recordIntoAPipeWhoseReaderEnds_data() {
    QTest::addColumn<bool>("fifo");  // a named pipe, else the panel's standard output into `head -n 3`
    QTest::newRow("named pipe") << true;
    QTest::newRow("standard output") << false;
  }

  void recordIntoAPipeWhoseReaderEnds() {
    QFETCH(bool, fifo);
    SimProcess board({"--fast", "--no-link"});
    QVERIFY(board.start());
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("readings.fifo"));
    int reader = -1;
    if (fifo) {
      QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
      reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      QVERIFY(reader >= 0);
    }
    QProcess panel, head;
    if (!fifo)
      panel.setStandardOutputProcess(&head);
    panel.start(boardpanelPath(), {"--record", fifo ? pipe : QStringLiteral("/dev/stdout"), "--start", board.device()});
    QVERIFY(panel.waitForStarted(30000));
    QByteArray rows;
    if (fifo) {
      QVERIFY2(QTest::qWaitFor([&] {
                 rows += readSome(reader);
                 return rows.count('\n') >= 3;
               }, 30000),
               qPrintable(QString::fromUtf8(panel.readAllStandardError())));
      ::close(reader);
    } else {
      head.start(QStringLiteral("head"), {"-n", "3"});
      QVERIFY(head.waitForFinished(30000));
      rows = head.readAllStandardOutput();
      QCOMPARE(rows.count('\n'), 3);
    }
    QVERIFY(rows.startsWith("computer_time,"));
    const qsizetype before = polls(board);
    QVERIFY(board.waitForCommands(static_cast<int>(board.commands().size() + 10), 30000));
    QVERIFY(polls(board) > before + 5);
    endPanel(panel, board.device());
  }

  // Under `ulimit -f`: the row that meets the limit stops the recording (not SIGXFSZ the panel);
  // the file keeps whole rows and polling goes on.
  void recordUnderAFileSizeLimit() {
    SimProcess board({"--fast", "--no-link"});
    QVERIFY(board.start());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.csv"));
    QProcess panel;
    panel.setChildProcessModifier([] {
      const rlimit limit{600, 600};  // the header and a few rows; the lock file fits
      ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    panel.start(boardpanelPath(), {"--record", file, "--start", board.device()});
    QVERIFY(panel.waitForStarted(30000));
    QVERIFY(board.waitForCommands(10, 30000));
    // Well past the rows that fit: each poll gives a row to write.
    const qsizetype atLimit = polls(board);
    QVERIFY(board.waitForCommands(static_cast<int>(board.commands().size() + 20), 30000));
    QVERIFY(polls(board) > atLimit + 10);
    QFile recorded(file);
    QVERIFY(recorded.open(QIODevice::ReadOnly));
    const QByteArray content = recorded.readAll();
    QVERIFY2(content.size() <= 600 && content.size() > 300, qPrintable(QString::number(content.size())));
    QVERIFY(content.endsWith("\r\n"));
    for (const QByteArray &line : content.split('\n').mid(1, content.count('\n') - 1))
      QCOMPARE(line.count(','), 16);
    endPanel(panel, board.device());
  }

  void signalAtAnyMomentOfStart_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<int>("delayMs");
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP})
      for (const int delay : {0, 3, 10, 20, 35, 50, 75, 100})
        QTest::addRow("%s after %d ms", sigabbrev_np(signalNumber), delay) << signalNumber << delay;
  }

  // Either the panel ends as asked, with status 0, or the signal came before it had set up
  // anything: then there is no lock file and no record file either.
  void signalAtAnyMomentOfStart() {
    QFETCH(int, signalNumber);
    QFETCH(int, delayMs);
    SimProcess board({"--fast", "--no-link"});
    QVERIFY(board.start());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.csv"));
    QProcess panel;
    panel.start(boardpanelPath(), {"--record", file, "--start", board.device()});
    QVERIFY(panel.waitForStarted(30000));
    QThread::usleep(static_cast<unsigned long>(delayMs) * 1000);
    QCOMPARE(::kill(static_cast<pid_t>(panel.processId()), signalNumber), 0);
    QVERIFY(panel.waitForFinished(20000));
    if (panel.exitStatus() == QProcess::NormalExit) {
      QCOMPARE(panel.exitCode(), 0);
    } else {
      QCOMPARE(panel.exitCode(), signalNumber);
      QVERIFY2(!QFile::exists(file), "killed by the signal after it had opened its record file");
    }
    QVERIFY(!QFile::exists(lockFileOf(board.device())));
    QVERIFY(deviceIsFree(board.device()));
  }

  void signalIgnoredAtStartStaysIgnored_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGHUP (nohup)") << SIGHUP;
    QTest::newRow("SIGINT (a shell's background job)") << SIGINT;
  }

  void signalIgnoredAtStartStaysIgnored() {
    QFETCH(int, signalNumber);
    SimProcess board({"--fast", "--no-link"});
    QVERIFY(board.start());
    QProcess panel;
    static int ignored = 0;
    ignored = signalNumber;
    panel.setChildProcessModifier([] { std::signal(ignored, SIG_IGN); });
    panel.start(boardpanelPath(), {"--start", board.device()});
    QVERIFY(panel.waitForStarted(30000));
    QVERIFY(board.waitForCommands(5, 30000));
    QCOMPARE(::kill(static_cast<pid_t>(panel.processId()), signalNumber), 0);
    const qsizetype before = polls(board);
    QVERIFY(board.waitForCommands(static_cast<int>(board.commands().size() + 10), 30000));
    QVERIFY(polls(board) > before + 5);
    endPanel(panel, board.device());
  }

  // The name reaches the program as bytes that are not UTF-8; the file made has exactly them.
  void recordNameKeepsItsBytes() {
    SimProcess board({"--fast", "--no-link"});
    QVERIFY(board.start());
    QTemporaryDir dir;
    const QByteArray name = QFile::encodeName(dir.path()) + "/bench\xff\xe9.csv";
    QProcess panel;
    panel.start(QStringLiteral("/bin/sh"), {"-c", R"sh(exec "$0" --record "$(printf "$1/bench\377\351.csv")" --start "$2")sh",
                                            boardpanelPath(), dir.path(), board.device()});
    QVERIFY(panel.waitForStarted(30000));
    struct stat info {};
    QVERIFY2(QTest::qWaitFor([&] { return ::stat(name.constData(), &info) == 0 && info.st_size > 300; }, 30000),
             qPrintable(QString::fromUtf8(panel.readAllStandardError())));
    endPanel(panel, board.device());
    ::unlink(name.constData());
  }
};

QTEST_GUILESS_MAIN(TestPanelProcess)
#include "test_panel_process.moc"
