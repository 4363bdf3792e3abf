// The recording into a file: appending, the header only in an empty file, every row in the
// file as soon as it is recorded, and a file that cannot be opened or written.

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include "panel/core/reading_csv.h"
#include "panel/ui/reading_recorder.h"
#include "tests/support/file_size_limit.h"

#include <fcntl.h>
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


} // namespace

class TestReadingRecorder : public QObject {
  Q_OBJECT

private slots:
  void appendsWithHeaderOnlyWhenEmpty_data();
  void appendsWithHeaderOnlyWhenEmpty();
  void eachRowIsInTheFileAtOnce();
  void fileThatCannotBeOpened_data();
  void fileThatCannotBeOpened();
  void writeFailureMidwayKeepsWholeRows();
  void pipeNotReadStopsInsteadOfWaiting();
};

void TestReadingRecorder::appendsWithHeaderOnlyWhenEmpty_data() {
  QTest::addColumn<bool>("exists");
  QTest::addColumn<QByteArray>("before");
  QTest::addColumn<bool>("header");
  QTest::newRow("new file") << false << QByteArray() << true;
  QTest::newRow("empty file") << true << QByteArray() << true;
  QTest::newRow("earlier recording") << true << csv::header() + csv::row(At, reading(7)) << false;
  QTest::newRow("someone else's text") << true << QByteArray("notes\n") << false;
}

void TestReadingRecorder::appendsWithHeaderOnlyWhenEmpty() {
  QFETCH(bool, exists);
  QFETCH(QByteArray, before);
  QFETCH(bool, header);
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

  QCOMPARE(contents(path), before + (header ? csv::header() : QByteArray()) + csv::row(At, reading(1)) + csv::row(At, reading(2)));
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

QTEST_GUILESS_MAIN(TestReadingRecorder)
#include "test_reading_recorder.moc"
