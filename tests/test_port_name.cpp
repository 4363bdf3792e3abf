// How the port chooser's text names a device: the trailing number, the per-user link directory
// and when a link in it is trusted.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include "link/port_name.h"
#include "support/scoped_env.h"

class PortNameTest : public QObject {
  Q_OBJECT

  static void makeMode(const QString &path, mode_t mode) { ::chmod(QFile::encodeName(path).constData(), mode); }

private slots:
  void portTextsGiveTheirNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    for (int n = 1; n <= 10; ++n)
      QTest::newRow(qPrintable(QStringLiteral("COM%1").arg(n))) << QStringLiteral("COM%1").arg(n) << n;
    QTest::newRow("lower case") << "com7" << 7;
    QTest::newRow("any prefix") << "port 12" << 12;
    QTest::newRow("leading zero") << "COM03" << 3;
    QTest::newRow("blanks around") << "  COM4 " << 4;
  }

  void portTextsGiveTheirNumbers() {
    QFETCH(QString, text);
    QFETCH(int, number);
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
    QTest::newRow("beyond the highest port") << "COM256";
  }

  void textsThatNameNoPort() {
    QFETCH(QString, text);
    const portname::Resolved port = portname::resolve(text);
    QVERIFY(port.device.isEmpty());
    QVERIFY2(port.error.contains(QStringLiteral("names no port")), qPrintable(port.error));
  }

  void aDevicePathIsUsedAsItStands() {
    QCOMPARE(portname::resolve(QStringLiteral(" /dev/ttyUSB0 ")).device, QStringLiteral("/dev/ttyUSB0"));
  }

  void theLinkDirectoryFollowsTheRuntimeDirectory() {
    {
      const ScopedEnv runtime("XDG_RUNTIME_DIR", QByteArray("/run/user/4321"));
      QCOMPARE(portname::linkDirectory(), QStringLiteral("/run/user/4321/boardpanel"));
    }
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

QTEST_GUILESS_MAIN(PortNameTest)
#include "test_port_name.moc"
