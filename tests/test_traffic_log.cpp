// The traffic log: its ring, the lines of a real session with the simulated board (both
// directions, in time order, the bytes as on the wire), the filter that hides the polls, the
// window, and the file written as it happens, with a file that cannot be written while the
// polling goes on.

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "link/protocol/codepage.h"
#include "link/protocol/protocol.h"
#include "panel/core/traffic_log.h"
#include "panel/ui/design.h"
#include "panel/ui/reading_recorder.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/panel_driver.h"
#include "tests/support/sim_process.h"

namespace {

using Direction = TrafficLine::Direction;

QList<TrafficLine> linesOf(const TrafficLog &log) {
  QList<TrafficLine> lines;
  for (std::size_t i = 0; i < log.size(); ++i)
    lines << log.at(i);
  return lines;
}

QStringList fileLines(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

int polls(SimProcess &board) { return int(board.commands().count(QStringLiteral("*R"))); }

} // namespace

class TrafficLogTest : public QObject {
  Q_OBJECT

  // Polls the board, presses output bit 0 once a few polls have gone, and stops a few polls
  // after its command went out.
  static void runSession(PanelDriver &panel, SimProcess &board) {
    panel.choosePort(board.device());
    panel.once(0, [&] { return polls(board) >= 3; }, [&] {
      panel.form.controls().Command1[8]->click();
      panel.once(0, [&] { return board.commands().contains(QStringLiteral("*O 01")) && polls(board) >= 6; },
                 [&] { panel.form.controls().Command3->click(); });
    });
    panel.pressStart();
  }

private slots:
  void initTestCase() {
    design::installFontSubstitutes();
    ReadingRecorder::ignoreWriteSignals();   // as main does: a file past its limit fails, not the process
  }

  void ringKeepsTheNewestAndCountsTheDropped() {
    TrafficLog log(5);
    for (int i = 0; i < 12; ++i)
      log.add(i, Direction::Sent, QString::number(i), {}, false);
    QCOMPARE(log.size(), std::size_t(5));
    QCOMPARE(log.dropped(), std::uint64_t(7));
    QCOMPARE(log.firstNumber(), std::uint64_t(7));
    QCOMPARE(log.at(0).text, QStringLiteral("7"));
    QCOMPARE(log.at(4).text, QStringLiteral("11"));
    QCOMPARE(log.byNumber(9).ms, 9);
    log.clear();
    QCOMPARE(log.size(), std::size_t(0));
    QCOMPARE(log.dropped(), std::uint64_t(7));
    QCOMPARE(log.add(20, Direction::Received, QStringLiteral("x"), {}, false).number, std::uint64_t(12));
  }

  void lineFormat_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("line");
    QTest::newRow("command") << "*R\r" << QByteArray("*R\r") << "1234\tTX\t*R\t2A 52 0D";
    QTest::newRow("control characters shown, not obeyed") << "a\tb\nc\r" << QByteArray("a?b?c\r")
                                                            << QStringLiteral("1234\tTX\ta\u2409b\u240Ac\t61 3F 62 3F 63 0D");
    QTest::newRow("no reply in time") << QString(protocol::NoReply) << QByteArray(":R 0") << "1234\tTX\t??????????????\t3A 52 20 30";
  }

  void lineFormat() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, line);
    TrafficLog log;
    const TrafficLine &added = log.add(1234, Direction::Sent, text, bytes, false);
    QCOMPARE(traffic::formatLine(added, true), line);
    QCOMPARE(traffic::formatLine(added, false), line.section(u'\t', 0, 2));
  }

  // Every command and reply of a session, in order, at increasing times, each with its bytes.
  void linesOfASession() {
    SimProcess board({"--no-link"});
    QVERIFY(board.start());
    PanelDriver panel;
    runSession(panel, board);
    const QList<TrafficLine> lines = linesOf(panel.form.traffic().log());
    QVERIFY(lines.size() >= 14);
    QCOMPARE(lines.size() % 2, 0);
    QStringList sent;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const TrafficLine &line = lines[i];
      QCOMPARE(line.direction, i % 2 == 0 ? Direction::Sent : Direction::Received);
      if (i > 0)
        QVERIFY2(line.ms >= lines[i - 1].ms, qPrintable(QString::number(i)));
      if (line.direction == Direction::Sent) {
        sent << line.text.chopped(1);
        QCOMPARE(line.bytes, protocol::encodeCommand(line.text));
        QCOMPARE(line.poll, line.text == protocol::statusRequest());
      } else {
        // A reply crosses the line after its command: later by its line time at least.
        QVERIFY(line.ms > lines[i - 1].ms);
        QCOMPARE(codepage::decode(line.bytes), line.text);
        QVERIFY(line.bytes.endsWith('\r'));
        QCOMPARE(line.poll, lines[i - 1].poll);
      }
    }
    // What the log says went out is what the board received, in the same order.
    QCOMPARE(sent, board.commands());
    QVERIFY(sent.contains(QStringLiteral("*O 01")));
  }

  // With the polls hidden, the user's command and its reply stand alone; the window takes the
  // lines and follows the ring's limit, counting what it dropped.
  void windowFiltersAndFollowsTheRing() {
    SimProcess board({"--no-link"});
    QVERIFY(board.start());
    PanelDriver panel;
    panel.form.traffic().logAction().trigger();
    TrafficLogWindow *window = panel.form.traffic().window();
    QVERIFY(window && window->isVisible());
    runSession(panel, board);
    const TrafficLog &log = panel.form.traffic().log();
    QTRY_COMPARE(window->model().rowCount(), int(log.size()));

    window->setShowPolls(false);
    QCOMPARE(window->model().rowCount(), 2);
    QCOMPARE(window->model().lineAt(0).text, QStringLiteral("*O 01\r"));
    QCOMPARE(window->model().lineAt(1).direction, Direction::Received);
    window->setShowHex(true);
    window->copy();
    const QString copied = QGuiApplication::clipboard()->text();
    QCOMPARE(copied.count(u'\n'), 2);
    QVERIFY2(copied.contains(QStringLiteral("\tTX\t*O 01\t2A 4F 20 30 31 0D\n")), qPrintable(copied));

    QTemporaryDir dir;
    QString reason;
    QVERIFY(window->saveTo(dir.filePath(QStringLiteral("saved.txt")), &reason));
    QCOMPARE(fileLines(dir.filePath(QStringLiteral("saved.txt"))), copied.split(u'\n', Qt::SkipEmptyParts));

    // Past the ring's limit: the oldest lines go and are counted.
    window->setShowPolls(true);
    const std::size_t before = log.size();
    const std::size_t extra = TrafficLog::DefaultCapacity - before + 5;
    for (std::size_t i = 0; i < extra; ++i)
      panel.form.traffic().commandSent(QStringLiteral("*R\r"), QByteArrayLiteral("*R\r"));
    QCOMPARE(log.size(), TrafficLog::DefaultCapacity);
    QCOMPARE(log.dropped(), std::uint64_t(5));
    QTRY_COMPARE(window->model().rowCount(), int(TrafficLog::DefaultCapacity));
    QVERIFY2(window->droppedText().contains(QStringLiteral("5")), qPrintable(window->droppedText()));

    window->setPaused(true);
    panel.form.traffic().commandSent(QStringLiteral("*R\r"), QByteArrayLiteral("*R\r"));
    QTest::qWait(2 * TrafficLogWindow::RefreshIntervalMs);
    QCOMPARE(window->model().lineAt(window->model().rowCount() - 1).number, log.nextNumber() - 2);
    window->setPaused(false);
    QCOMPARE(window->model().lineAt(window->model().rowCount() - 1).number, log.nextNumber() - 1);
    window->clear();
    QCOMPARE(window->model().rowCount(), 0);
  }

  // The view draws only the rows that came in and moves the others: what is on the screen
  // after each batch (a few lines, a batch larger than the view, lines dropped from the ring)
  // is what a whole new drawing shows.
  void viewOnScreenEqualsAFreshDrawing() {
    PanelDriver panel;
    TrafficMonitor &traffic = panel.form.traffic();
    traffic.showWindow();
    TrafficLogWindow *window = traffic.window();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    TrafficLogView &view = window->view();
    int sent = 0;
    auto batch = [&](int lines) {
      for (int i = 0; i < lines; ++i, ++sent)
        traffic.commandSent(QStringLiteral("*L line %1\r").arg(sent), QByteArray("*L\r"));
      QTRY_COMPARE(window->model().rowCount(), int(traffic.log().size()));
      QTest::qWait(50);   // the repaint after the take
      const QImage onScreen = window->screen()->grabWindow(window->winId()).toImage();
      const QImage fresh = window->grab().toImage();
      const QRect area(view.viewport()->mapTo(window, QPoint(0, 0)), view.viewport()->size());
      QCOMPARE(onScreen.copy(area), fresh.copy(area));
    };
    for (int lines : {1, 3, 2, 1, 40, 2, 5})
      batch(lines);
    QVERIFY(view.following());
    QCOMPARE(view.firstRowShown() + view.viewport()->height() / view.rowHeight(), window->model().rowCount());
    view.verticalScrollBar()->setValue(0);   // looking back: new lines leave the view alone
    batch(3);
    QCOMPARE(view.firstRowShown(), 0);
    view.scrollToBottom();
    batch(2);
    QVERIFY(view.following());
  }

  // --log FILE: the same lines, with their bytes, from the first command on; appended.
  void fileHoldsTheSameLines() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("traffic.log"));
    for (int run = 1; run <= 2; ++run) {
      SimProcess board({"--no-link"});
      QVERIFY(board.start());
      PanelDriver panel;
      QVERIFY(panel.form.traffic().startFile(path));
      runSession(panel, board);
      QStringList expected;
      for (const TrafficLine &line : linesOf(panel.form.traffic().log()))
        expected << traffic::formatLine(line, true);
      const QStringList written = fileLines(path);
      QCOMPARE(written.filter(QRegularExpression(QStringLiteral("^# boardpanel traffic log"))).size(), run);
      QCOMPARE(written.mid(written.size() - expected.size()), expected);
    }
  }

  void fileThatCannotBeWrittenStopsTheLogNotThePolling_data() {
    QTest::addColumn<QString>("file");        // "" for a file in a temporary folder
    QTest::addColumn<int>("room");            // bytes the file may grow to; 0 no limit
    QTest::newRow("full disk") << "/dev/full" << 0;
    QTest::newRow("no more room after a while") << "" << 400;
    QTest::newRow("the polled port itself") << "port" << 0;
  }

  void fileThatCannotBeWrittenStopsTheLogNotThePolling() {
    QFETCH(QString, file);
    QFETCH(int, room);
    QTemporaryDir dir;
    SimProcess board({"--fast", "--no-link"});
    QVERIFY(board.start());
    const QString path = file.isEmpty() ? dir.filePath(QStringLiteral("traffic.log")) : file == "port" ? board.device() : file;
    PanelDriver panel;
    panel.choosePort(board.device());
    TrafficMonitor &traffic = panel.form.traffic();
    int pollsAtFailure = -1;
    QMessageBox *message = nullptr;
    connect(&traffic.file(), &TrafficLogFile::failed, this, [&] { pollsAtFailure = polls(board); });
    std::unique_ptr<FileSizeLimit> sizeLimit;
    panel.at(200, [&] {
      sizeLimit = std::make_unique<FileSizeLimit>(rlim_t(room));
      traffic.startFile(path);
    });
    panel.once(250, [&] { return pollsAtFailure >= 0 && polls(board) > pollsAtFailure + 3; }, [&] {
      message = traffic.message();
      panel.form.controls().Command3->click();
    });
    panel.pressStart();
    sizeLimit.reset();
    QVERIFY(pollsAtFailure >= 0);
    QVERIFY2(polls(board) > pollsAtFailure + 3, qPrintable(QString::number(polls(board))));
    QVERIFY(!traffic.file().writing());
    QVERIFY(message && message->isVisible());
    QCOMPARE(message->windowModality(), Qt::NonModal);
    QVERIFY2(message->text().contains(path), qPrintable(message->text()));
    // The log itself goes on.
    QVERIFY(traffic.log().size() > std::size_t(2 * pollsAtFailure));
  }
};

QTEST_MAIN(TrafficLogTest)
#include "test_traffic_log.moc"
