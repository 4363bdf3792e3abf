// The simulated board, driven as the panel drives it: through its pseudo-terminal, opened raw
// with plain POSIX calls, and through what it prints on stdout.

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "tests/support/sim_process.h"

namespace {

// The last field of a status reply, the clock, fills columns 40 to 52, and the closing CR is byte
// 53.
constexpr int StatusLength = 53;

// A running boardpanel-sim, in `runtimeDir` if one is given. What it writes on stderr is kept
// for the tests that read it.
struct Board : SimProcess {
  // The environment and the keeping of stderr are set up before start(), because a child process
  // gets its environment at the moment it is launched.
  explicit Board(QStringList options, const QString &runtimeDir = {}) : SimProcess(std::move(options)) {
    if (!runtimeDir.isEmpty())
      setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    keepErrors();
    start();
  }
};

// The panel's side of the line: the pty slave, opened and set raw by us.
class Port {
public:
  // O_NOCTTY keeps the pty from becoming our controlling terminal, and O_NONBLOCK leaves all
  // waiting to the poll() in readUntil(). If the open fails, fd stays -1 and isOpen() tells the
  // test.
  explicit Port(const QString &path) {
    fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
      return;
    termios tio{};
    tcgetattr(fd, &tio);
    // Raw mode turns off echo, line buffering and character translation. With ICRNL left on, the
    // CR that ends a reply would arrive as a line feed and readReply() would wait for it until
    // time is up.
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
  }
  ~Port() { close(); }
  // Setting fd back to -1 lets the destructor run after an explicit close() without closing the
  // same number twice, which by then could belong to another open file.
  void close() {
    if (fd >= 0)
      ::close(fd);
    fd = -1;
  }
  bool isOpen() const { return fd >= 0; }

  // The clock starts before the write, so the times in readAtNs can come out slightly too long but
  // not too short. The line-speed bound in replyDelivery() depends on that.
  void send(const QByteArray &bytes) {
    sent.start();
    ssize_t n = ::write(fd, bytes.constData(), size_t(bytes.size()));
    if (n != bytes.size())
      qWarning("short write to the pty: %zd of %lld", n, static_cast<long long>(bytes.size()));
  }

  // Reads until a CR has arrived (and returns everything read, as the panel does) or time is up.
  QByteArray readReply(int timeoutMs = 1000) { return readUntil([](const QByteArray &b) { return b.contains('\r'); }, timeoutMs); }

  // Collects bytes until done(got) holds, time is up or the line ends, and returns whatever came,
  // so the caller has to check the content. done is asked before the first wait and again after
  // each read. A timeout leaves hungUp false, which is how a silent board is told from one that is
  // gone.
  template <typename Done> QByteArray readUntil(Done done, int timeoutMs) {
    QByteArray got;
    QElapsedTimer timer;
    timer.start();
    while (!done(got)) {
      // Worked out anew on each round, so timeoutMs limits the whole call and not each wait: with
      // 1000 ms allowed and 400 gone, the next poll waits at most 600.
      const int left = timeoutMs - int(timer.elapsed());
      if (left <= 0)
        break;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, left) <= 0)
        break;
      // Data is looked at before a hang-up, since poll() may report both at once and the last
      // bytes of a board that has just exited must still be read.
      if (p.revents & POLLIN) {
        char buffer[4096];
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
          got.append(buffer, n);
          // A running total, not the size of this read: pieces of 14, 13, 13 and 13 bytes are
          // noted as 14, 27, 40, 53. The arrival time goes to the same index of readAtNs.
          reads << got.size();
          readAtNs << sent.nsecsElapsed();
          continue;
        }
      }
      hungUp = true;  // POLLHUP or EIO: the other side is gone
      break;
    }
    return got;
  }

  // Nothing is thrown away before sending, so bytes left over from an earlier exchange would come
  // out in front of this reply. Read each reply to its end before the next request.
  QByteArray request(const QByteArray &command, int timeoutMs = 1000) {
    send(command);
    return readReply(timeoutMs);
  }

  // -1 means not open.
  int fd = -1;
  // Set when the line ends without more data, and not cleared again for the life of the Port.
  bool hungUp = false;
  QList<qsizetype> reads;  // total bytes after each read()
  QList<qint64> readAtNs;  // when each read() returned, after the last send()
  // Restarted by each send(), so the times in readAtNs count from the latest request.
  QElapsedTimer sent;
};

// The characters at columns first..first+width-1, counted from 1.
QByteArray cols(const QByteArray &reply, int first, int width) { return reply.mid(first - 1, width); }
// Text that is not hex, or columns past the end of the reply, give 0. A test that expects 0
// therefore also needs a check of the reply's length or digits.
int hexAt(const QByteArray &reply, int first, int width) { return cols(reply, first, width).toInt(nullptr, 16); }
// The two captures have their bytes crossed over between the fields at columns 10 and 15: A takes
// its high byte from column 15 and its low byte from column 12. In "0200 0580" A is 05 and 00,
// which is 0x0500 = 1280.
int captureA(const QByteArray &r) { return hexAt(r, 15, 2) * 256 + hexAt(r, 12, 2); }
// B takes the two bytes A leaves: the high one at column 10, the low one at column 17. In "0200
// 0580" that is 02 and 80, so 0x0280 = 640.
int captureB(const QByteArray &r) { return hexAt(r, 10, 2) * 256 + hexAt(r, 17, 2); }
QByteArray clockOf(const QByteArray &r) { return cols(r, 40, 13); }  // "yymmdd hhmmss"

// CPU time the process has used, in clock ticks.
long cpuTicks(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  // With no such process the answer is -1, not a tick count.
  if (!stat.open(QIODevice::ReadOnly))
    return -1;
  const QByteArray text = stat.readAll();
  // The second field of the stat line is the program's name in brackets, which may itself hold
  // blanks or brackets, so the split starts after the last ')'. The list then begins at field 3,
  // which puts utime (14) at index 11 and stime (15) at index 12.
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  return fields.value(11).toLong() + fields.value(12).toLong();  // utime, stime
}

// The CPU limits below are written as fractions of this, so they mean the same share of a second
// whatever the system's tick rate.
long ticksPerSecond() { return sysconf(_SC_CLK_TCK); }

// Empty when the path is missing or is not a symbolic link; a dangling link still gives its
// target.
QString linkTarget(const QString &path) { return QFileInfo(path).symLinkTarget(); }

// A fresh XDG_RUNTIME_DIR that only we may use.
struct RuntimeDir {
  // The members are built before this body runs, so dir already exists although it is declared
  // last. Tests declare the RuntimeDir ahead of their boards, so that the boards are destroyed
  // first and the directory is removed after them.
  RuntimeDir() { ::chmod(QFile::encodeName(dir.path()).constData(), 0700); }
  QString path() const { return dir.path(); }
  QString link(int n) const { return dir.path() + QStringLiteral("/boardpanel/COM%1").arg(n); }
  QTemporaryDir dir;
};

// "  ﾓﾆｭﾗﾍﾞｼｸ N.Umo" in code page 932.
const QByteArray KatakanaLine = QByteArray::fromHex("2020D3C6ADD7CDDEBCB8204E2E556D6F");

} // namespace

// Qt Test runs the private slots in turn, and a slot ending in _data supplies the rows for the
// test of the same name. Each test, and each row, starts its own simulator process, so ports,
// clock and display begin from their defaults and no test depends on another. Most talk through a
// Port and compare the reply, the printed lines or the exit code; the two command-line tests run
// the program named by BOARDPANEL_SIM directly.
class TestBoardsim : public QObject {
  Q_OBJECT

private slots:
  void statusReplyFollowsTheColumnLayout();
  void commandsShowInTheNextStatus_data();
  void commandsShowInTheNextStatus();
  void clockSetting_data();
  void clockSetting();
  void setClockRunsOnAcrossMidnight();
  void lcdTextIsPrintedAsUtf8();
  void inputPortWalksByItself();
  void commandsSplitAcrossWritesOrSharingOne();
  void lowercaseHexDigits();
  void nonStatusReply();
  void silentBoardNeverAnswers();
  void piecesAndTrailingBytes();
  void hangupAfterClosesTheLine();
  void floodSendsNoCrAndWaitsForAReader();
  void idleAfterThePanelLetsGo();
  void lineTimeOfAStatusReply_data();
  void lineTimeOfAStatusReply();
  void replyDelivery_data();
  void replyDelivery();
  void inputMotion_data();
  void inputMotion();
  void comLinkLivesAsLongAsTheBoard_data();
  void comLinkLivesAsLongAsTheBoard();
  void comLinkOfSomeoneElseIsLeftAlone_data();
  void comLinkOfSomeoneElseIsLeftAlone();
  void comLinkLeftByAKilledBoardIsTakenOver();
  void twoBoardsStartedAtOnceDoNotShareALink();
  void comLinkRepointedWhileRunningIsKept();
  void comLinkRefusedInASharedDirectory();
  void helpListsEveryOption();
  void commandLine_data();
  void commandLine();
};

void TestBoardsim::statusReplyFollowsTheColumnLayout() {
  Board board({"--fast", "--no-link", "--input=A5"});
  QVERIFY(board.device().startsWith("/dev/"));
  Port port(board.device());
  QVERIFY(port.isOpen());

  // The second may change while the request is under way, so the host's time is taken on both
  // sides of it and the reply may match either one.
  const QByteArray before = QDateTime::currentDateTime().toString("yyMMdd HHmmss").toLatin1();
  const QByteArray reply = port.request("*R\r");
  const QByteArray after = QDateTime::currentDateTime().toString("yyMMdd HHmmss").toLatin1();

  QCOMPARE(reply.size(), StatusLength);
  QCOMPARE(reply.right(1), QByteArray("\r"));
  QCOMPARE(cols(reply, 1, 2), QByteArray(":R"));
  // Columns are counted from 1 as in cols(), hence the minus one for at().
  for (int blank : {3, 6, 9, 14, 19, 24, 29, 34, 39, 46})
    QVERIFY2(reply.at(blank - 1) == ' ', qPrintable(QStringLiteral("column %1 of %2").arg(blank).arg(reply)));
  const QRegularExpression upperHex("^[0-9A-F]+$");
  // Checked before any value is used, because hexAt() would turn a bad digit into a plain 0.
  for (auto [first, width] : {std::pair{4, 2}, {7, 2}, {10, 4}, {15, 4}, {20, 4}, {25, 4}, {30, 4}, {35, 4}})
    QVERIFY2(upperHex.match(QString::fromLatin1(cols(reply, first, width))).hasMatch(), reply.constData());

  QCOMPARE(hexAt(reply, 4, 2), 0x00);
  QCOMPARE(cols(reply, 7, 2), QByteArray("A5"));
  // Default constants TCORA=127, TCORB=255: a 64 us period, high all the way through.
  QCOMPARE(captureA(reply), 640);
  QCOMPARE(captureB(reply), 640);
  for (int k = 0; k < 4; ++k) {
    // The four channels start at columns 20, 25, 30 and 35, each four digits wide, and hold 10-bit
    // values, so 1023 is the highest.
    const int ad = hexAt(reply, 20 + 5 * k, 4);
    QVERIFY2(ad >= 0 && ad <= 1023, reply.constData());
  }
  // The clock starts on the host's local time.
  QVERIFY2(clockOf(reply) == before || clockOf(reply) == after, reply.constData());
}

// The expected captures follow (constant + 1) * 5, with B held to A's period. The defaults 127 and
// 255 give 128 * 5 = 640 for A, and for B 1280, which is cut to 640. Rows that are refused expect
// 0 and 640 again, which shows that a refused command changes nothing.
void TestBoardsim::commandsShowInTheNextStatus_data() {
  QTest::addColumn<QByteArrayList>("commands");
  QTest::addColumn<QByteArrayList>("replies");
  QTest::addColumn<int>("outputPort");
  QTest::addColumn<int>("captureA");
  QTest::addColumn<int>("captureB");

  QTest::newRow("output port") << QByteArrayList{"*O 5A"} << QByteArrayList{":O\r"} << 0x5A << 640 << 640;
  QTest::newRow("output port, lower-case digits") << QByteArrayList{"*O c3"} << QByteArrayList{":O\r"} << 0xC3 << 640 << 640;
  QTest::newRow("last output wins") << QByteArrayList{"*O 01", "*O 80"} << QByteArrayList{":O\r", ":O\r"} << 0x80 << 640 << 640;
  // 0xFF gives 256 * 5 = 1280 and 0x7F gives 128 * 5 = 640, so the two captures differ and a
  // mix-up of their bytes would show.
  QTest::newRow("half duty") << QByteArrayList{"*A FF", "*B 7F"} << QByteArrayList{":A\r", ":B\r"} << 0 << 1280 << 640;
  QTest::newRow("shortest period") << QByteArrayList{"*A 00", "*B 00"} << QByteArrayList{":A\r", ":B\r"} << 0 << 5 << 5;
  // 0x10 gives a period of 17 * 5 = 85; 0x20 would give 33 * 5 = 165, longer than the period, so B
  // reads 85 as well.
  QTest::newRow("high time clamped to the period") << QByteArrayList{"*A 10", "*B 20"} << QByteArrayList{":A\r", ":B\r"} << 0 << 85 << 85;
  // One step below the period: 0x0F gives 16 * 5 = 80, which is under 85 and so is not cut.
  QTest::newRow("high time just below the period") << QByteArrayList{"*A 10", "*B 0F"} << QByteArrayList{":A\r", ":B\r"} << 0 << 85 << 80;
  QTest::newRow("one hex digit is refused") << QByteArrayList{"*O 5"} << QByteArrayList{"?\r"} << 0 << 640 << 640;
  QTest::newRow("three hex digits are refused") << QByteArrayList{"*A 123"} << QByteArrayList{"?\r"} << 0 << 640 << 640;
  QTest::newRow("not hex is refused") << QByteArrayList{"*B G0"} << QByteArrayList{"?\r"} << 0 << 640 << 640;
  QTest::newRow("no blank after the letter") << QByteArrayList{"*O5A"} << QByteArrayList{"?\r"} << 0 << 640 << 640;
  // The empty entry is sent as a bare CR, and that too is answered with a question mark.
  QTest::newRow("unknown command") << QByteArrayList{"*Z 00", "R", ""} << QByteArrayList{"?\r", "?\r", "?\r"} << 0 << 640 << 640;
}

void TestBoardsim::commandsShowInTheNextStatus() {
  QFETCH(QByteArrayList, commands);
  QFETCH(QByteArrayList, replies);
  Board board({"--fast", "--no-link"});
  Port port(board.device());
  // The rows leave out the CR, which is added here. Each row needs as many replies as commands,
  // since both lists are read with the same index.
  for (qsizetype i = 0; i < commands.size(); ++i)
    QCOMPARE(port.request(commands[i] + '\r'), replies[i]);
  const QByteArray status = port.request("*R\r");
  QCOMPARE(status.size(), StatusLength);
  QTEST(hexAt(status, 4, 2), "outputPort");
  QTEST(captureA(status), "captureA");
  QTEST(captureB(status), "captureB");
}

// The board answers :C to every one of these rows, whether or not it takes the time. Only the
// clock in the next status reply tells the two cases apart.
void TestBoardsim::clockSetting_data() {
  QTest::addColumn<QByteArray>("command");
  QTest::addColumn<bool>("takesEffect");
  QTest::newRow("ordinary") << QByteArray("*C 061222 172445") << true;
  QTest::newRow("leap day") << QByteArray("*C 080229 120000") << true;
  // The same day as in the row above, but 2006 is not a leap year, so the date has to be checked
  // against the calendar and not only by ranges.
  QTest::newRow("no leap day in 2006") << QByteArray("*C 060229 120000") << false;
  QTest::newRow("month 13") << QByteArray("*C 061322 172445") << false;
  QTest::newRow("hour 24") << QByteArray("*C 061222 240000") << false;
  QTest::newRow("short pieces") << QByteArray("*C 0612 1724") << false;
  QTest::newRow("letters") << QByteArray("*C 06a222 172445") << false;
  QTest::newRow("nothing") << QByteArray("*C ") << false;
}

void TestBoardsim::clockSetting() {
  QFETCH(QByteArray, command);
  QFETCH(bool, takesEffect);
  Board board({"--fast", "--no-link"});
  Port port(board.device());
  QCOMPARE(port.request(command + '\r'), QByteArray(":C\r"));
  const QByteArray status = port.request("*R\r");
  const QByteArray host = QDateTime::currentDateTime().toString("yyMMdd HHmmss").toLatin1();
  if (takesEffect) {
    // mid(3) drops the "*C " in front. Qt reads a two-digit year as 19xx, which does no harm here
    // because both sides of the comparison are parsed the same way.
    const QDateTime set = QDateTime::fromString(QString::fromLatin1(command.mid(3)), "yyMMdd HHmmss");
    const QDateTime shown = QDateTime::fromString(QString::fromLatin1(clockOf(status)), "yyMMdd HHmmss");
    QVERIFY2(shown.isValid(), status.constData());
    // The clock runs on between the two requests, so it may show the time that was set or one
    // second later, but nothing earlier.
    QVERIFY2(set.secsTo(shown) >= 0 && set.secsTo(shown) <= 1, status.constData());
  } else {
    const QDateTime shown = QDateTime::fromString(QString::fromLatin1(clockOf(status)), "yyMMdd HHmmss");
    // The host's time is written out with two-digit years and parsed back, so that it lands in the
    // same century as the board's. The second of tolerance covers a tick between the reply and the
    // sample.
    QVERIFY2(qAbs(shown.secsTo(QDateTime::fromString(QString::fromLatin1(host), "yyMMdd HHmmss"))) <= 1,
             status.constData());
  }
}

void TestBoardsim::setClockRunsOnAcrossMidnight() {
  Board board({"--fast", "--no-link"});
  Port port(board.device());
  QCOMPARE(port.request("*C 081231 235959\r"), QByteArray(":C\r"));
  // 1.3 s after 23:59:59 the clock has passed midnight. Where within a second it was set is
  // unknown, so 00 and 01 are both right. Day, month and year all have to roll over.
  QTest::qSleep(1300);
  const QByteArray clock = clockOf(port.request("*R\r"));
  QVERIFY2(clock == "090101 000000" || clock == "090101 000001", clock.constData());
}

void TestBoardsim::lcdTextIsPrintedAsUtf8() {
  Board board({"--fast", "--no-link"});
  Port port(board.device());
  const QByteArray text = "*L " + QByteArray("KQ/5172-LNK     ") + KatakanaLine + '\r';
  // 3 bytes for "*L ", two display lines of 16 and the CR. The katakana are one byte each in code
  // page 932, so bytes and display cells agree here, though not in the UTF-8 that is printed.
  QCOMPARE(text.size(), 36);
  QCOMPARE(port.request(text), QByteArray(":L\r"));
  QCOMPARE(board.waitForLine("RX "), QString::fromUtf8("RX *L KQ/5172-LNK       ﾓﾆｭﾗﾍﾞｼｸ N.Umo"));
  QCOMPARE(board.waitForLine("LCD"), QString::fromUtf8("LCD |KQ/5172-LNK     |"));
  QCOMPARE(board.waitForLine("LCD"), QString::fromUtf8("LCD |  ﾓﾆｭﾗﾍﾞｼｸ N.Umo|"));

  // The same text again changes nothing on the display, so nothing is printed.
  port.request(text);
  // The status request serves as a marker. Once its RX line is out, anything the repeated text had
  // to print would be out too, so a count of still two LCD lines proves that nothing was added.
  port.request("*R\r");
  QCOMPARE(board.waitForLine("RX *R"), QString("RX *R"));
  QCOMPARE(board.lines().filter(QRegularExpression("^LCD")).size(), 2);

  // A short text fills the rest with blanks; a long one is cut.
  port.request("*L HELLO\r");
  QCOMPARE(board.waitForLine("LCD"), QString("LCD |HELLO           |"));
  QCOMPARE(board.waitForLine("LCD"), QString("LCD |                |"));
  // The two lines hold 32 characters: 0 to f fill the first, G to V the second, and wxyz is
  // dropped.
  port.request("*L 0123456789abcdefGHIJKLMNOPQRSTUVwxyz\r");
  QCOMPARE(board.waitForLine("LCD"), QString("LCD |0123456789abcdef|"));
  QCOMPARE(board.waitForLine("LCD"), QString("LCD |GHIJKLMNOPQRSTUV|"));
}

void TestBoardsim::inputPortWalksByItself() {
  Board board({"--fast", "--no-link"});
  Port port(board.device());
  QSet<QByteArray> seen;
  // Twelve samples 100 ms apart cover about 1.2 s, in which a port that steps every 250 ms moves
  // four times or so. Asking for three different values leaves room for a slow machine.
  for (int i = 0; i < 12; ++i) {
    seen << cols(port.request("*R\r"), 7, 2);
    QTest::qSleep(100);
  }
  QVERIFY2(seen.size() >= 3, qPrintable(QStringList(QList<QString>(seen.begin(), seen.end())).join(' ')));
}

void TestBoardsim::commandsSplitAcrossWritesOrSharingOne() {
  Board board({"--fast", "--no-link"});
  Port port(board.device());
  // The pauses let each piece reach the board as a write of its own. Nothing is answered until the
  // CR that the next request sends, so the command has to be kept together across reads.
  for (const char *piece : {"*", "O 4", "2"}) {
    port.send(piece);
    QTest::qSleep(20);
  }
  QCOMPARE(port.request("\r"), QByteArray(":O\r"));
  // A stray line feed is ignored wherever it stands.
  QCOMPARE(port.request("\n*O 4\n3\r"), QByteArray(":O\r"));
  // Two commands in one write get two replies, in order.
  port.send("*O 44\r*R\r");
  // readReply() would stop at the first CR and might return only the ":O\r", so this waits for
  // two.
  const QByteArray both = port.readUntil([](const QByteArray &b) { return b.count('\r') >= 2; }, 1000);
  QCOMPARE(both.size(), 3 + StatusLength);
  QVERIFY(both.startsWith(":O\r:R "));
  // mid(3) skips ":O\r", so that the columns count from the start of the status reply again.
  QCOMPARE(hexAt(both.mid(3), 4, 2), 0x44);
  QCOMPARE(board.waitForLine("RX *R"), QString("RX *R"));
  // The log shows the commands as the board put them together: the split one is whole, and the one
  // with stray line feeds has none left.
  QCOMPARE(board.lines(), QStringList({"RX *O 42", "RX *O 43", "RX *O 44", "RX *R"}));
}

void TestBoardsim::lowercaseHexDigits() {
  Board board({"--fast", "--no-link", "--lowercase", "--input", "BC"});
  Port port(board.device());
  port.request("*O DE\r");
  port.request("*A AF\r");  // capture A = 880 = 0x0370, to have a letter in it as well
  // 0xFF would give 1280, but B is held to A's 880, so both fields read 0370 and the crossed bytes
  // make no difference.
  port.request("*B FF\r");
  const QByteArray reply = port.request("*R\r");
  QCOMPARE(reply.size(), StatusLength);
  QCOMPARE(cols(reply, 1, 2), QByteArray(":R"));
  QCOMPARE(cols(reply, 4, 2), QByteArray("de"));
  QCOMPARE(cols(reply, 7, 2), QByteArray("bc"));
  QCOMPARE(cols(reply, 10, 9), QByteArray("0370 0370"));
  QVERIFY2(!QRegularExpression("[A-F]").match(QString::fromLatin1(reply.mid(2))).hasMatch(), reply.constData());
}

void TestBoardsim::nonStatusReply() {
  Board board({"--fast", "--no-link", "--non-status"});
  Port port(board.device());
  const QByteArray reply = port.request("*R\r");
  // The reply is still ended by a CR, so a reader gets a complete message that just is not a
  // status.
  QVERIFY(reply.endsWith('\r'));
  QVERIFY2(!reply.startsWith(":R"), reply.constData());
  QCOMPARE(port.request("*O 01\r"), QByteArray(":O\r"));  // other commands are answered as usual
}

void TestBoardsim::silentBoardNeverAnswers() {
  Board board({"--fast", "--no-link", "--silent"});
  Port port(board.device());
  // 300 ms is ample, as a fast board has its reply out within 20 ms (see
  // lineTimeOfAStatusReply_data). An empty result here means no byte at all, not just a missing
  // CR.
  QCOMPARE(port.request("*R\r", 300), QByteArray());
  QCOMPARE(port.request("*L SILENT\r", 300), QByteArray());
  QCOMPARE(board.waitForLine("RX *R"), QString("RX *R"));
  // The board still does what it is told.
  QCOMPARE(board.waitForLine("LCD"), QString("LCD |SILENT          |"));
}

void TestBoardsim::piecesAndTrailingBytes() {
  // The doubled backslash passes a backslash and an r on the command line, and the board turns
  // them into a real CR, as the wait for "XY\r" below requires.
  Board board({"--fast", "--no-link", "--pieces", "4", "--piece-gap", "30", "--trailing", "XY\\r"});
  Port port(board.device());
  QElapsedTimer timer;
  timer.start();
  port.send("*R\r");
  // The reply's own CR comes before the extra bytes, so waiting for the first CR could end the
  // read too early.
  const QByteArray got = port.readUntil([](const QByteArray &b) { return b.endsWith("XY\r"); }, 2000);
  const qint64 elapsed = timer.elapsed();
  QCOMPARE(got.size(), StatusLength + 3);
  QCOMPARE(got.indexOf('\r'), StatusLength - 1);
  QVERIFY2(port.reads.size() >= 4, qPrintable(QString::number(port.reads.size())));
  QCOMPARE(port.reads.first(), 14);  // 53 bytes in 4 pieces: 14, 13, 13, 13
  // Three gaps come to 90 ms; 85 allows a little for timer rounding.
  QVERIFY2(elapsed >= 85, qPrintable(QString::number(elapsed)));  // three gaps of 30 ms
  // The trailing bytes come in the same write as the CR: no read ends right after the CR.
  QVERIFY(!port.reads.contains(StatusLength));
}

void TestBoardsim::hangupAfterClosesTheLine() {
  RuntimeDir runtime;
  Board board({"--fast", "--hangup-after", "2"}, runtime.path());
  // Without --com the board takes COM1.
  QCOMPARE(linkTarget(runtime.link(1)), board.device());
  Port port(board.device());
  QCOMPARE(port.request("*O 01\r"), QByteArray(":O\r"));
  QCOMPARE(port.request("*R\r").size(), StatusLength);  // the last answer still arrives whole
  QVERIFY(board.waitForExit(2000));
  QCOMPARE(board.exitCode(), 0);  // exited by itself, not by a signal
  // Tells a closed line from a quiet one: both return nothing, but only the closed one sets
  // hungUp.
  QCOMPARE(port.readReply(500), QByteArray());
  QVERIFY(port.hungUp);
  // exists() follows the link and is false for a dangling one too, so isSymLink() is needed to
  // show that the link itself is gone.
  QVERIFY(!QFileInfo::exists(runtime.link(1)) && !QFileInfo(runtime.link(1)).isSymLink());
}

void TestBoardsim::floodSendsNoCrAndWaitsForAReader() {
  Board board({"--fast", "--no-link", "--flood"});
  Port port(board.device());
  port.send("*R\r");
  // No CR ever ends this stream, so the read stops by size, or after 3 s with less, which the next
  // check would catch.
  const QByteArray flood = port.readUntil([](const QByteArray &b) { return b.size() >= 100000; }, 3000);
  QCOMPARE(flood.size() >= 100000, true);
  QVERIFY(!flood.contains('\r'));
  // Nobody reads now: the pty fills up and the board must wait for it, not spin.
  const long before = cpuTicks(board.pid());
  QTest::qSleep(1000);
  const long used = cpuTicks(board.pid()) - before;
  // A tenth of a CPU second over one second of waiting, or 10 ticks at 100 a second. A board that
  // kept retrying the full pty would use far more.
  QVERIFY2(used <= ticksPerSecond() / 10, qPrintable(QString::number(used)));
  // Reading again, the stream goes on.
  port.reads.clear();
  QVERIFY(port.readUntil([](const QByteArray &b) { return b.size() >= 100000; }, 3000).size() >= 100000);
}

void TestBoardsim::idleAfterThePanelLetsGo() {
  Board board({"--no-link"});
  {
    // The inner block closes the only slave descriptor this test holds. The board's side then sees
    // a hang-up, a state that poll() reports again at once each time, so a careless wait would
    // turn into a busy loop.
    Port port(board.device());
    QCOMPARE(port.request("*R\r").size(), StatusLength);
  }  // the panel closes its side
  const long before = cpuTicks(board.pid());
  QTest::qSleep(1000);
  const long used = cpuTicks(board.pid()) - before;
  // At most 50 ms of CPU in the second after the port was closed.
  QVERIFY2(used <= ticksPerSecond() / 20, qPrintable(QString::number(used)));
  // The next Start opens the same device again.
  Port again(board.device());
  QCOMPARE(again.request("*R\r").size(), StatusLength);
  QVERIFY(board.running());
}

void TestBoardsim::lineTimeOfAStatusReply_data() {
  QTest::addColumn<QStringList>("options");
  QTest::addColumn<double>("lowestMs");
  QTest::addColumn<double>("highestMs");
  // 3 bytes of request and 53 of reply at 0.52 ms a byte: about 29 ms.
  QTest::newRow("19200 baud") << QStringList{} << 25.0 << 60.0;
  // No line time is simulated here, so there is no lower limit, and 20 ms is only an upper bound
  // for the work itself.
  QTest::newRow("fast") << QStringList{"--fast"} << 0.0 << 20.0;
}

void TestBoardsim::lineTimeOfAStatusReply() {
  QFETCH(QStringList, options);
  QFETCH(double, lowestMs);
  QFETCH(double, highestMs);
  Board board(options + QStringList{"--no-link"});
  Port port(board.device());
  // The first exchange is not timed, so one-off start-up costs stay out of the figures.
  port.request("*R\r");  // warm up
  QList<double> times;
  for (int i = 0; i < 5; ++i) {
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(port.request("*R\r").size(), StatusLength);
    times << timer.nsecsElapsed() / 1e6;
  }
  std::sort(times.begin(), times.end());
  // The middle of five sorted values: up to two requests delayed by other load cannot change the
  // outcome.
  const double median = times[2];
  qInfo("status round trip %.2f ms (median of 5)", median);
  QVERIFY2(median >= lowestMs && median <= highestMs, qPrintable(QString::number(median)));
}

void TestBoardsim::replyDelivery_data() {
  QTest::addColumn<QStringList>("options");
  QTest::addColumn<double>("byteMs");       // line time of one byte; 0 when not at line speed
  QTest::addColumn<int>("leastReads");      // in the best of the requests
  QTest::addColumn<int>("mostReads");       // in any request
  QTest::addColumn<double>("leastSpreadMs");  // first to last arrival, in the best of the requests
  QTest::addColumn<QList<qsizetype>>("totals");  // the only byte counts a read may end on; empty: any
  // 3 + 53 bytes at 19200 baud: the last byte crosses 29.2 ms after the request was sent. Byte by
  // byte, the reply arrives over the last 27.6 ms of that; a reader woken late under load still
  // sees it come in several reads.
  const double byte19200 = 10.0 * 1000 / 19200;
  // 53 reads would be one for each byte. Only 5 reads and 12 ms of the possible 27 are demanded,
  // because a reader that wakes late finds several bytes waiting.
  QTest::newRow("bytes by default") << QStringList{} << byte19200 << 5 << 53 << 12.0 << QList<qsizetype>{};
  QTest::newRow("bytes") << QStringList{"--delivery", "bytes"} << byte19200 << 5 << 53 << 12.0 << QList<qsizetype>{};
  // Half the speed doubles the time of a byte, and with it the spread that is asked for.
  QTest::newRow("bytes at 9600 baud") << QStringList{"--baud", "9600"} << 2 * byte19200 << 5 << 53 << 24.0
                                      << QList<qsizetype>{};
  QTest::newRow("whole") << QStringList{"--delivery", "whole"} << byte19200 << 1 << 1 << 0.0 << QList<qsizetype>{53};
  QTest::newRow("whole at 9600 baud") << QStringList{"--delivery", "whole", "--baud", "9600"} << 2 * byte19200 << 1
                                      << 1 << 0.0 << QList<qsizetype>{53};
  // A byte time of 0 switches off the line-speed check in replyDelivery(), since a fast board may
  // answer at once.
  QTest::newRow("--fast overrides bytes") << QStringList{"--fast", "--delivery", "bytes"} << 0.0 << 1 << 1 << 0.0
                                          << QList<qsizetype>{53};
  // The totals are those of pieces of 14, 13, 13 and 13 bytes. With no gap between them several
  // may be picked up in one read, so fewer reads are fine, but each must end where a piece ends.
  QTest::newRow("--pieces overrides bytes") << QStringList{"--delivery", "bytes", "--pieces", "4", "--piece-gap", "0"}
                                            << byte19200 << 1 << 4 << 0.0 << QList<qsizetype>{14, 27, 40, 53};
  QTest::newRow("--pieces overrides whole") << QStringList{"--delivery", "whole", "--pieces", "2", "--piece-gap", "0"}
                                            << byte19200 << 1 << 2 << 0.0 << QList<qsizetype>{27, 53};
}

// Every read is checked against the line: no byte may arrive before it could have crossed it
// (the request's 3 bytes first, then the reply's, one byte time each; one byte of slack for the
// two clocks). Load can only make bytes later, so that bound holds on a busy machine too.
void TestBoardsim::replyDelivery() {
  QFETCH(QStringList, options);
  QFETCH(double, byteMs);
  QFETCH(int, leastReads);
  QFETCH(int, mostReads);
  QFETCH(double, leastSpreadMs);
  QFETCH(QList<qsizetype>, totals);
  Board board(options + QStringList{"--no-link"});
  Port port(board.device());
  QVERIFY(port.isOpen());
  qsizetype bestReads = 0;
  double bestSpreadMs = 0;
  for (int request = 0; request < 5; ++request) {
    // Both lists are emptied together, since an entry in one belongs to the entry with the same
    // index in the other.
    port.reads.clear();
    port.readAtNs.clear();
    QCOMPARE(port.request("*R\r", 2000).size(), StatusLength);
    QStringList trace;
    for (qsizetype k = 0; k < port.reads.size(); ++k)
      trace << QStringLiteral("%1@%2ms").arg(port.reads[k]).arg(port.readAtNs[k] / 1e6, 0, 'f', 2);
    // The upper limit holds for every request, because load can join reads but not split a write.
    // The lower limits are checked after the loop, on the best of the five.
    QVERIFY2(port.reads.size() <= mostReads, qPrintable(trace.join(' ')));
    for (qsizetype k = 0; k < port.reads.size(); ++k) {
      const double atMs = port.readAtNs[k] / 1e6;
      if (byteMs > 0) {
        // Example at 19200 baud: 29.2 ms is 56 byte times; less the 3 of the request and plus one
        // of slack that allows 54 bytes, so a full reply of 53 passes. The same reply after 20 ms
        // would be allowed only 36 bytes and fail.
        const double crossed = atMs / byteMs - 3 + 1;
        QVERIFY2(port.reads[k] <= crossed, qPrintable(QStringLiteral("%1 bytes after %2 ms, faster than the line")
                                                          .arg(port.reads[k])
                                                          .arg(atMs)));
      }
      if (!totals.isEmpty())
        QVERIFY2(totals.contains(port.reads[k]), qPrintable(QStringLiteral("a read ended at byte %1").arg(port.reads[k])));
    }
    bestReads = std::max(bestReads, port.reads.size());
    // Safe to take first() and last(), as the length check above has already shown that at least
    // one read took place.
    bestSpreadMs = std::max(bestSpreadMs, (port.readAtNs.last() - port.readAtNs.first()) / 1e6);
  }
  qInfo("most reads of a reply %lld, widest spread %.2f ms", static_cast<long long>(bestReads), bestSpreadMs);
  QVERIFY2(bestReads >= leastReads, qPrintable(QString::number(bestReads)));
  QVERIFY2(bestSpreadMs >= leastSpreadMs, qPrintable(QString::number(bestSpreadMs)));
}

void TestBoardsim::inputMotion_data() {
  QTest::addColumn<QStringList>("options");
  QTest::addColumn<int>("pauseMs");
  QTest::addColumn<bool>("changes");
  // The input port steps every 250 ms and the A/D channels every 200 ms when they wander.
  QTest::newRow("steady, far apart") << QStringList{"--inputs", "steady"} << 600 << false;
  // With no pause, a change driven by time would hardly show, so the value has to move with each
  // reply.
  QTest::newRow("every reply, back to back") << QStringList{"--inputs", "every-reply"} << 0 << true;
  QTest::newRow("wander, far apart") << QStringList{"--inputs", "wander"} << 600 << true;
}

// The input port (columns 7-8) and the A/D channels (20-38) of consecutive status replies.
void TestBoardsim::inputMotion() {
  QFETCH(QStringList, options);
  QFETCH(int, pauseMs);
  QFETCH(bool, changes);
  Board board(options + QStringList{"--fast", "--no-link"});
  Port port(board.device());
  QByteArray previous = port.request("*R\r");
  QCOMPARE(previous.size(), StatusLength);
  for (int k = 0; k < 3; ++k) {
    QTest::qSleep(pauseMs);
    const QByteArray reply = port.request("*R\r");
    QCOMPARE(reply.size(), StatusLength);
    // One comparison serves both kinds of row: the input port must differ from the previous reply
    // where changes is true and equal it where it is false.
    QCOMPARE(cols(reply, 7, 2) != cols(previous, 7, 2), changes);
    if (!changes)
      QCOMPARE(cols(reply, 20, 19), cols(previous, 20, 19));
    previous = reply;
  }
}

void TestBoardsim::comLinkLivesAsLongAsTheBoard_data() {
  QTest::addColumn<int>("signal");
  QTest::newRow("SIGTERM") << int(SIGTERM);
  QTest::newRow("SIGINT") << int(SIGINT);
  QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestBoardsim::comLinkLivesAsLongAsTheBoard() {
  QFETCH(int, signal);
  RuntimeDir runtime;
  Board board({"--fast", "--com", "3"}, runtime.path());
  QVERIFY(board.device().startsWith("/dev/"));
  QVERIFY(QFileInfo(runtime.link(3)).isSymLink());
  QCOMPARE(linkTarget(runtime.link(3)), board.device());
  QFileInfo dir(runtime.path() + "/boardpanel");
  // The link's directory must not be writable by the group or by others, nor readable by others.
  QCOMPARE(dir.permissions() & (QFile::WriteGroup | QFile::WriteOther | QFile::ReadOther), QFile::Permissions());

  Port port(runtime.link(3));  // the panel may open the board by its link
  QCOMPARE(port.request("*R\r").size(), StatusLength);

  ::kill(board.pid(), signal);
  QVERIFY(board.waitForExit(2000));
  // Exit code 0 shows that the board caught the signal and cleaned up, rather than being ended by
  // it.
  QCOMPARE(board.exitCode(), 0);
  QVERIFY(!QFileInfo(runtime.link(3)).isSymLink());
}

// What stands at COMn before the board starts: a link the user made to a device, a link to another
// running board, a file of the user's.
void TestBoardsim::comLinkOfSomeoneElseIsLeftAlone_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("the user's link to a device") << "device";
  QTest::newRow("another board's link") << "board";
  QTest::newRow("a file that is not a link") << "file";
}

void TestBoardsim::comLinkOfSomeoneElseIsLeftAlone() {
  QFETCH(QString, kind);
  RuntimeDir runtime;
  const QString com5 = runtime.link(5);
  // Only the "board" row needs a second simulator. It is declared after runtime, so it is gone
  // before the directory is removed.
  std::unique_ptr<Board> other;
  if (kind == "board") {
    other = std::make_unique<Board>(QStringList{"--fast", "--com", "5"}, runtime.path());
    QCOMPARE(linkTarget(com5), other->device());
  } else {
    // The chmod that follows makes the mode independent of the umask. In a directory open to
    // others the board runs on without a link (see comLinkRefusedInASharedDirectory) and would not
    // reach the refusal tested here.
    QVERIFY(QDir().mkpath(runtime.path() + "/boardpanel"));
    ::chmod(QFile::encodeName(runtime.path() + "/boardpanel").constData(), 0700);
    if (kind == "device") {
      QVERIFY(QFile::link("/dev/null", com5));
    } else {
      QFile file(com5);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("mine\n");
    }
  }
  // Empty for the plain file, which is why that row also checks the file's content further down.
  const QString targetBefore = linkTarget(com5);

  Board board({"--fast", "--com", "5"}, runtime.path());
  QVERIFY(board.waitForExit(5000));
  QCOMPARE(board.exitCode(), 1);
  QVERIFY2(board.device().isEmpty(), qPrintable(board.device()));  // no device announced: nothing to open
  const QString error = QString::fromUtf8(board.errors());
  // The message has to name the link that is taken and both ways round it: another number, or no
  // link at all.
  for (const char *named : {"--com N", "--no-link", "COM5"})
    QVERIFY2(error.contains(QLatin1String(named)), qPrintable(error));

  QCOMPARE(linkTarget(com5), targetBefore);
  if (kind == "file") {
    QFile file(com5);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("mine\n"));
  }
  if (other) {  // the first board's link is still its own, and goes with it
    Port port(com5);
    QCOMPARE(port.request("*R\r").size(), StatusLength);
    ::kill(other->pid(), SIGTERM);
    QVERIFY(other->waitForExit(3000));
    QVERIFY(!QFileInfo(com5).isSymLink());
  }
}

void TestBoardsim::comLinkLeftByAKilledBoardIsTakenOver() {
  RuntimeDir runtime;
  {
    Board killed({"--fast"}, runtime.path());
    QCOMPARE(linkTarget(runtime.link(1)), killed.device());
    ::kill(killed.pid(), SIGKILL);
    // SIGKILL cannot be caught, so the board has no chance to remove its link. Waiting for the
    // exit makes sure its pty is closed before the link is looked at.
    QVERIFY(killed.waitForExit(3000));
  }
  QVERIFY(QFileInfo(runtime.link(1)).isSymLink());  // dangling now, if the pty number is not reused
  // exists() follows the link: if it is true, another program already has the same pty number and
  // the link is not a dead one, so there is nothing left to test.
  if (QFileInfo::exists(runtime.link(1)))
    QSKIP("the killed board's pty number was taken at once by another program");

  Board board({"--fast"}, runtime.path());
  QCOMPARE(linkTarget(runtime.link(1)), board.device());
  Port port(runtime.link(1));
  QCOMPARE(port.request("*R\r").size(), StatusLength);
  ::kill(board.pid(), SIGTERM);
  QVERIFY(board.waitForExit(3000));
  QCOMPARE(board.exitCode(), 0);
  QVERIFY(!QFileInfo(runtime.link(1)).isSymLink());
}

void TestBoardsim::twoBoardsStartedAtOnceDoNotShareALink() {
  RuntimeDir runtime;
  // Plain SimProcess objects, because the constructor of Board starts the program at once and the
  // two would then come up one after the other.
  SimProcess boards[2] = {SimProcess({"--fast", "--com", "2"}), SimProcess({"--fast", "--com", "2"})};
  for (SimProcess &board : boards) {
    board.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    board.keepErrors();
  }
  // launch() is called on both before anything is waited for, so that they really compete for
  // COM2.
  for (SimProcess &board : boards)
    QVERIFY(board.launch());
  // One of them makes COM2, the other finds it made and does not start.
  SimProcess *running = nullptr;
  // Either of them may win, so the test waits for whichever stops first and takes the other as the
  // running one. If neither stops within 5 s, both believe they own the link and the test fails.
  QVERIFY(QTest::qWaitFor([&] {
    for (SimProcess &board : boards)
      if (!board.running())
        running = &board == &boards[0] ? &boards[1] : &boards[0];
    return running != nullptr;
  }, 5000));
  SimProcess &refused = running == &boards[0] ? boards[1] : boards[0];
  QVERIFY(refused.waitForExit());
  QCOMPARE(refused.exitCode(), 1);
  QVERIFY(refused.errors().contains("--no-link"));
  // The winner may still be starting when the loser gives up, so its device must be known before
  // the link is compared with it.
  QVERIFY(running->waitForDevice());
  QCOMPARE(linkTarget(runtime.link(2)), running->device());
  ::kill(running->pid(), SIGTERM);
  QVERIFY(running->waitForExit(3000));
  QCOMPARE(running->exitCode(), 0);
  QVERIFY(!QFileInfo(runtime.link(2)).isSymLink());
}

void TestBoardsim::comLinkRepointedWhileRunningIsKept() {
  RuntimeDir runtime;
  Board board({"--fast"}, runtime.path());
  QCOMPARE(linkTarget(runtime.link(1)), board.device());
  // The user points COM1 at an adapter while the board runs.
  QVERIFY(QFile::remove(runtime.link(1)));
  // The link has the same name as before but a different target. The board must therefore look at
  // where it points, not just whether it exists, before it removes it on exit.
  QVERIFY(QFile::link("/dev/null", runtime.link(1)));
  ::kill(board.pid(), SIGTERM);
  QVERIFY(board.waitForExit(3000));
  QCOMPARE(linkTarget(runtime.link(1)), QStringLiteral("/dev/null"));  // not ours any more, so left alone
}

void TestBoardsim::comLinkRefusedInASharedDirectory() {
  RuntimeDir runtime;
  const QByteArray shared = QFile::encodeName(runtime.path() + "/boardpanel");
  QVERIFY(::mkdir(shared.constData(), 0700) == 0);
  // The mode given to mkdir() is cut down by the umask; chmod() is not, so only this makes the
  // directory writable for everyone.
  QVERIFY(::chmod(shared.constData(), 0777) == 0);
  Board board({"--fast"}, runtime.path());
  Port port(board.device());
  QCOMPARE(port.request("*R\r").size(), StatusLength);  // the board works without its link
  QVERIFY(!QFileInfo(runtime.link(1)).isSymLink());
  ::kill(board.pid(), SIGTERM);
  QVERIFY(board.waitForExit(2000));
  // The refusal is not silent: stderr has to mention the directory.
  QVERIFY(board.errors().contains("boardpanel"));
}

void TestBoardsim::helpListsEveryOption() {
  QProcess help;
  // Run directly through QProcess, because with --help the program prints its text and exits.
  help.start(qEnvironmentVariable("BOARDPANEL_SIM"), {"--help"});
  QVERIFY(help.waitForFinished(3000));
  QCOMPARE(help.exitCode(), 0);
  const QString text = QString::fromUtf8(help.readAllStandardOutput());
  for (const char *option : {"--com", "--no-link", "--fast", "--baud", "--silent", "--pieces", "--piece-gap",
                             "--trailing", "--non-status", "--lowercase", "--flood", "--hangup-after", "--input",
                             "--seed", "--delivery", "--inputs", "--help", "--version"})
    QVERIFY2(text.contains(QLatin1String(option)), option);
}

// The real process: what it prints where, and its exit status.
void TestBoardsim::commandLine_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("out");  // a text stdout holds
  QTest::addColumn<QString>("err");  // a text stderr holds
  QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage:" << "";
  QTest::newRow("-h") << QStringList{"-h"} << 0 << "--no-link" << "";
  QTest::newRow("--version") << QStringList{"--version"} << 0 << "boardpanel-sim 1.0" << "";
  QTest::newRow("-v") << QStringList{"-v"} << 0 << "boardpanel-sim 1.0" << "";
  QTest::newRow("bad value") << QStringList{"--pieces", "many"} << 2 << "" << "--pieces";
  QTest::newRow("bad value after =") << QStringList{"--pieces=many"} << 2 << "" << "--pieces";
  QTest::newRow("unknown option") << QStringList{"--colour"} << 2 << "" << "colour";
  QTest::newRow("missing value") << QStringList{"--seed"} << 2 << "" << "--seed";
}

void TestBoardsim::commandLine() {
  QFETCH(QStringList, arguments);
  QFETCH(int, status);
  QFETCH(QString, out);
  QFETCH(QString, err);
  QProcess sim;
  sim.start(qEnvironmentVariable("BOARDPANEL_SIM"), arguments);
  QVERIFY(sim.waitForFinished(5000));
  // Checked first, because the exit code means nothing if the process crashed.
  QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
  QCOMPARE(sim.exitCode(), status);
  const QString stdoutText = QString::fromUtf8(sim.readAllStandardOutput());
  const QString stderrText = QString::fromUtf8(sim.readAllStandardError());
  // contains() is true for an empty text, so the first half passes by itself in rows that expect
  // an error. Where out is given, any output on stderr fails the row.
  QVERIFY2(stdoutText.contains(out) && (out.isEmpty() || stderrText.isEmpty()), qPrintable(stdoutText + stderrText));
  QVERIFY2(stderrText.contains(err) && (err.isEmpty() || stdoutText.isEmpty()), qPrintable(stdoutText + stderrText));
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestBoardsim)
#include "test_boardpanel_sim.moc"
