// The serial line over a real pseudo-terminal: its settings as the device really has them, read
// back from the termios after the line opened it; and its hold: held, it reports no data until
// enough bytes have come; released, it reports what is there at once. Nothing is lost either way.

#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "link/io/line_settings.h"
#include "link/io/serial_line.h"
#include "tests/support/pty_peer.h"

namespace {

// The device's termios through a descriptor of our own; the settings belong to the terminal,
// not to one descriptor.
struct DeviceSettings {
  explicit DeviceSettings(const QString &device)
      : fd(::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
  ~DeviceSettings() {
    if (fd >= 0)
      ::close(fd);
  }
  bool read(termios &settings) const { return fd >= 0 && ::tcgetattr(fd, &settings) == 0; }
  bool write(const termios &settings) const { return fd >= 0 && ::tcsetattr(fd, TCSANOW, &settings) == 0; }
  int fd;
};

// A line open on a fresh pseudo-terminal, counting its reports of arrived data.
struct OpenLine {
  PtyPeer peer;
  SerialLine line;
  bool opened = peer.isValid() && line.open(peer.device());
  QSignalSpy arrived{&line, &SerialLine::dataArrived};
};

} // namespace

class TestSerialLine : public QObject {
  Q_OBJECT

private slots:
  // Whatever the device was left at, the open line is 19200 baud, 8 data bits, no parity,
  // 1 stop bit, and no flow control of either kind.
  void openSetsTheLineSettingsOnTheDevice() {
    PtyPeer peer;
    QVERIFY(peer.isValid());
    const DeviceSettings device(peer.device());
    termios before{};
    QVERIFY(device.read(before));
    // Left behind by some other program: 9600 baud, 2 stop bits, hardware and software flow
    // control. (A pseudo-terminal always keeps 8 data bits and no parity, so those two are
    // read back below but cannot be left wrong here.)
    cfsetispeed(&before, B9600);
    cfsetospeed(&before, B9600);
    before.c_cflag |= CSTOPB | CRTSCTS;
    before.c_iflag |= IXON | IXOFF;
    QVERIFY(device.write(before));
    termios left{};
    QVERIFY(device.read(left));
    QCOMPARE(cfgetospeed(&left), speed_t(B9600));
    QCOMPARE(left.c_cflag & (CSTOPB | CRTSCTS), tcflag_t(CSTOPB | CRTSCTS));
    QCOMPARE(left.c_iflag & (IXON | IXOFF), tcflag_t(IXON | IXOFF));

    SerialLine line;
    QVERIFY2(line.open(peer.device()), qPrintable(line.errorString()));
    termios now{};
    QVERIFY(device.read(now));
    line.close();

    static_assert(line::BaudRate == 19200 && line::DataBits == 8 && line::StopBits == 1);
    QCOMPARE(cfgetispeed(&now), speed_t(B19200));
    QCOMPARE(cfgetospeed(&now), speed_t(B19200));
    QCOMPARE(now.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(now.c_cflag & PARENB, tcflag_t(0));
    QCOMPARE(now.c_cflag & CSTOPB, tcflag_t(0));
    QCOMPARE(now.c_cflag & CRTSCTS, tcflag_t(0));
    QCOMPARE(now.c_iflag & (IXON | IXOFF | IXANY), tcflag_t(0));
  }

  void aFailedOpenSaysWhyAndLeavesTheLineClosed() {
    SerialLine line;
    QVERIFY(!line.open(QStringLiteral("/dev/boardpanel-missing")));
    QVERIFY(!line.isOpen());
    QCOMPARE(line.errorString(), QStringLiteral("/dev/boardpanel-missing: no such port"));
    QVERIFY(!line.output("*R\r"));
  }

  void holdKeepsTheLineQuietUntilEnoughHasCome() {
    OpenLine open;
    QVERIFY(open.opened);
    open.line.holdUntil(10);

    QVERIFY(open.peer.inject("12345"));
    QTest::qWait(150);
    QCOMPARE(open.arrived.count(), 0);

    QVERIFY(open.peer.inject("67890"));
    QTRY_VERIFY_WITH_TIMEOUT(open.arrived.count() > 0, 5000);
    QCOMPARE(open.line.input(100), QByteArray("1234567890"));
  }

  // Released, or no longer paused, the line reports at once what came meanwhile.
  void quietLineReportsWhatHasComeWhenLetGo_data() {
    QTest::addColumn<bool>("paused");
    QTest::newRow("held") << false;
    QTest::newRow("held and paused") << true;
  }

  void quietLineReportsWhatHasComeWhenLetGo() {
    QFETCH(bool, paused);
    OpenLine open;
    QVERIFY(open.opened);
    open.line.holdUntil(53);
    if (paused)
      open.line.pauseReading();
    // A paused line is not even woken by a whole reply.
    QVERIFY(open.peer.inject(paused ? QByteArray(60, 'x') + '\r' : QByteArray("?\r")));
    QTest::qWait(150);
    QCOMPARE(open.arrived.count(), 0);
    QCOMPARE(open.line.waitingInDriver(), paused ? 61 : 2);

    open.line.resumeReading();
    open.line.releaseHold();
    QTRY_VERIFY_WITH_TIMEOUT(open.arrived.count() > 0, 5000);
    QCOMPARE(open.line.input(100).size(), paused ? 61 : 2);
    QCOMPARE(open.line.waitingInDriver(), 0);
  }

  void aReopenedLineIsNotHeldOrPaused() {
    OpenLine open;
    QVERIFY(open.opened);
    open.line.holdUntil(53);
    open.line.pauseReading();
    open.line.close();
    QVERIFY(open.line.open(open.peer.device()));
    QVERIFY(open.peer.inject("x"));
    QTRY_VERIFY_WITH_TIMEOUT(open.arrived.count() > 0, 5000);
  }

  void aHeldLineStillNoticesTheOtherEndGoing() {
    OpenLine open;
    QVERIFY(open.opened);
    QSignalSpy lost(&open.line, &SerialLine::lost);
    open.line.holdUntil(53);
    QVERIFY(open.peer.inject("12"));
    open.peer.hangUp();
    QTRY_VERIFY_WITH_TIMEOUT(lost.count() == 1, 5000);
    QVERIFY(!open.line.isOpen());
  }
};

QTEST_GUILESS_MAIN(TestSerialLine)
#include "test_serial_line.moc"
