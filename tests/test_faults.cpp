// The panel against the simulated board on a real pseudo-terminal, under the faults a bench
// user meets: a board that says nothing, odd or foreign replies, a stream without line ends,
// a line that goes away, ports that are missing, held by another program or not ours to open.
// Whatever the fault: no crash, no hang, the panel idle or polling as it should be, the port
// released once the loop has ended, and the RX box telling what really happened.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "link/protocol/protocol.h"
#include "link/io/serial_line.h"
#include "link/io/timing.h"
#include "panel/ui/design.h"
#include "tests/support/device_free.h"
#include "tests/support/panel_driver.h"
#include "tests/support/scoped_env.h"
#include "tests/support/sim_process.h"

namespace {

// The test binary doubles as the other programs of these tests; these variables pick the role.
constexpr const char *HoldPortVariable = "BOARDPANEL_TEST_HOLD_PORT";    // keeps a port open
constexpr const char *HoldExclusiveVariable = "BOARDPANEL_TEST_HOLD_EXCLUSIVE";  // the same, no lock file
constexpr const char *OpenAsNobodyVariable = "BOARDPANEL_TEST_NOBODY_PORT";  // a panel run as nobody
constexpr uid_t NobodyId = 65534;

const QStringList PlainBoard{"--fast", "--no-link"};

// Wall-clock bounds, wide enough for a loaded two-core machine. A panel that must not poll at
// all ends its Start well within PromptMs; one that polls by mistake runs to its safety net.
constexpr int PromptMs = 2000;
constexpr int SafetyNetMs = 6000;
// What a loop may overrun the point where it should end.
constexpr int SlackMs = 500;

// The loop's own waits. A cycle against a board that never answers is the reply wait run out,
// then the pacing.
constexpr int ReplyTimeoutMs = int(timing::ReplyTimeout.count());
constexpr int PacingMs = int(timing::PacingInterval.count());
constexpr int SilentCycleMs = ReplyTimeoutMs + PacingMs;

// --- What the process holds ---------------------------------------------------------------

qint64 residentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:"))
      return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

qint64 cpuMs() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval &t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Descriptors of this process open on `device`.
int descriptorsOn(const QString &device) {
  int count = 0;
  const QDir fds(QStringLiteral("/proc/self/fd"));
  for (const QFileInfo &fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
    if (fd.symLinkTarget() == device)
      ++count;
  return count;
}

// A serial-port lock file of this process for `device` (/dev/pts/5 -> LCK..pts_5).
bool holdsLockOn(const QString &device) {
  QString name = device;
  name.remove(0, 5).replace('/', '_');
  for (const QString &dir : {QStringLiteral("/run/lock"), QStringLiteral("/var/lock"), QDir::tempPath()}) {
    QFile lock(dir + "/LCK.." + name);
    if (lock.open(QIODevice::ReadOnly) && lock.readLine().trimmed().toLongLong() == ::getpid())
      return true;
  }
  return false;
}


// --- What the panel shows -------------------------------------------------------------------

// Everything a status reply can change, as the user sees it.
struct Readings {
  QStringList texts;
  QList<QRgb> bits;
  QList<int> values;
  bool operator==(const Readings &) const = default;
};

QString describe(const Readings &r) {
  return r.texts.join('|') + " bits " + QString::number(r.bits.size()) + " values " +
         QString::number(r.values.size());
}

Readings readingsOf(PanelDriver &panel) {
  const Form1Controls &c = panel.form.controls();
  const Module1 &s = panel.form.state();
  Readings r;
  for (const QLineEdit *box : design::replyBoxes(c))
    r.texts << box->text();
  for (const ColourButton *bit : c.Command1)
    r.bits << bit->colour().rgb();
  r.values = {s.OutputPort, s.InputPort, s.AdValue[0], s.AdValue[1], s.AdValue[2], s.AdValue[3],
              s.CaptureA, s.CaptureB};
  return r;
}

// The readings a board with a fixed input shows the same on every poll: ports, bits, captures,
// frequency and duty (the A/D channels wander, the clock ticks). The input hex box is left
// out: its letter case is the board's.
Readings steadyReadingsOf(PanelDriver &panel) {
  const Readings all = readingsOf(panel);
  const Form1Controls &c = panel.form.controls();
  Readings r;
  for (const QLineEdit *box : {c.Text1[1], c.Text10[0], c.Text10[1], c.Text11[0], c.Text11[1]})
    r.texts << box->text();
  r.bits = all.bits;
  r.values = {all.values[0], all.values[1], all.values[6], all.values[7]};
  return r;
}

// Every text the RX box took, in order.
struct RxLog {
  QStringList seen;
  explicit RxLog(PanelDriver &panel) {
    QObject::connect(panel.form.controls().Text7, &QLineEdit::textChanged, &panel.form,
                     [this](const QString &text) { seen << text; });
  }
  bool all(const std::function<bool(const QString &)> &test) const {
    return !seen.isEmpty() && std::all_of(seen.begin(), seen.end(), test);
  }
  QString shown() const { return seen.join(QStringLiteral(" / ")).replace('\r', QStringLiteral("\\r")); }
};

QString visible(QString text) { return text.replace('\r', QStringLiteral("\\r")); }

// The panel is idle again, with nothing left of the port in this process.
// `openBefore`: descriptors on the device this process had anyway (/dev/null is open in any).
#define VERIFY_IDLE_AND_RELEASED_BEYOND(panel, device, openBefore)                                \
  do {                                                                                            \
    QVERIFY((panel).startEnabled());                                                              \
    QVERIFY(!(panel).form.state().Running);                                                       \
    QVERIFY(!(panel).form.loop().polling());                                                      \
    QVERIFY(!(panel).form.loop().portOpen());                                                \
    QCOMPARE(descriptorsOn(device), (openBefore));                                                \
    QVERIFY(!holdsLockOn(device));                                                                \
  } while (false)
#define VERIFY_IDLE_AND_RELEASED(panel, device) VERIFY_IDLE_AND_RELEASED_BEYOND(panel, device, 0)

// Polls a plain board whose input is held at 5A for a moment, so the panel shows real readings.
bool showPlainReadings(PanelDriver &panel) {
  SimProcess sim(PlainBoard + QStringList{"--input", "5A"});
  if (!sim.start())
    return false;
  panel.choosePort(sim.device());
  panel.stopAt(200);
  panel.pressStart();
  return panel.form.controls().Text1[0]->text() == QLatin1String("5A") &&
         protocol::isStatusReply(panel.form.state().LastReply);
}

// --- The other programs ---------------------------------------------------------------------

// Another program with the port open: holds it until its stdin closes (or it is killed).
int holdPort(int argc, char **argv, const QString &device) {
  QCoreApplication app(argc, argv);
  QSerialPort port(device);
  if (!port.open(QIODevice::ReadWrite)) {
    std::printf("failed %s\n", qPrintable(port.errorString()));
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  char byte;
  while (::read(STDIN_FILENO, &byte, 1) > 0) {
  }
  port.close();
  return 0;
}

// A program that takes the port for itself the other common way: exclusive use of the open
// terminal, and no lock file. Holds it until its stdin closes.
int holdPortExclusively(const QString &device) {
  const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY);
  if (fd < 0 || ::ioctl(fd, TIOCEXCL) != 0) {
    std::printf("failed %s\n", std::strerror(errno));
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  char byte;
  while (::read(STDIN_FILENO, &byte, 1) > 0) {
  }
  ::close(fd);
  return 0;
}

// Starts this binary as one of the other programs above; returns once it has the port.
bool startHolder(QProcess &holder, const char *variable, const QString &device) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(variable, device);
  holder.setProcessEnvironment(environment);
  holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  holder.start(QCoreApplication::applicationFilePath(), QStringList{});
  return holder.waitForReadyRead(5000) && holder.readLine().trimmed() == "held";
}

// A user without rights to the port presses Start: prints what the panel then shows.
int startAsNobody(int argc, char **argv, const QString &device) {
  if (::setgroups(0, nullptr) != 0 || ::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0) {
    std::printf("cannot drop privileges\n");
    return 2;
  }
  QApplication app(argc, argv);
  PanelDriver panel;
  panel.choosePort(device);
  panel.stopAt(SafetyNetMs);  // only a safety net: the port must not open
  const qint64 took = panel.pressStart();
  std::printf("rx %s\nstart %d\npolling %d\ntook %lld\n", qPrintable(panel.rx()), panel.startEnabled() ? 1 : 0,
              panel.form.loop().polling() ? 1 : 0, static_cast<long long>(took));
  return 0;
}

} // namespace

class TestFaults : public QObject {
  Q_OBJECT

  Readings plain_;  // the steady readings of a plain board, delivered in one piece

public:
  // Who has the port open when the panel presses Start.
  enum class Holder { ProgramThatCloses, ProgramThatIsKilled, PanelInThisProcess };
  Q_ENUM(Holder)

private slots:
  void initTestCase() {
    design::installFontSubstitutes();
    PanelDriver panel;
    QVERIFY(showPlainReadings(panel));
    plain_ = steadyReadingsOf(panel);
  }

  // A board that says nothing, or says something that is not a status: polling goes on at its
  // own pace, the RX box shows exactly what came, and none of the readings move.
  void repliesWithoutStatusLeaveTheReadings_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("rxStart");  // what every RX text of the session begins with
    QTest::addColumn<int>("cycleMs");      // one poll and the pacing
    QTest::newRow("silent board") << QStringList{"--silent"} << protocol::NoReply << SilentCycleMs;
    QTest::newRow("non-status reply") << QStringList{"--non-status"} << QStringLiteral(":r ") << PacingMs;
  }

  void repliesWithoutStatusLeaveTheReadings() {
    QFETCH(QStringList, options);
    QFETCH(QString, rxStart);
    QFETCH(int, cycleMs);
    PanelDriver panel;
    QVERIFY(showPlainReadings(panel));
    panel.form.controls().Text5[0]->setText("2001-02-03");  // a status would overwrite these,
    panel.form.controls().Text5[1]->setText("04:05:06");    // since Start clears ClockEdited
    const Readings before = readingsOf(panel);

    SimProcess sim(PlainBoard + options);
    QVERIFY(sim.start());
    panel.choosePort(sim.device());
    RxLog rx(panel);
    constexpr int StopMs = 1200;
    panel.stopAt(StopMs);
    const qint64 took = panel.pressStart();

    const int polls = int(sim.commands().count("*R"));
    QVERIFY2(polls >= StopMs / cycleMs / 2 && polls <= StopMs / cycleMs + 1,
             qPrintable(QStringLiteral("%1 polls").arg(polls)));
    // Stop lets the cycle under way finish, and no more.
    QVERIFY2(took >= StopMs && took <= StopMs + cycleMs + SlackMs, qPrintable(QString::number(took)));
    QVERIFY2(rx.all([&](const QString &text) { return text.startsWith(rxStart) && text.endsWith('\r'); }),
             qPrintable(rx.shown()));
    QVERIFY(panel.rx().startsWith(rxStart));
    QCOMPARE(panel.form.state().LastReply, panel.rx());
    const Readings after = readingsOf(panel);
    QVERIFY2(after == before, qPrintable(describe(before) + "\n" + describe(after)));
    QVERIFY(!panel.form.state().ClockEdited);  // as Start left it
    VERIFY_IDLE_AND_RELEASED(panel, sim.device());
    QVERIFY(deviceIsFree(sim.device()));
  }

  // Replies that come in pieces, carry bytes after their CR, or spell hex in lower case are
  // still read: the panel shows what a plain board shows.
  void oddlyDeliveredStatusIsStillRead_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("inputHex");  // the input box shows the board's characters
    QTest::addColumn<QString>("afterCr");   // kept at the end of the RX text
    QTest::newRow("eight pieces") << QStringList{"--pieces", "8", "--piece-gap", "3", "--input", "5A"} << "5A" << "";
    QTest::newRow("bytes after the CR") << QStringList{"--trailing", "XYZ", "--input", "5A"} << "5A" << "XYZ";
    QTest::newRow("pieces, then bytes after the CR")
        << QStringList{"--pieces", "8", "--piece-gap", "3", "--trailing", "XYZ", "--input", "5A"} << "5A" << "XYZ";
    QTest::newRow("lower-case hex") << QStringList{"--lowercase", "--input", "5a"} << "5a" << "";
  }

  void oddlyDeliveredStatusIsStillRead() {
    QFETCH(QStringList, options);
    QFETCH(QString, inputHex);
    QFETCH(QString, afterCr);
    SimProcess sim(PlainBoard + options);
    QVERIFY(sim.start());
    PanelDriver panel;
    panel.choosePort(sim.device());
    RxLog rx(panel);
    panel.stopAt(400);
    panel.pressStart();

    QVERIFY(sim.commands().count("*R") >= 3);
    // Every poll was answered in time, and shown whole.
    QVERIFY2(rx.all([&](const QString &text) {
      return protocol::isStatusReply(text) && text.indexOf('\r') == text.size() - 1 - afterCr.size() &&
             text.endsWith(afterCr);
    }), qPrintable(rx.shown()));
    QCOMPARE(panel.form.controls().Text1[0]->text(), inputHex);
    QCOMPARE(panel.form.state().InputPort, 0x5A);
    for (int bit = 0; bit < 8; ++bit)
      QCOMPARE(panel.form.controls().Command1[bit]->colour(),
               (0x5A >> bit) & 1 ? design::LightBlue : design::buttonFace());
    const Readings steady = steadyReadingsOf(panel);
    QVERIFY2(steady == plain_, qPrintable(describe(plain_) + "\n" + describe(steady)));
    VERIFY_IDLE_AND_RELEASED(panel, sim.device());
  }

  // A board that streams without ever sending a CR, as fast as the pty goes: every poll gives
  // up after its timeout, the window keeps answering, memory stays put and Stop works.
  void floodWithoutLineEndsIsSurvived() {
    SimProcess sim({"--fast", "--no-link", "--flood"});
    QVERIFY(sim.start());
    PanelDriver panel;
    panel.choosePort(sim.device());
    RxLog rx(panel);

    const qint64 rssBefore = residentKb();
    qint64 rssPeak = rssBefore;
    qint64 worstGap = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(100);
    connect(&ticker, &QTimer::timeout, this, [&] {
      worstGap = std::max(worstGap, sinceTick.restart());
      rssPeak = std::max(rssPeak, residentKb());
    });
    panel.at(0, [&] {
      sinceTick.start();
      ticker.start();
    });
    constexpr int StopMs = 10000;
    panel.stopAt(StopMs);
    const qint64 cpuBefore = cpuMs();
    const qint64 took = panel.pressStart();
    const qint64 cpuUsed = cpuMs() - cpuBefore;
    ticker.stop();
    const qint64 rssAfter = residentKb();
    qInfo("flood: %lld ms, %lld ms CPU, RSS %lld -> peak %lld -> %lld kB, worst timer gap %lld ms", took, cpuUsed,
          rssBefore, rssPeak, rssAfter, worstGap);

    QVERIFY2(took >= StopMs && took <= StopMs + SilentCycleMs + SlackMs, qPrintable(QString::number(took)));
    QVERIFY2(worstGap < 1000, qPrintable(QString::number(worstGap)));
#ifndef __SANITIZE_ADDRESS__  // the address sanitizer keeps freed memory in quarantine
    QVERIFY2(rssPeak - rssBefore < 10 * 1024, qPrintable(QString::number(rssPeak - rssBefore)));
#endif
    const int polls = int(sim.commands().count("*R"));
    QVERIFY2(polls >= StopMs / SilentCycleMs / 2, qPrintable(QString::number(polls)));  // still polling all along
    QVERIFY2(rx.all([](const QString &text) { return text == protocol::NoReply; }), qPrintable(rx.shown().left(300)));
    VERIFY_IDLE_AND_RELEASED(panel, sim.device());
    QVERIFY(deviceIsFree(sim.device()));
  }

  // The board's end of the line closes while polling. The loop ends by itself and says so,
  // the port is closed at once (not left open, spinning on its errors), nothing of it stays.
  void lineGoingAwayIsLetGo_data() {
    QTest::addColumn<QStringList>("options");
    QTest::newRow("while waiting for a reply") << QStringList{"--silent", "--hangup-after", "2"};
    QTest::newRow("between cycles") << QStringList{"--hangup-after", "3"};
  }

  void lineGoingAwayIsLetGo() {
    QFETCH(QStringList, options);
    SimProcess sim(PlainBoard + options);
    QVERIFY(sim.start());
    PanelDriver panel;
    panel.choosePort(sim.device());
    QSignalSpy lost(&panel.form.loop(), &PollingLoop::lineLost);
    panel.stopAt(SafetyNetMs);  // only a safety net: the loop must end by itself
    const qint64 took = panel.pressStart();

    QVERIFY2(took < 3 * SilentCycleMs + SlackMs, qPrintable(QString::number(took)));
    QCOMPARE(lost.count(), 1);
    QVERIFY2(panel.rx().contains(sim.device()) && panel.rx().contains("went away"), qPrintable(panel.rx()));
    VERIFY_IDLE_AND_RELEASED(panel, sim.device());
    // An idle panel after a lost line costs nothing.
    const qint64 cpuBefore = cpuMs();
    QTest::qWait(500);
    const qint64 idleCpu = cpuMs() - cpuBefore;
    QVERIFY2(idleCpu < 100, qPrintable(QString::number(idleCpu)));
    QCOMPARE(lost.count(), 1);
  }

  // Ports that cannot be used: the RX box names the port the user chose and what is wrong.
  void unusablePortsAreNamed_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("no port number") << "PORT" << QStringList{"\"PORT\" names no port"};
    QTest::newRow("empty") << "" << QStringList{"\"\" names no port"};
    QTest::newRow("COM0") << "COM0" << QStringList{"\"COM0\" names no port"};
    QTest::newRow("not a serial device") << "/dev/null" << QStringList{"/dev/null: "};
    QTest::newRow("missing device") << "/dev/pts/boardpanel-missing"
                                    << QStringList{"/dev/pts/boardpanel-missing: no such port"};
    QTest::newRow("COM9 with neither link nor device") << "COM9"
                                                       << QStringList{"COM9", "/dev/ttyS8: no such port"};
  }

  void unusablePortsAreNamed() {
    QFETCH(QString, chosen);
    QFETCH(QStringList, told);
    if (chosen == QLatin1String("COM9") && QFileInfo::exists("/dev/ttyS8"))
      QSKIP("/dev/ttyS8 exists on this machine");
    QTemporaryDir runtime;  // a link directory of our own, with no links in it
    QVERIFY(runtime.isValid());
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    const ScopedEnv env("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const int openBefore = descriptorsOn(chosen);
    PanelDriver panel;
    panel.form.controls().Text6->setText("old tx");
    panel.choosePort(chosen);
    panel.stopAt(SafetyNetMs);  // only a safety net: the port must not open
    const qint64 took = panel.pressStart();

    QVERIFY2(took < PromptMs, qPrintable(QString::number(took)));
    for (const QString &part : told)
      QVERIFY2(panel.rx().contains(part), qPrintable(panel.rx()));
    QVERIFY(!panel.rx().contains('\n'));
    QCOMPARE(panel.tx(), QStringLiteral("old tx"));  // nothing was sent
    VERIFY_IDLE_AND_RELEASED_BEYOND(panel, chosen, openBefore);
  }

  // An adapter that is not plugged in is refused by its name; it is not taken for COM1, where
  // another board answers.
  void anAbsentAdapterIsNotTakenForCom1() {
    if (QFileInfo::exists("/dev/ttyUSB1"))
      QSKIP("/dev/ttyUSB1 exists on this machine");
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    const ScopedEnv env("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    SimProcess sim({"--fast", "--com", "1"});
    QVERIFY(sim.start());
    QVERIFY(QFileInfo(runtime.path() + "/boardpanel/COM1").isSymLink());
    PanelDriver panel;
    panel.choosePort("ttyUSB1");
    panel.stopAt(SafetyNetMs);  // only a safety net: no port may open
    const qint64 took = panel.pressStart();

    QVERIFY2(took < PromptMs, qPrintable(QString::number(took)));
    QCOMPARE(panel.rx(), QStringLiteral("/dev/ttyUSB1: no such port"));
    QVERIFY(panel.tx().isEmpty());
    QTest::qWait(100);
    QVERIFY(sim.commands().isEmpty());
  }

  // Another program has the port open: a separate process (which closes the port or is
  // killed and leaves its lock file behind), or another panel window in this process. The
  // panel says so and stays idle; once the other one is gone, Start works.

  void portHeldByAnotherProgram_data() {
    QTest::addColumn<Holder>("holder");
    QTest::newRow("another program, which closes it") << Holder::ProgramThatCloses;
    QTest::newRow("another program, which is killed") << Holder::ProgramThatIsKilled;
    QTest::newRow("another panel in this process") << Holder::PanelInThisProcess;
  }

  void portHeldByAnotherProgram() {
    QFETCH(Holder, holder);
    SimProcess sim(PlainBoard);
    QVERIFY(sim.start());
    PanelDriver panel;
    panel.choosePort(sim.device());
    qint64 took = -1;
    if (holder == Holder::PanelInThisProcess) {
      // While the first panel polls, this one tries the same port.
      PanelDriver first;
      first.choosePort(sim.device());
      first.at(100, [&] {
        panel.stopAt(SafetyNetMs);
        took = panel.pressStart();
      });
      first.stopAt(300);
      first.pressStart();
      QVERIFY(!first.form.loop().portOpen());
    } else {
      QProcess program;
      QVERIFY(startHolder(program, HoldPortVariable, sim.device()));
      panel.stopAt(SafetyNetMs);
      took = panel.pressStart();
      if (holder == Holder::ProgramThatIsKilled)
        program.kill();
      else
        program.closeWriteChannel();
      QVERIFY(program.waitForFinished(5000));
    }
    QVERIFY2(took >= 0 && took < PromptMs, qPrintable(QString::number(took)));
    QVERIFY2(panel.rx().contains(sim.device() + ": another program holds the port"), qPrintable(panel.rx()));
    if (holder != Holder::PanelInThisProcess)
      QVERIFY(sim.commands().isEmpty());
    QVERIFY(panel.tx().isEmpty());  // this panel sent nothing
    VERIFY_IDLE_AND_RELEASED(panel, sim.device());

    // The other one is gone: Start works.
    panel.stopAt(200);
    panel.pressStart();
    QVERIFY2(protocol::isStatusReply(panel.rx()), qPrintable(visible(panel.rx())));
    QVERIFY(sim.commands().contains("*R"));
    VERIFY_IDLE_AND_RELEASED(panel, sim.device());
  }

  // A user who is refused the port is told why: no rights to it (not in the group that owns
  // it), or another program using it for itself. Either way the panel stays idle.
  void portRefusedToAnotherUserIsExplained_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("heldExclusively");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("notTold");
    QTest::newRow("only the owner may open it") << 0600 << false
                                                << ": permission denied (only its owner, root, may open it)"
                                                << "group";
    QTest::newRow("its group may open it") << 0660 << false
                                           << ": permission denied (the user needs to be in the {group} group)"
                                           << "another program";
    QTest::newRow("held exclusively by another program") << 0666 << true
                                                         << ": another program holds the port" << "dialout";
  }

  void portRefusedToAnotherUserIsExplained() {
    QFETCH(int, mode);
    QFETCH(bool, heldExclusively);
    QFETCH(QString, told);
    QFETCH(QString, notTold);
    if (::geteuid() != 0)
      QSKIP("needs root, to run the panel as another user");
    SimProcess sim(PlainBoard);
    QVERIFY(sim.start());
    QVERIFY(::chmod(QFile::encodeName(sim.device()).constData(), mode) == 0);
    QFileInfo device(sim.device());
    QVERIFY(device.ownerId() == 0 && device.groupId() != NobodyId);
    told.replace("{group}", device.group());
    QProcess holder;
    if (heldExclusively)
      QVERIFY(startHolder(holder, HoldExclusiveVariable, sim.device()));

    QProcess nobody;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(OpenAsNobodyVariable, sim.device());
    environment.remove("XDG_RUNTIME_DIR");
    environment.insert("HOME", QDir::tempPath());
    nobody.setProcessEnvironment(environment);
    nobody.start(QCoreApplication::applicationFilePath(), QStringList{});
    QVERIFY(nobody.waitForFinished(10000));
    QCOMPARE(nobody.exitCode(), 0);
    QMap<QString, QString> shown;
    for (const QByteArray &line : nobody.readAllStandardOutput().split('\n'))
      if (const qsizetype blank = line.indexOf(' '); blank > 0)
        shown.insert(QString::fromUtf8(line.left(blank)), QString::fromUtf8(line.mid(blank + 1)));
    holder.closeWriteChannel();
    holder.waitForFinished(3000);

    QCOMPARE(shown.value("start"), QStringLiteral("1"));
    QCOMPARE(shown.value("polling"), QStringLiteral("0"));
    QVERIFY(shown.value("took").toInt() < PromptMs);
    QVERIFY(sim.commands().isEmpty());
    QVERIFY2(shown.value("rx").startsWith(sim.device() + told) && !shown.value("rx").contains(notTold),
             qPrintable(shown.value("rx")));
    // The refused try left nothing behind: one who may open the port still can.
    QVERIFY(deviceIsFree(sim.device()));
  }

  // Stop pressed in the middle of a reply wait on a silent board: that wait runs out, the
  // pending command (if any) gets its own wait, the pacing follows, then the panel is idle.
  void stopDuringASilentWait_data() {
    QTest::addColumn<bool>("commandWaiting");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<int>("endsMs");  // after Start
    QTest::newRow("nothing waiting") << false << QStringList{"*R"} << SilentCycleMs;
    QTest::newRow("a command waiting") << true << QStringList{"*R", "*O 01"} << ReplyTimeoutMs + SilentCycleMs;
  }

  void stopDuringASilentWait() {
    QFETCH(bool, commandWaiting);
    QFETCH(QStringList, sent);
    QFETCH(int, endsMs);
    SimProcess sim(PlainBoard + QStringList{"--silent"});
    QVERIFY(sim.start());
    PanelDriver panel;
    panel.choosePort(sim.device());
    if (commandWaiting)
      panel.form.controls().Command1[8]->click();
    panel.stopAt(ReplyTimeoutMs / 2);
    const qint64 took = panel.pressStart();

    QVERIFY2(took >= endsMs - 10 && took <= endsMs + SlackMs, qPrintable(QString::number(took)));
    QVERIFY(sim.waitForCommands(sent.size(), 1000));
    QTest::qWait(100);  // nothing more follows
    QCOMPARE(sim.commands(), sent);
    QCOMPARE(panel.rx(), protocol::NoReply);
    QVERIFY(panel.form.state().PendingCommand.isEmpty());
    VERIFY_IDLE_AND_RELEASED(panel, sim.device());
    QVERIFY(deviceIsFree(sim.device()));
  }
};

int main(int argc, char **argv) {
  if (const QString device = qEnvironmentVariable(HoldPortVariable); !device.isEmpty())
    return holdPort(argc, argv, device);
  if (const QString device = qEnvironmentVariable(HoldExclusiveVariable); !device.isEmpty())
    return holdPortExclusively(device);
  if (const QString device = qEnvironmentVariable(OpenAsNobodyVariable); !device.isEmpty())
    return startAsNobody(argc, argv, device);
  QApplication app(argc, argv);
  TestFaults test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_faults.moc"
