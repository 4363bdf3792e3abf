// The recording into a file: appending, the header only in an empty file, a last line without
// its line break ended first, every row in the file as soon as it is recorded, a file that
// cannot be opened or written (with the system's reason, also when the disk fills up mid-row),
// terminals refused without being opened, and a name that is not UTF-8 kept byte for byte.

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include "panel/core/local_file_name.h"
#include "panel/core/reading_csv.h"
#include "panel/ui/reading_recorder.h"
#include "tests/support/file_size_limit.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

StatusReading reading(int ad0) {
  StatusReading r = *decodeStatus(u":R 05 A3 0010 0188 01FF 0200 0000 03FF 061222 172445\r");
  r.ad[0] = static_cast<std::int16_t>(ad0);
  return r;
}

const QDateTime At(QDate(2026, 12, 22), QTime(13, 4, 5, 67), QTimeZone(9 * 3600));

QByteArray contents(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void write(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(f.write(bytes), bytes.size());
}


// A file system of a few KiB of its own (tmpfs), mounted over a fresh folder for one scope,
// where the process may mount (root).
class SmallDisk {
public:
  explicit SmallDisk(int kibibytes) {
    const QByteArray options = "size=" + QByteArray::number(kibibytes) + 'k';
    mounted_ = ::mount("boardpanel-test", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, options.constData()) == 0;
    if (!mounted_)
      error_ = errno;
  }
  ~SmallDisk() {
    if (mounted_)
      ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk &) = delete;
  SmallDisk &operator=(const SmallDisk &) = delete;

  bool mounted() const { return mounted_; }
  int error() const { return error_; }
  QString filePath(const QString &name) const { return dir_.filePath(name); }

private:
  QTemporaryDir dir_;
  bool mounted_ = false;
  int error_ = 0;
};

} // namespace

class TestReadingRecorder : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { ReadingRecorder::ignoreWriteSignals(); }  // as the panel's main does
  void appendsWithHeaderOnlyWhenEmpty_data();
  void appendsWithHeaderOnlyWhenEmpty();
  void eachRowIsInTheFileAtOnce();
  void fileThatCannotBeOpened_data();
  void fileThatCannotBeOpened();
  void writeFailureMidwayKeepsWholeRows();
  void diskThatFillsUpMidRow_data();
  void diskThatFillsUpMidRow();
  void pipeNotReadStopsInsteadOfWaiting();
  void pipeWhoseReaderEndedStops();
  void terminalIsRefusedUnopened_data();
  void terminalIsRefusedUnopened();
  void nameThatIsNotUtf8KeepsItsBytes();
};

void TestReadingRecorder::appendsWithHeaderOnlyWhenEmpty_data() {
  QTest::addColumn<bool>("exists");
  QTest::addColumn<QByteArray>("before");
  QTest::addColumn<bool>("header");
  QTest::addColumn<QByteArray>("lineEnd");  // what goes in before the first row
  QTest::newRow("new file") << false << QByteArray() << true << QByteArray();
  QTest::newRow("empty file") << true << QByteArray() << true << QByteArray();
  QTest::newRow("earlier recording") << true << csv::header() + csv::row(At, reading(7)) << false << QByteArray();
  QTest::newRow("someone else's text") << true << QByteArray("notes\n") << false << QByteArray();
  QTest::newRow("no line break at the end") << true << QByteArray("x") << false << QByteArray("\r\n");
  QTest::newRow("a row cut short") << true << csv::header() + csv::row(At, reading(7)).left(30) << false << QByteArray("\r\n");
  QTest::newRow("a lone CR at the end") << true << QByteArray("notes\r") << false << QByteArray("\r\n");
}

void TestReadingRecorder::appendsWithHeaderOnlyWhenEmpty() {
  QFETCH(bool, exists);
  QFETCH(QByteArray, before);
  QFETCH(bool, header);
  QFETCH(QByteArray, lineEnd);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("readings.csv"));
  if (exists)
    write(path, before);

  ReadingRecorder recorder;
  QSignalSpy changed(&recorder, &ReadingRecorder::recordingChanged);
  QSignalSpy failed(&recorder, &ReadingRecorder::failed);
  QVERIFY(recorder.start(path));
  QVERIFY(recorder.recording());
  QCOMPARE(recorder.fileName(), path);
  recorder.record(At, reading(1));
  recorder.record(At, reading(2));
  recorder.stop();
  recorder.record(At, reading(3));  // after stop: nothing

  QCOMPARE(contents(path), before + lineEnd + (header ? csv::header() : QByteArray()) + csv::row(At, reading(1)) + csv::row(At, reading(2)));
  QCOMPARE(failed.count(), 0);
  QCOMPARE(changed.count(), 2);
  QCOMPARE(changed.at(0).at(0).toBool(), true);
  QCOMPARE(changed.at(1).at(0).toBool(), false);
  QVERIFY(recorder.fileName().isEmpty());
}

void TestReadingRecorder::eachRowIsInTheFileAtOnce() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("readings.csv"));
  ReadingRecorder recorder;
  QVERIFY(recorder.start(path));
  QCOMPARE(contents(path), csv::header());
  recorder.record(At, reading(1));
  // Read by another file handle while the recording is still open.
  QCOMPARE(contents(path), csv::header() + csv::row(At, reading(1)));
}

void TestReadingRecorder::fileThatCannotBeOpened_data() {
  QTest::addColumn<QString>("name");    // below a fresh temporary folder, or an absolute path
  QTest::addColumn<bool>("pipe");       // made a named pipe that nobody reads
  QTest::addColumn<QString>("reason");  // part of the message, besides the path
  QTest::newRow("folder gone") << "missing/readings.csv" << false << "No such file";
  QTest::newRow("a folder") << "." << false << "directory";
  // Opened blocking, this would wait for a reader for ever, the window frozen.
  QTest::newRow("pipe nobody reads") << "readings.fifo" << true << "no program reads";
  QTest::newRow("full disk: even the header fails") << "/dev/full" << false << "space";
}

void TestReadingRecorder::fileThatCannotBeOpened() {
  QFETCH(QString, name);
  QFETCH(bool, pipe);
  QFETCH(QString, reason);
  QTemporaryDir dir;
  const QString path = name.startsWith(u'/') ? name : dir.filePath(name);
  if (pipe)
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  ReadingRecorder recorder;
  QSignalSpy changed(&recorder, &ReadingRecorder::recordingChanged);
  QSignalSpy failed(&recorder, &ReadingRecorder::failed);
  QVERIFY(!recorder.start(path));
  QVERIFY(!recorder.recording());
  QCOMPARE(failed.count(), 1);
  const QString message = failed.at(0).at(0).toString();
  QVERIFY2(message.contains(path) && message.contains(reason, Qt::CaseInsensitive), qPrintable(message));
  QCOMPARE(changed.count(), 0);
  recorder.record(At, reading(1));
  QCOMPARE(failed.count(), 1);
}

void TestReadingRecorder::writeFailureMidwayKeepsWholeRows() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("readings.csv"));
  const QByteArray row = csv::row(At, reading(1));
  ReadingRecorder recorder;
  QSignalSpy changed(&recorder, &ReadingRecorder::recordingChanged);
  QSignalSpy failed(&recorder, &ReadingRecorder::failed);
  {
    // Room for the header, two rows and half of a third.
    FileSizeLimit limit(static_cast<rlim_t>(csv::header().size() + 2 * row.size() + row.size() / 2));
    QVERIFY(limit.set());
    QVERIFY(recorder.start(path));
    for (int i = 0; i < 5; ++i)
      recorder.record(At, reading(1));
  }
  QVERIFY(!recorder.recording());
  QCOMPARE(failed.count(), 1);
  QCOMPARE(changed.count(), 2);
  QCOMPARE(contents(path), csv::header() + row + row);
}

void TestReadingRecorder::diskThatFillsUpMidRow_data() {
  QTest::addColumn<bool>("tmpfs");      // a full file system, else the file-size limit (ulimit -f)
  QTest::addColumn<QString>("reason");  // the system's reason, in the message
  QTest::newRow("file-size limit") << false << "largest size allowed (File too large)";
  QTest::newRow("full file system") << true << "No space left on device";
}

// The kernel takes the part of a row that fits and returns a short count without an error:
// the message still gives the system's reason, and the file keeps whole rows only.
void TestReadingRecorder::diskThatFillsUpMidRow() {
  QFETCH(bool, tmpfs);
  QFETCH(QString, reason);
  const QByteArray row = csv::row(At, reading(1));
  SmallDisk disk(8);
  if (tmpfs && !disk.mounted())
    QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs here: %1").arg(qt_error_string(disk.error()))));
  QTemporaryDir dir;
  const QString path = tmpfs ? disk.filePath(QStringLiteral("readings.csv")) : dir.filePath(QStringLiteral("readings.csv"));
  ReadingRecorder recorder;
  QSignalSpy failed(&recorder, &ReadingRecorder::failed);
  qsizetype rows = 0;
  {
    // Not a whole number of rows: the last one is cut by the limit.
    FileSizeLimit limit(tmpfs ? 0 : static_cast<rlim_t>(csv::header().size() + 3 * row.size() + row.size() / 3));
    QVERIFY(tmpfs || limit.set());
    QVERIFY(recorder.start(path));
    for (; rows < 8192 / row.size() + 2 && recorder.recording(); ++rows)
      recorder.record(At, reading(1));
  }
  QVERIFY(!recorder.recording());
  QCOMPARE(failed.count(), 1);
  const QString message = failed.at(0).at(0).toString();
  QVERIFY2(message.contains(path) && message.contains(reason), qPrintable(message));
  const QByteArray written = contents(path);
  QCOMPARE(written.size() % row.size(), csv::header().size() % row.size());
  QCOMPARE(written, csv::header() + row.repeated((written.size() - csv::header().size()) / row.size()));
  QVERIFY(written.size() > csv::header().size());
  QCOMPARE((written.size() - csv::header().size()) / row.size(), rows - 1);  // every row but the failed one
}

void TestReadingRecorder::pipeNotReadStopsInsteadOfWaiting() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("readings.fifo"));
  QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  const int reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
  QVERIFY(reader >= 0);
  ReadingRecorder recorder;
  QSignalSpy failed(&recorder, &ReadingRecorder::failed);
  QVERIFY2(recorder.start(path), failed.isEmpty() ? "" : qPrintable(failed.at(0).at(0).toString()));
  // The reader never reads: once the pipe is full, the next row stops the recording.
  const qsizetype pipeBytes = ::fcntl(reader, F_GETPIPE_SZ);
  const qsizetype rows = pipeBytes / csv::row(At, reading(1)).size() + 2;
  for (qsizetype i = 0; i < rows && recorder.recording(); ++i)
    recorder.record(At, reading(1));
  QVERIFY(!recorder.recording());
  QCOMPARE(failed.count(), 1);
  QVERIFY2(failed.at(0).at(0).toString().contains(QStringLiteral("does not keep up")), qPrintable(failed.at(0).at(0).toString()));
  ::close(reader);
}

// The reader of the pipe has ended: the write meets EPIPE (SIGPIPE is ignored, as the panel
// ignores it) and the recording stops with that reason; the process goes on.
void TestReadingRecorder::pipeWhoseReaderEndedStops() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("readings.fifo"));
  QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  const int reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
  QVERIFY(reader >= 0);
  ReadingRecorder recorder;
  QSignalSpy failed(&recorder, &ReadingRecorder::failed);
  QVERIFY(recorder.start(path));
  recorder.record(At, reading(1));
  char got[4096];
  QVERIFY(::read(reader, got, sizeof got) > 0);
  ::close(reader);
  recorder.record(At, reading(2));
  QVERIFY(!recorder.recording());
  QCOMPARE(failed.count(), 1);
  QVERIFY2(failed.at(0).at(0).toString().contains(QStringLiteral("reading the pipe has ended")), qPrintable(failed.at(0).at(0).toString()));
}

void TestReadingRecorder::terminalIsRefusedUnopened_data() {
  QTest::addColumn<QString>("name");  // {pty} stands for a fresh pseudo-terminal, {link} for a link to it
  QTest::newRow("a pseudo-terminal") << "{pty}";
  QTest::newRow("a COM link to it") << "{link}";
  QTest::newRow("the controlling terminal") << "/dev/tty";
  QTest::newRow("a console") << "/dev/tty0";
}

// A board's port among them: rows written into it would go out on the board's line, and only
// opening it would raise its modem lines. Nothing reaches the terminal's other side.
void TestReadingRecorder::terminalIsRefusedUnopened() {
  QFETCH(QString, name);
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  QVERIFY(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0);
  const QString pty = QString::fromLocal8Bit(::ptsname(master));
  QTemporaryDir dir;
  const QString link = dir.filePath(QStringLiteral("COM1"));
  QVERIFY(QFile::link(pty, link));
  const QString path = name == "{pty}" ? pty : name == "{link}" ? link : name;
  if (!QFileInfo::exists(path))
    QSKIP(qPrintable(path + QStringLiteral(" is not on this machine")));

  ReadingRecorder recorder;
  QSignalSpy failed(&recorder, &ReadingRecorder::failed);
  QVERIFY(!recorder.start(path));
  QVERIFY(!recorder.recording());
  QCOMPARE(failed.count(), 1);
  const QString message = failed.at(0).at(0).toString();
  QVERIFY2(message.contains(path) && message.contains(QStringLiteral("serial port or a terminal")), qPrintable(message));
  char byte = 0;
  QCOMPARE(::read(master, &byte, 1), -1);  // nothing was written into the pty
  QCOMPARE(errno, EAGAIN);
  ::close(master);
}

// The file made is the one named by the bytes given, and the message shows the bytes that are
// no characters as U+FFFD.
void TestReadingRecorder::nameThatIsNotUtf8KeepsItsBytes() {
  QTemporaryDir dir;
  const QByteArray bytes = QFile::encodeName(dir.path()) + "/r\xff\xe3\x81.csv";
  const QString path = localname::fromBytes(bytes);
  ReadingRecorder recorder;
  QVERIFY(recorder.start(path));
  recorder.record(At, reading(1));
  recorder.stop();
  struct stat info {};
  QCOMPARE(::stat(bytes.constData(), &info), 0);
  QCOMPARE(qsizetype(info.st_size), csv::header().size() + csv::row(At, reading(1)).size());

  QSignalSpy failed(&recorder, &ReadingRecorder::failed);
  QVERIFY(!recorder.start(path + QStringLiteral("/below")));
  const QString message = failed.at(0).at(0).toString();
  QVERIFY2(message.contains(QStringLiteral("/r\uFFFD\uFFFD\uFFFD.csv/below")), qPrintable(message));
  ::unlink(bytes.constData());  // QTemporaryDir goes by names as text: it would not find it
}

QTEST_GUILESS_MAIN(TestReadingRecorder)
#include "test_reading_recorder.moc"
