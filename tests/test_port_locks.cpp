// Sharing a port with other programs, on real pseudo-terminals: a port another program holds
// (its lock file, its flock, reached directly or through a link) is refused and its lock file
// left byte for byte as it was; a free or stale one is taken, and the panel's own locks exist
// exactly while it polls.

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <csignal>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "link/io/port_lock.h"
#include "link/ports/port_name.h"
#include "tests/support/panel_driver.h"
#include "tests/support/pty_peer.h"
#include "tests/support/scoped_env.h"

namespace {

QString lockFileOf(const QString &device) { return portlock::lockDirectory() + u'/' + portlock::lockFileName(device); }

// Never opens a pipe, which would wait for a writer.
QByteArray contentOf(const QString &path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode))
    return "<not a regular file>";
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &content) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// True when some other open file holds flock on the device.
bool deviceIsFlocked(const QString &device) {
  const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0)
    return false;
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

// A process that has already ended, so its PID is free.
qint64 endedProcessId() {
  QProcess process;
  process.start("true");
  if (!process.waitForStarted(30000))
    return 0;
  const qint64 pid = process.processId();
  return process.waitForFinished(30000) ? pid : 0;
}

QByteArray fhsLine(qint64 pid) { return QStringLiteral("%1\n").arg(pid, 10).toLatin1(); }

QByteArray quoted(const QString &path) { return "'" + QFile::encodeName(path).replace("'", "'\\''") + "'"; }

// A process (sleep) with `device` open as its standard input, opened in the child so that the
// test process never opens a terminal without O_NOCTTY.
void startHoldingOpen(QProcess &process, const QString &device) {
  process.start("sh", {"-c", QString::fromLocal8Bit("exec sleep 60 < " + quoted(device))});
  QVERIFY(process.waitForStarted(30000));
  QVERIFY(QTest::qWaitFor([&] { return contentOf(QStringLiteral("/proc/%1/comm").arg(process.processId())) == "sleep\n"; }, 30000));
}

} // namespace

class TestPortLocks : public QObject {
  Q_OBJECT

  QStringList filesToRemove_;

private slots:
  void cleanup() {
    for (const QString &path : std::as_const(filesToRemove_))
      QFile::remove(path);
    filesToRemove_.clear();
  }

  // The PID on a lock file's first line, in the forms serial programs write.
  void lockFilePidsAreRead_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("pid");  // 0: none
    QTest::newRow("FHS form") << QByteArray("      4242\n") << qint64(4242);
    QTest::newRow("bare PID") << QByteArray("4242\n") << qint64(4242);
    QTest::newRow("no newline") << QByteArray("4242") << qint64(4242);
    QTest::newRow("blanks after") << QByteArray(" 4242 \n") << qint64(4242);
    QTest::newRow("Qt's form") << QByteArray("4242\nminiterm\nbench-pc\n") << qint64(4242);
    QTest::newRow("ours") << QByteArray("      4242\nboardpanel\nbench-pc\n") << qint64(4242);
    QTest::newRow("empty") << QByteArray() << qint64(0);
    QTest::newRow("empty first line") << QByteArray("\n4242\n") << qint64(0);
    QTest::newRow("PID, name and user") << QByteArray("      4242 minicom alice\n") << qint64(4242);
    QTest::newRow("PID and a tab") << QByteArray("4242\tcu\n") << qint64(4242);
    QTest::newRow("letters") << QByteArray("42a2\n") << qint64(0);
    QTest::newRow("a word first") << QByteArray("minicom 4242\n") << qint64(0);
    QTest::newRow("negative") << QByteArray("-4242\n") << qint64(0);
    QTest::newRow("zero") << QByteArray("         0\n") << qint64(0);
    QTest::newRow("binary PID of old programs") << QByteArray("\x92\x10\x00\x00", 4) << qint64(0);
  }

  void lockFilePidsAreRead() {
    QFETCH(QByteArray, content);
    QFETCH(qint64, pid);
    QCOMPARE(portlock::readPid(content).value_or(0), pid);
  }

  // Who holds a flock on one inode, from the lines of /proc/locks.
  void flockHoldersAreFound_data() {
    QTest::addColumn<QByteArray>("locks");
    QTest::addColumn<qint64>("pid");  // 0: none
    const QByteArray posix = "1: POSIX  ADVISORY  WRITE 111 00:19:6 0 EOF\n";
    const QByteArray other = "2: FLOCK  ADVISORY  WRITE 222 00:19:7 0 EOF\n";
    const QByteArray holder = "3: FLOCK  ADVISORY  WRITE 333 00:19:6 0 EOF\n";
    const QByteArray waiter = "3: -> FLOCK  ADVISORY  WRITE 444 00:19:6 0 EOF\n";
    QTest::newRow("none") << QByteArray() << qint64(0);
    QTest::newRow("the holder") << (posix + other + holder) << qint64(333);
    QTest::newRow("a waiter is not the holder") << (waiter + holder) << qint64(333);
    QTest::newRow("another inode only") << (posix + other) << qint64(0);
    QTest::newRow("another device") << QByteArray("4: FLOCK  ADVISORY  WRITE 555 00:1a:6 0 EOF\n") << qint64(0);
  }

  void flockHoldersAreFound() {
    QFETCH(QByteArray, locks);
    QFETCH(qint64, pid);
    QCOMPARE(portlock::flockHolder(locks, 0x00, 0x19, 6).value_or(0), pid);
  }

  void otherProgramsAreRespected_data() {
    QTest::addColumn<QString>("holder");      // what another program holds before Start
    QTest::addColumn<bool>("throughLink");    // the panel is given a link to the device
    QTest::addColumn<QString>("ending");      // how polling ends once the port is taken
    QTest::addColumn<QStringList>("rxHolds");  // when refused: what the message says

    QTest::newRow("live lock file") << "live lock file" << false << "" << QStringList{"another program holds the port", "sleep"};
    QTest::newRow("live lock file, no blanks") << "live lock, bare PID" << false << "" << QStringList{"another program holds the port", "sleep"};
    QTest::newRow("lock file without a PID") << "unreadable lock file" << false << "" << QStringList{"another program holds the port", "LCK..pts_"};
    // Anyone may make one: a plain open() of it would wait for a writer, the window frozen.
    QTest::newRow("lock file that is a pipe") << "pipe as lock file" << false << "" << QStringList{"another program holds the port", "LCK..pts_"};
    QTest::newRow("held flock") << "flock" << false << "" << QStringList{"another program holds the port", "flock"};
    QTest::newRow("link to a device with a live lock") << "live lock file" << true << "" << QStringList{"another program holds the port", "sleep"};
    QTest::newRow("link to a flocked device") << "flock" << true << "" << QStringList{"another program holds the port"};
    QTest::newRow("live lock file, PID name user") << "live lock, PID name user" << false << "" << QStringList{"another program holds the port", "sleep"};
    // A terminal program that locked the name it was given, a link's, and has the device open.
    QTest::newRow("another name's lock, its process has the device open") << "other name, device open" << false << ""
                                                                           << QStringList{"another program holds the port", "sleep"};
    QTest::newRow("link, another name's lock with the device open") << "other name, device open" << true << ""
                                                                    << QStringList{"another program holds the port", "sleep"};
    QTest::newRow("another name's lock, its process without the device, Stop") << "other name, device not open" << false << "stop" << QStringList{};
    QTest::newRow("stale lock file, Stop") << "stale lock file" << false << "stop" << QStringList{};
    QTest::newRow("stale lock file, PID name user, Stop") << "stale lock, PID name user" << false << "stop" << QStringList{};
    QTest::newRow("free port, lost port") << "" << false << "lost" << QStringList{};
    QTest::newRow("link to a free port, window closed") << "" << true << "close" << QStringList{};
  }

  void otherProgramsAreRespected() {
    QFETCH(QString, holder);
    QFETCH(bool, throughLink);
    QFETCH(QString, ending);
    QFETCH(QStringList, rxHolds);

    PtyPeer peer;
    QVERIFY(peer.isValid());
    const QString device = peer.device();
    const QString lockFile = lockFileOf(device);
    // The pty is new, so a lock file of its name is a leftover of some ended program.
    QFile::remove(lockFile);
    filesToRemove_ << lockFile;

    QProcess other;
    // Another name's lock file, unique to this test run.
    const QString otherLockFile = portlock::lockDirectory() + QStringLiteral("/LCK..adapter-link-%1").arg(QCoreApplication::applicationPid());
    filesToRemove_ << otherLockFile;
    if (holder == "live lock file" || holder == "live lock, bare PID" || holder == "live lock, PID name user") {
      other.start("sleep", {"60"});
      QVERIFY(other.waitForStarted(30000));
      const qint64 pid = other.processId();
      const QByteArray line = holder == "live lock file"   ? fhsLine(pid)
                              : holder == "live lock, bare PID" ? QByteArray::number(pid) + "\n"
                                                                : QByteArray::number(pid) + " minicom root\n";
      QVERIFY(writeFile(lockFile, line));
    } else if (holder == "other name, device open" || holder == "other name, device not open") {
      startHoldingOpen(other, holder == "other name, device open" ? device : QStringLiteral("/dev/null"));
      QVERIFY(writeFile(otherLockFile, fhsLine(other.processId())));
    } else if (holder == "stale lock, PID name user") {
      const qint64 pid = endedProcessId();
      QVERIFY(pid > 0);
      QVERIFY(writeFile(lockFile, QByteArray::number(pid) + " minicom root\n"));
    } else if (holder == "pipe as lock file") {
      QCOMPARE(::mkfifo(QFile::encodeName(lockFile).constData(), 0644), 0);
    } else if (holder == "unreadable lock file") {
      QVERIFY(writeFile(lockFile, "\x01\x02garbage\n"));
    } else if (holder == "stale lock file") {
      const qint64 pid = endedProcessId();
      QVERIFY(pid > 0);
      QVERIFY(writeFile(lockFile, fhsLine(pid)));
    } else if (holder == "flock") {
      other.start("flock", {"--exclusive", "--nonblock", device, "sleep", "60"});
      QVERIFY(other.waitForStarted(30000));
      QVERIFY(QTest::qWaitFor([&] { return deviceIsFlocked(device); }, 30000));
    }
    const QByteArray before = contentOf(lockFile);
    const QByteArray otherBefore = contentOf(otherLockFile);

    QTemporaryDir links;
    QString chosen = device;
    if (throughLink) {
      chosen = links.path() + "/adapter";
      QVERIFY(QFile::link(device, chosen));
    }

    PanelDriver panel;
    panel.choosePort(chosen);
    bool lockedWhilePolling = false;
    QByteArray firstLineWhilePolling;
    panel.at(600, [&] {
      const QByteArray content = contentOf(lockFile);
      firstLineWhilePolling = content.left(content.indexOf('\n') + 1);
      lockedWhilePolling = deviceIsFlocked(device);
      if (ending == "lost")
        peer.hangUp();
      else if (ending == "close")
        panel.form.close();
      else
        panel.form.controls().Command3->click();
    });
    panel.stopAt(15000);  // a safety net only
    panel.pressStart();

    if (!rxHolds.isEmpty()) {
      for (const QString &part : rxHolds)
        QVERIFY2(panel.rx().contains(part), qPrintable(panel.rx()));
      QVERIFY2(peer.commands().isEmpty(), "nothing may be sent on a port another program holds");
      QCOMPARE(contentOf(lockFile), before);
      QCOMPARE(QFile::exists(lockFile), !before.isEmpty());
      if (other.state() == QProcess::Running)  // the holder is named
        QVERIFY2(panel.rx().contains(QStringLiteral("PID %1").arg(other.processId())), qPrintable(panel.rx()));
    } else {
      QVERIFY2(!peer.commands().isEmpty() || ending == "lost", qPrintable(panel.rx()));
      QCOMPARE(firstLineWhilePolling, fhsLine(QCoreApplication::applicationPid()));
      QVERIFY(lockedWhilePolling);
      QVERIFY2(!QFile::exists(lockFile), qPrintable(contentOf(lockFile)));
      QVERIFY(!QFile::exists(lockFileOf(chosen)));
      if (ending != "lost")
        QVERIFY(!deviceIsFlocked(device));
    }
    QCOMPARE(contentOf(otherLockFile), otherBefore);  // another name's lock is never touched
    QVERIFY(panel.startEnabled() || ending == "close");
    other.kill();
    other.waitForFinished(30000);
  }

  // A pty that is a session's controlling terminal (a shell's, reused under a stale COMn link)
  // is not a board, whatever name leads to it: refused, nothing written to it.
  void aSessionsTerminalIsRefused_data() {
    QTest::addColumn<QString>("name");  // how the panel is given the pty
    QTest::newRow("its path") << "path";
    QTest::newRow("a link") << "link";
    QTest::newRow("a COMn link left behind") << "COMn";
  }

  void aSessionsTerminalIsRefused() {
    QFETCH(QString, name);
    PtyPeer peer;
    QVERIFY(peer.isValid());
    const QString device = peer.device();
    QFile::remove(lockFileOf(device));  // a leftover of some ended program, as above
    // A child that becomes a session leader and makes the pty its controlling terminal.
    QProcess session;
    session.start("sh", {"-c", QString::fromLocal8Bit("exec setsid --ctty sleep 60 < " + quoted(device))});
    QVERIFY(session.waitForStarted(30000));
    const QString stat = QStringLiteral("/proc/%1/stat").arg(session.processId());
    QVERIFY(QTest::qWaitFor([&] { return contentOf(stat).contains("(sleep)"); }, 30000));
    QVERIFY2(!contentOf(stat).split(' ').value(6).startsWith('0'), contentOf(stat).constData());  // it has a terminal

    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    const ScopedEnv env("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QString chosen = device;
    if (name == "link") {
      chosen = runtime.path() + "/adapter";
      QVERIFY(QFile::link(device, chosen));
    } else if (name == "COMn") {
      QVERIFY(QDir().mkdir(portname::linkDirectory()));
      ::chmod(QFile::encodeName(portname::linkDirectory()).constData(), 0700);
      QVERIFY(QFile::link(device, portname::linkDirectory() + "/COM7"));
      chosen = "COM7";
    }

    PanelDriver panel;
    panel.choosePort(chosen);
    panel.stopAt(15000);  // a safety net only
    panel.pressStart();
    const QString told = QStringLiteral("this is the terminal of a running session (PID %1, sleep), not a board").arg(session.processId());
    QVERIFY2(panel.rx().contains(told), qPrintable(panel.rx()));
    QVERIFY2(panel.rx().startsWith(chosen), qPrintable(panel.rx()));
    QVERIFY(panel.tx().isEmpty());
    QVERIFY(peer.commands().isEmpty());
    QVERIFY(!QFile::exists(lockFileOf(device)));
    QVERIFY(panel.startEnabled());
    session.kill();
    session.waitForFinished(30000);
  }

  // minicom names its lock file after the name it was given and takes neither flock nor an
  // exclusive open: on a link to the adapter it is seen only through its open device.
  void minicomOnALinksNameIsSeen_data() {
    QTest::addColumn<bool>("chooseTheLink");
    QTest::newRow("the panel given the same link") << true;
    QTest::newRow("the panel given the device") << false;
  }

  void minicomOnALinksNameIsSeen() {
    QFETCH(bool, chooseTheLink);
    QVERIFY2(QFileInfo::exists("/usr/bin/minicom"), "minicom is missing: run scripts/install-deps.sh");
    PtyPeer peer;
    QVERIFY(peer.isValid());
    QFile::remove(lockFileOf(peer.device()));  // a leftover of some ended program, as above
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString linkName = QStringLiteral("adapter-link-%1").arg(QCoreApplication::applicationPid());
    const QString link = home.path() + u'/' + linkName;
    QVERIFY(QFile::link(peer.device(), link));
    const QString minicomLock = portlock::lockDirectory() + "/LCK.." + linkName;
    QFile::remove(minicomLock);
    filesToRemove_ << minicomLock;

    // minicom wants a terminal of its own: script(1) gives it one.
    QProcess terminal;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("TERM", "vt100");
    terminal.setProcessEnvironment(environment);
    terminal.start("script", {"-q", "-c", QString::fromLocal8Bit("exec minicom -D " + quoted(link)), "/dev/null"});
    QVERIFY(terminal.waitForStarted(30000));
    QVERIFY2(QTest::qWaitFor([&] { return portlock::readPid(contentOf(minicomLock)).has_value(); }, 30000),
             "minicom wrote no lock file");
    const qint64 minicom = portlock::readPid(contentOf(minicomLock)).value_or(0);
    QCOMPARE(contentOf(QStringLiteral("/proc/%1/comm").arg(minicom)), QByteArray("minicom\n"));
    const QByteArray before = contentOf(minicomLock);

    PanelDriver panel;
    panel.choosePort(chooseTheLink ? link : peer.device());
    panel.stopAt(15000);  // a safety net only
    panel.pressStart();
    QVERIFY2(panel.rx().contains(QStringLiteral("another program holds the port (PID %1, minicom)").arg(minicom)),
             qPrintable(panel.rx()));
    QVERIFY(panel.tx().isEmpty());
    QCOMPARE(contentOf(minicomLock), before);
    QVERIFY(!QFile::exists(lockFileOf(peer.device())));

    ::kill(static_cast<pid_t>(minicom), SIGTERM);
    QVERIFY(terminal.waitForFinished(30000));
  }

  // Each failure is told for what it is: nothing there, however long the path, is not a port
  // that someone holds; a COMn that fell back past a link directory says why it did.
  void openFailuresAreToldForWhatTheyAre_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("linkDirectoryMode");  // 0: no link directory
    QTest::addColumn<QStringList>("rxHolds");
    QTest::newRow("nothing there") << "/dev/ttyNOTHERE7" << 0 << QStringList{"/dev/ttyNOTHERE7: no such port"};
    QTest::newRow("about 250 characters") << QStringLiteral("/tmp/%1/ttyUSB0").arg(QString(240, u'x')) << 0
                                          << QStringList{"ttyUSB0: no such port"};
    QTest::newRow("over 300 characters") << QStringLiteral("/tmp/%1/%2").arg(QString(200, u'y'), QString(200, u'z')) << 0
                                         << QStringList{"zzz: no such port"};
    QTest::newRow("COMn past a shared link directory") << "COM250" << 0777
                                                       << QStringList{"COM250 (/dev/ttyS249: no such port", "was ignored: others may write to it"};
    QTest::newRow("COMn past a private link directory") << "COM250" << 0700 << QStringList{"COM250 (/dev/ttyS249: no such port)"};
  }

  void openFailuresAreToldForWhatTheyAre() {
    QFETCH(QString, text);
    QFETCH(int, linkDirectoryMode);
    QFETCH(QStringList, rxHolds);
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    const ScopedEnv env("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    if (linkDirectoryMode != 0) {
      QVERIFY(QDir().mkdir(portname::linkDirectory()));
      ::chmod(QFile::encodeName(portname::linkDirectory()).constData(), static_cast<mode_t>(linkDirectoryMode));
    }
    QVERIFY2(!QFile::exists("/dev/ttyS249"), "this machine has a 250th serial port");

    PanelDriver panel;
    panel.choosePort(text);
    panel.pressStart();
    for (const QString &part : rxHolds)
      QVERIFY2(panel.rx().contains(part), qPrintable(panel.rx()));
    QVERIFY2(!panel.rx().contains("holds"), qPrintable(panel.rx()));
    if (linkDirectoryMode == 0700)
      QVERIFY2(!panel.rx().contains("ignored"), qPrintable(panel.rx()));
  }

  // The panel's lock file also carries what Qt's own lock reader checks (program and host), so a
  // program using plain Qt SerialPort sees the port as held instead of replacing the file.
  void aQtProgramLeavesThePanelsLockAlone() {
    PtyPeer peer;
    const QString lockFile = lockFileOf(peer.device());
    QFile::remove(lockFile);  // a leftover of some ended program, as above
    filesToRemove_ << lockFile;
    PanelDriver panel;
    panel.choosePort(peer.device());
    QByteArray before, after;
    bool otherOpened = true;
    panel.at(400, [&] {
      before = contentOf(lockFile);
      QSerialPort other(peer.device());
      otherOpened = other.open(QIODevice::ReadWrite);
      after = contentOf(lockFile);
      panel.form.controls().Command3->click();
    });
    panel.stopAt(15000);  // a safety net only
    panel.pressStart();
    QVERIFY(!otherOpened);
    QCOMPARE(portlock::readPid(before).value_or(0), QCoreApplication::applicationPid());
    QCOMPARE(after, before);
    QVERIFY(!QFile::exists(lockFile));
  }

  void aLongLinkToAFreePortOpensIt() {
    PtyPeer peer;
    QFile::remove(lockFileOf(peer.device()));  // a leftover of some ended program, as above
    QTemporaryDir links;
    const QString link = links.path() + u'/' + QString(240, u'p');
    QVERIFY(QFile::link(peer.device(), link));
    PanelDriver panel;
    panel.choosePort(link);
    panel.stopAt(400);
    panel.pressStart();
    QVERIFY2(!peer.commands().isEmpty(), qPrintable(panel.rx()));
    QVERIFY(!QFile::exists(lockFileOf(peer.device())));
  }
};

QTEST_MAIN(TestPortLocks)
#include "test_port_locks.moc"
