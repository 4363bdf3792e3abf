// How the port chooser's text names a device: the trailing number, the per-user link directory
// and when a link in it is trusted, bare device names; and what the chooser's list holds. A /dev
// tree built in a temporary directory, with links to distinct real character devices, stands
// in for the adapters.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include "link/ports/port_list.h"
#include "link/ports/port_name.h"
#include "tests/support/scoped_env.h"

// Each test method pairs with a _data method that fills a table, and runs once for every row,
// fetching the columns by name. The rows mostly go through portname::resolve, which turns a typed
// text into a device, a network address or an error, while one table feeds portlist::chooserList.
// initTestCase builds the device tree and sets root_ and links_ before any table is filled, so
// rows may use these paths directly. Tests that depend on the link directory point XDG_RUNTIME_DIR
// at one of their own before they call resolve. The declaration here lets a list of FoundPort
// travel through a table column.
Q_DECLARE_METATYPE(QList<portlist::FoundPort>)

namespace {

// The order is part of what is tested: chooserList must give these ten back first and unsorted,
// with COM2 and COM1 last.
const QStringList Designed = {"COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9", "COM10", "COM2", "COM1"};

// Creates the missing parent directories first, since a symbolic link cannot be made in a
// directory that does not exist. The target is stored as given and need not exist, and a relative
// one counts from the link's own directory. Returns false when the link name is already taken.
bool makeLink(const QString &target, const QString &link) {
  QDir().mkpath(QFileInfo(link).path());
  return QFile::link(target, link);
}

} // namespace

// The /dev tree in dev_ is built once and shared by the tests, so none of them may change it. The
// link directory in runtime_ changes from test to test and is rebuilt by setLinkDirectory.
class TestPortName : public QObject {
  Q_OBJECT

  static void makeMode(const QString &path, mode_t mode) { ::chmod(QFile::encodeName(path).constData(), mode); }

  // Both temporary directories last as long as the test object, so the paths kept in root_ and
  // links_ stay valid through all rows.
  QTemporaryDir dev_;       // the injected /dev
  QTemporaryDir runtime_;   // XDG_RUNTIME_DIR, holding the per-user link directory
  QString root_;
  QString links_;

  // Puts the link directory into a known state, whatever an earlier row left behind: "none" leaves
  // it absent, "shared" lets anyone write to it, and any other word makes it private. A failed
  // QVERIFY in here returns only from this helper; the calling test is marked failed but runs on.
  void setLinkDirectory(const QString &kind) {
    // Wiping first also clears the extra links one test adds; without it, COM5 could have a link
    // in a row that expects none.
    QDir(links_).removeRecursively();
    if (kind == "none")
      return;
    QDir().mkpath(links_);
    // The mode is set after the directory is made because the umask would otherwise take bits
    // away, and the shared case needs the write bits for group and others to be really there.
    makeMode(links_, kind == "shared" ? 0777 : 0700);
    // Only COM3 and COM4 get a link, so COM5 can stand for a port without one in a private
    // directory.
    for (int n : {3, 4})
      QVERIFY(makeLink(root_ + "/ttyUSB1", links_ + QStringLiteral("/COM%1").arg(n)));
  }

  // Fills the placeholders in a row's expected text. The text is taken by value because replace
  // changes it in place; a text without placeholders, such as /dev/ttyS3, comes back unchanged.
  QString expand(QString text) const {
    return text.replace("{root}", root_).replace("{links}", links_);
  }

private slots:
  void initTestCase() {
    QVERIFY(dev_.isValid() && runtime_.isValid());
    root_ = dev_.path();
    makeMode(runtime_.path(), 0700);
    // This must equal what portname::linkDirectory() gives when XDG_RUNTIME_DIR is runtime_, or
    // the links made here would never be looked at.
    links_ = runtime_.path() + QStringLiteral("/boardpanel");
    // Distinct real character devices behind the adapter names.
    QVERIFY(makeLink("/dev/null", root_ + "/ttyS0"));
    // Each adapter name leads to a different device, because the list tests tell devices apart by
    // where their names lead. The exceptions are deliberate: ttyS0 and COM3 both lead to
    // /dev/null, and so are two names of one device.
    QVERIFY(makeLink("/dev/zero", root_ + "/ttyUSB0"));
    QVERIFY(makeLink("/dev/full", root_ + "/ttyUSB1"));
    QVERIFY(makeLink("/dev/urandom", root_ + "/ttyACM1"));
    QVERIFY(makeLink("/dev/null", root_ + "/COM3"));
    // From serial/by-id the two steps up end at the root, so this name and ttyUSB0 both lead to
    // /dev/zero and must become one entry in the chooser.
    QVERIFY(makeLink("../../ttyUSB0", root_ + "/serial/by-id/usb-FTDI_FT232R_A1B2C3-if00-port0"));
    // No other name in the tree leads to this device, so it can be listed only by its stable name.
    QVERIFY(makeLink("/dev/random", root_ + "/serial/by-id/usb-Prolific_PL2303-if00-port0"));
    QVERIFY(makeLink(root_ + "/gone", root_ + "/ttyUSB9"));  // a pulled adapter's dangling link
    // The name ends in 2 so that a wrong fall back to the trailing number would show up as a
    // second port.
    QFile plain(root_ + "/notes2");
    QVERIFY(plain.open(QIODevice::WriteOnly));
  }

  void textsNameTheirDevices_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("linkDirectory");  // none, private or shared
    QTest::addColumn<QString>("device");         // empty: the text names no port
    QTest::addColumn<QString>("note");           // part of the note for a failed open

    QTest::newRow("bare name") << "ttyUSB0" << "none" << "{root}/ttyUSB0" << "";
    QTest::newRow("bare ACM name") << "ttyACM1" << "none" << "{root}/ttyACM1" << "";
    QTest::newRow("blanks around a bare name") << " ttyUSB1 " << "none" << "{root}/ttyUSB1" << "";
    QTest::newRow("by-id link") << "serial/by-id/usb-FTDI_FT232R_A1B2C3-if00-port0" << "none"
                                << "{root}/serial/by-id/usb-FTDI_FT232R_A1B2C3-if00-port0" << "";
    // An absolute path is not moved under the injected root, and comes back without an error even
    // if no such device exists on this machine.
    QTest::newRow("path as it stands") << "/dev/ttyUSB0" << "none" << "/dev/ttyUSB0" << "";
    // Counted ports start at 1 and ttyS devices at 0, so 12 gives ttyS11. This fallback names the
    // real /dev, not the injected root.
    QTest::newRow("trailing digits") << "port 12" << "none" << "/dev/ttyS11" << "";
    // The trailing number alone picks the link: Port4 gives 4, and the private directory holds a
    // COM4.
    QTest::newRow("a name that is no device name") << "Port4" << "private" << "{links}/COM4" << "";
    QTest::newRow("a number alone") << "2" << "none" << "/dev/ttyS1" << "";
    QTest::newRow("no digits") << "hello" << "none" << "" << "";
    QTest::newRow("COMn without a link directory") << "COM4" << "none" << "/dev/ttyS3" << "";
    QTest::newRow("COMn through its link") << "COM4" << "private" << "{links}/COM4" << "";
    // The directory is private but has no COM5 in it, so the number falls back to ttyS4, and
    // without a note, since nothing was ignored.
    QTest::newRow("COMn without its link") << "COM5" << "private" << "/dev/ttyS4" << "";
    // The injected root does hold a COM3, yet the answer must be ttyS2 and not that entry.
    QTest::newRow("COMn is never a bare name") << "COM3" << "none" << "/dev/ttyS2" << "";
    QTest::newRow("lower-case COMn") << "com3" << "private" << "{links}/COM3" << "";
    // A COM4 link exists here too, but the directory's mode rules it out. The port falls back to
    // ttyS3, and the note keeps the reason for the case that opening fails.
    QTest::newRow("COMn beside a shared directory") << "COM4" << "shared" << "/dev/ttyS3"
                                                    << "{links} was ignored: others may write to it";
  }

  void textsNameTheirDevices() {
    QFETCH(QString, text);
    QFETCH(QString, linkDirectory);
    QFETCH(QString, device);
    QFETCH(QString, note);
    const ScopedEnv env("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
    setLinkDirectory(linkDirectory);

    const portname::Resolved resolved = portname::resolve(text, root_);
    QCOMPARE(resolved.device, expand(device));
    // Exactly one of the two is set: a row with a device must have no error, and a row without
    // one, such as "hello", must have an error.
    QCOMPARE(resolved.error.isEmpty(), !device.isEmpty());
    // A row without a note demands that there is none at all, so a needless warning fails the test
    // as well.
    if (note.isEmpty())
      QCOMPARE(resolved.note, QString());
    else
      QVERIFY2(resolved.note.contains(expand(note)), qPrintable(resolved.note));
    setLinkDirectory("none");
  }

  // A device name that names no serial device is refused for what it is: the panel must never
  // poll COMn instead of an adapter that is not plugged in.
  void absentDeviceNamesAreRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("told");  // the reason, naming the device
    QTest::newRow("USB adapter not plugged in") << "ttyUSB7" << "{root}/ttyUSB7: no such port";
    QTest::newRow("blanks around") << " ttyUSB7 " << "{root}/ttyUSB7: no such port";
    QTest::newRow("ACM device") << "ttyACM3" << "{root}/ttyACM3: no such port";
    QTest::newRow("UART") << "ttyS4" << "{root}/ttyS4: no such port";
    // The tree has a ttyUSB1, but names are case-sensitive, and the error repeats the name in the
    // case it was typed.
    QTest::newRow("upper case") << "TTYUSB1" << "{root}/TTYUSB1: no such port";
    QTest::newRow("call-out device") << "cuaU0" << "{root}/cuaU0: no such port";
    QTest::newRow("call-out device with a dot") << "cu.usbserial-1410" << "{root}/cu.usbserial-1410: no such port";
    QTest::newRow("Bluetooth") << "rfcomm1" << "{root}/rfcomm1: no such port";
    QTest::newRow("pulled adapter's stable name") << "serial/by-id/usb-FTDI_FT232R_Z9-if00-port0"
                                                  << "{root}/serial/by-id/usb-FTDI_FT232R_Z9-if00-port0: no such port";
    QTest::newRow("pseudo-terminal") << "pts/57" << "{root}/pts/57: no such port";
    // The link itself exists but its target does not, which must be told in the same way as a name
    // that is not there.
    QTest::newRow("dangling link") << "ttyUSB9" << "{root}/ttyUSB9: no such port";
    QTest::newRow("plain file") << "notes2" << "{root}/notes2: not a serial port";
    // The path would lead to the existing ttyACM1, so it is refused for its form and not because
    // nothing is there.
    QTest::newRow("dot-dot") << "serial/by-id/../../ttyACM1" << "may not contain \"..\"";
    QTest::newRow("dot-dot to port zero") << "serial/../ttyUSB0" << "may not contain \"..\"";
    QTest::newRow("dot-dot alone") << ".." << "may not contain \"..\"";
  }

  void absentDeviceNamesAreRefused() {
    QFETCH(QString, text);
    QFETCH(QString, told);
    const ScopedEnv env("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
    setLinkDirectory("private");  // a fall to the number would find a link to a device
    // Together with COM3 and COM4 from setLinkDirectory, COM1 to COM9 now all have links. If
    // ttyUSB7 were wrongly read as the number 7, resolve would return a device and the row would
    // fail.
    for (int n : {1, 2, 5, 6, 7, 8, 9})
      QVERIFY(makeLink(root_ + "/ttyUSB0", links_ + QStringLiteral("/COM%1").arg(n)));

    const portname::Resolved resolved = portname::resolve(text, root_);
    QCOMPARE(resolved.device, QString());
    QVERIFY2(resolved.error.contains(expand(told)), qPrintable(resolved.error));
    // The message must speak of the device that was typed and not of a COM port the user never
    // asked for.
    QVERIFY2(!resolved.error.contains("COM"), qPrintable(resolved.error));
    setLinkDirectory("none");
  }

  // The expected lists hold only what follows the designed entries. Found ports come first, in the
  // order reported, then the stable names whose devices were not reported.
  void chooserListsEachDeviceOnce_data() {
    using portlist::FoundPort;
    QTest::addColumn<QList<FoundPort>>("found");
    QTest::addColumn<QStringList>("expected");  // after the designed entries
    QTest::addColumn<QStringList>("details");   // parallel to expected

    const QString byIdFtdi = "{root}/serial/by-id/usb-FTDI_FT232R_A1B2C3-if00-port0";
    const QString byIdProlific = "{root}/serial/by-id/usb-Prolific_PL2303-if00-port0";
    // The fields are path, description, manufacturer and serial number. The details text joins
    // those that are filled in, so an entry with only a path has empty details.
    const FoundPort ftdi{root_ + "/ttyUSB0", "FT232R USB UART", "FTDI", "A1B2C3"};
    const FoundPort uart{root_ + "/ttyS0", {}, {}, {}};
    const FoundPort second{root_ + "/ttyUSB1", "USB-Serial Controller", "Prolific", {}};

    QTest::newRow("nothing found: the stable names alone")
        << QList<FoundPort>{} << QStringList{byIdFtdi, byIdProlific} << QStringList{"", ""};
    // The found path ttyUSB0 is shown by its stable name but keeps the details reported for it.
    // The other stable name has no report behind it, so its details are empty.
    QTest::newRow("stable name replaces the path")
        << QList<FoundPort>{ftdi} << QStringList{byIdFtdi, byIdProlific}
        << QStringList{"FT232R USB UART, FTDI, serial number A1B2C3", ""};
    QTest::newRow("in the order found") << QList<FoundPort>{second, uart, ftdi}
                                        << QStringList{"{root}/ttyUSB1", "{root}/ttyS0", byIdFtdi, byIdProlific}
                                        << QStringList{"USB-Serial Controller, Prolific", "", "FT232R USB UART, FTDI, serial number A1B2C3", ""};
    // The second report of ttyUSB0 adds nothing, and the order follows the first time each device
    // was seen.
    QTest::newRow("one device reported twice")
        << QList<FoundPort>{ftdi, ftdi, second} << QStringList{byIdFtdi, "{root}/ttyUSB1", byIdProlific}
        << QStringList{"FT232R USB UART, FTDI, serial number A1B2C3", "USB-Serial Controller, Prolific", ""};
    // ttyS0 and COM3 lead to the same device, so the first one reported wins with its empty
    // details, and the text "alias" appears nowhere.
    QTest::newRow("two names of one device")
        << QList<FoundPort>{second, FoundPort{root_ + "/ttyS0", {}, {}, {}}, FoundPort{root_ + "/COM3", "alias", {}, {}}}
        << QStringList{"{root}/ttyUSB1", "{root}/ttyS0", byIdFtdi, byIdProlific}
        << QStringList{"USB-Serial Controller, Prolific", "", "", ""};
    // A port may already be reported under its stable name; it then takes its place as a found
    // port, ahead of the other stable name, and is not listed again at the end.
    QTest::newRow("reported stable name itself")
        << QList<FoundPort>{FoundPort{root_ + "/serial/by-id/usb-Prolific_PL2303-if00-port0", "PL2303", {}, "X9"}}
        << QStringList{byIdProlific, byIdFtdi} << QStringList{"PL2303, serial number X9", ""};
  }

  void chooserListsEachDeviceOnce() {
    QFETCH(QList<portlist::FoundPort>, found);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, details);

    const QList<portlist::ChooserEntry> entries = portlist::chooserList(Designed, found, root_);
    QStringList texts, shownDetails;
    for (const portlist::ChooserEntry &entry : entries) {
      texts << entry.text;
      shownDetails << entry.details;
    }
    // The list is checked in two parts: the first ten must be the designed entries, and the rest
    // must match the row exactly, so a missing or surplus entry fails too.
    QCOMPARE(texts.mid(0, Designed.size()), Designed);
    QStringList wanted;
    for (const QString &text : expected)
      wanted << expand(text);
    QCOMPARE(texts.mid(Designed.size()), wanted);
    // Details are compared by position, which also catches a right text that carries another
    // port's details.
    QCOMPARE(shownDetails.mid(Designed.size()), details);
  }

  void portTextsGiveTheirNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    // Covers the ten numbers of the designed entries; 10 shows that more than the last digit is
    // read.
    for (int n = 1; n <= 10; ++n)
      QTest::newRow(qPrintable(QStringLiteral("COM%1").arg(n))) << QStringLiteral("COM%1").arg(n) << n;
    QTest::newRow("lower case") << "com7" << 7;
    QTest::newRow("any prefix") << "port 12" << 12;
    // Leading zeros do not count, so COM03 gives 3 and then ttyS2.
    QTest::newRow("leading zero") << "COM03" << 3;
    QTest::newRow("blanks around") << "  COM4 " << 4;
  }

  void portTextsGiveTheirNumbers() {
    QFETCH(QString, text);
    QFETCH(int, number);
    // The text is trimmed here before trailingNumber gets it, while resolve below gets it
    // untrimmed and has to cope with the blanks itself.
    QCOMPARE(portname::trailingNumber(text.trimmed()), std::optional<int>(number));
    // Without a link of ours, the n-th port is the n-th serial device.
    const ScopedEnv runtime("XDG_RUNTIME_DIR", QByteArray("/nonexistent-runtime-dir"));
    QCOMPARE(portname::resolve(text).device, QStringLiteral("/dev/ttyS%1").arg(number - 1));
    QVERIFY(portname::resolve(text).error.isEmpty());
  }

  void textsThatNameNoPort_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("no digits") << "PORT";
    QTest::newRow("empty") << "";
    QTest::newRow("COM0") << "COM0";
    // The number parses but is out of range, as is 0 in the row above; neither may turn into a
    // ttyS device.
    QTest::newRow("beyond the highest port") << "COM256";
  }

  void textsThatNameNoPort() {
    QFETCH(QString, text);
    const portname::Resolved port = portname::resolve(text);
    QVERIFY(port.device.isEmpty());
    QVERIFY2(port.error.contains(QStringLiteral("names no port")), qPrintable(port.error));
  }

  // A port shared over the network: never a COMn by its trailing number, never a device.
  void urlsNameNetworkPorts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("transport");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("shown");
    // The transports are kept as int in the table, so the enum needs no metatype declaration and a
    // failed comparison prints its number.
    const int rfc = int(portname::Transport::Rfc2217);
    const int raw = int(portname::Transport::RawTcp);
    QTest::newRow("RFC 2217 by name") << "rfc2217://pi:7217" << rfc << "pi" << 7217 << "rfc2217://pi:7217";
    QTest::newRow("raw TCP by name") << "socket://lab-server.local:4001" << raw << "lab-server.local" << 4001
                                     << "socket://lab-server.local:4001";
    QTest::newRow("IPv4") << "rfc2217://192.168.1.20:2000" << rfc << "192.168.1.20" << 2000
                          << "rfc2217://192.168.1.20:2000";
    // The brackets only separate the address from the port: host comes back without them, while
    // the shown text keeps them.
    QTest::newRow("IPv6 in brackets") << "rfc2217://[::1]:7217" << rfc << "::1" << 7217 << "rfc2217://[::1]:7217";
    QTest::newRow("full IPv6") << "socket://[fe80::1:2ff:fe03:4]:1" << raw << "fe80::1:2ff:fe03:4" << 1
                               << "socket://[fe80::1:2ff:fe03:4]:1";
    // Only the outer blanks are dropped from the shown text. The capitals and the leading zero
    // stay as typed, although the scheme is recognised and the port is read as 7217.
    QTest::newRow("scheme in capitals, blanks around")
        << "  RFC2217://pi:07217 " << rfc << "pi" << 7217 << "RFC2217://pi:07217";
    // The last valid port; the table of malformed URLs has 65536, the first one beyond it.
    QTest::newRow("highest port") << "socket://pi:65535" << raw << "pi" << 65535 << "socket://pi:65535";
  }

  void urlsNameNetworkPorts() {
    QFETCH(QString, text);
    QFETCH(int, transport);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, shown);
    const portname::Resolved resolved = portname::resolve(text);
    QCOMPARE(resolved.error, QString());
    QCOMPARE(int(resolved.transport), transport);
    QCOMPARE(resolved.host, host);
    QCOMPARE(int(resolved.tcpPort), port);
    // For a network port, device holds the text to show and not a path, so callers must look at
    // transport before they open anything.
    QCOMPARE(resolved.device, shown);
  }

  // Each says what is wrong; none is taken as COMn although most end in a number.
  void malformedUrlsSayWhatIsWrong_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no port") << "rfc2217://pi"
                             << "port number is missing";
    QTest::newRow("colon without a port") << "socket://pi:"
                                          << "port number is missing";
    QTest::newRow("port zero") << "rfc2217://pi:0"
                               << "out of range";
    QTest::newRow("port beyond 65535") << "rfc2217://pi:65536"
                                       << "out of range";
    // The number does not fit in 32 bits, yet it must still be called out of range and not be
    // wrapped or taken for text.
    QTest::newRow("huge port") << "socket://pi:99999999999"
                               << "out of range";
    QTest::newRow("port not a number") << "rfc2217://pi:72a7"
                                       << "not a port number";
    // The minus sign makes this something other than a number, so the reason differs from that for
    // port zero.
    QTest::newRow("negative port") << "rfc2217://pi:-7"
                                   << "not a port number";
    QTest::newRow("empty host") << "rfc2217://:7217"
                                << "host is missing";
    QTest::newRow("nothing after the scheme") << "socket://"
                                              << "host is missing";
    QTest::newRow("empty brackets") << "rfc2217://[]:7217"
                                    << "host is missing";
    QTest::newRow("unknown scheme") << "telnet://pi:7217"
                                    << "unknown kind of port \"telnet://\"";
    QTest::newRow("no scheme") << "://pi:7217"
                               << "unknown kind of port";
    // Without brackets it is unclear whether 7217 is the port or the last group of the address, so
    // the text is refused and not guessed at.
    QTest::newRow("IPv6 without brackets") << "rfc2217://::1:7217"
                                           << "goes in brackets";
    QTest::newRow("IPv6 without closing bracket") << "rfc2217://[::1:7217"
                                                  << "closing";
    QTest::newRow("not IPv6 in brackets") << "rfc2217://[pi]:7217"
                                          << "not an IPv6 address";
    QTest::newRow("IPv6 without port") << "rfc2217://[::1]"
                                       << "port number is missing";
    QTest::newRow("text after the brackets") << "rfc2217://[::1]7217"
                                             << "must follow the address";
    // Everything after the colon is taken as the port, so "7217/x" is refused as a whole and the
    // path is not silently dropped.
    QTest::newRow("path after the port") << "rfc2217://pi:7217/x"
                                         << "not a port number";
    QTest::newRow("user in front of the host") << "rfc2217://me@pi:7217"
                                               << "not a host name";
    QTest::newRow("blank in the host") << "socket://my pi:7217"
                                       << "not a host name";
  }

  void malformedUrlsSayWhatIsWrong() {
    QFETCH(QString, text);
    QFETCH(QString, reason);
    const portname::Resolved port = portname::resolve(text);
    QCOMPARE(port.device, QString());
    // The message starts with the text as typed, in quotes; the reason from the table follows.
    QVERIFY2(port.error.startsWith('"' + text + QStringLiteral("\" names no port: ")), qPrintable(port.error));
    QVERIFY2(port.error.contains(reason), qPrintable(port.error));
  }

  void aDevicePathIsUsedAsItStands() {
    QCOMPARE(portname::resolve(QStringLiteral(" /dev/ttyUSB0 ")).device, QStringLiteral("/dev/ttyUSB0"));
  }

  // Only names are compared, so neither directory has to exist. The inner block ends the first
  // setting of the variable before the second one begins.
  void theLinkDirectoryFollowsTheRuntimeDirectory() {
    {
      const ScopedEnv runtime("XDG_RUNTIME_DIR", QByteArray("/run/user/4321"));
      QCOMPARE(portname::linkDirectory(), QStringLiteral("/run/user/4321/boardpanel"));
    }
    // With the variable unset the directory lies in the shared /tmp, and the user's number in its
    // name keeps users apart.
    const ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    QCOMPARE(portname::linkDirectory(), QStringLiteral("/tmp/boardpanel-%1").arg(::getuid()));
  }

  // A COMn link is used only from a directory that is this user's and no one else may write.
  void aLinkIsTrustedOnlyInAPrivateDirectory_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("trusted");
    QTest::newRow("private") << 0700 << true;
    QTest::newRow("group may write") << 0770 << false;
    QTest::newRow("anyone may write") << 0777 << false;
  }

  // The link is there in every row and leads to a real device, so the directory's mode alone
  // decides between the link and the fallback ttyS2.
  void aLinkIsTrustedOnlyInAPrivateDirectory() {
    QFETCH(int, mode);
    QFETCH(bool, trusted);
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    const ScopedEnv env("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString dir = portname::linkDirectory();
    QVERIFY(QDir().mkdir(dir));
    makeMode(dir, static_cast<mode_t>(mode));
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), dir + QStringLiteral("/COM3")));

    QCOMPARE(portname::isPrivateDirectory(dir), trusted);
    QCOMPARE(portname::resolve(QStringLiteral("COM3")).device, trusted ? dir + QStringLiteral("/COM3") : QStringLiteral("/dev/ttyS2"));
    makeMode(dir, 0700);  // so that the temporary directory can be removed
  }

  // The target is private and would pass the mode check, so the refusal can come only from looking
  // at the link itself and not at what it leads to.
  void aDirectoryThatIsALinkIsNotTrusted() {
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    const ScopedEnv env("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString real = runtime.path() + QStringLiteral("/elsewhere");
    QVERIFY(QDir().mkdir(real));
    makeMode(real, 0700);
    QVERIFY(QFile::link(real, portname::linkDirectory()));
    QVERIFY(!portname::isPrivateDirectory(portname::linkDirectory()));
  }
};

// No test here needs a window, so the program runs without a display.
QTEST_GUILESS_MAIN(TestPortName)
#include "test_port_name.moc"
