// The plot and the recording in the real panel window (offscreen), with the simulated board on
// a real pseudo-terminal: the trace follows the board, every decoded reply is one row, a file
// that cannot be written stops the recording with a message while the polling goes on, and the
// ways the user reaches both (the context menu, Ctrl+G, Ctrl+R and the file dialog); the broker's
// entry in the menu, against a real broker that goes away while polling.

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <set>

#include "panel/ui/design.h"
#include "panel/ui/plot_window.h"
#include "panel/core/reading_csv.h"
#include "tests/support/broker_process.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/panel_driver.h"
#include "tests/support/sim_process.h"

namespace {

QList<QByteArray> lines(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  QList<QByteArray> out = f.readAll().split('\n');
  if (!out.isEmpty() && out.back().isEmpty())
    out.removeLast();
  for (QByteArray &line : out)
    line.chop(1);  // the CR
  return out;
}

int polls(SimProcess &sim) { return static_cast<int>(sim.commands().count(QStringLiteral("*R"))); }

template <typename T> T *visibleTopLevel() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
      return t;
  return nullptr;
}


} // namespace

class TestPlotAndRecord : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    design::installFontSubstitutes();
    ReadingRecorder::ignoreWriteSignals();  // as the panel's main does
  }
  void cleanup();

  void plotFollowsTheBoard();
  void everyDecodedReplyIsOneRow();
  void repliesThatAreNoStatusWriteNoRow();
  void fileThatCannotBeWrittenStopsTheRecordingNotThePolling_data();
  void fileThatCannotBeWrittenStopsTheRecordingNotThePolling();
  void contextMenuOnTheWindow_data();
  void contextMenuOnTheWindow();
  void ctrlRAsksForAFileWhilePollingGoesOn();
  void writesNoFileUnlessAsked();
  void brokerEntryFollowsTheConnection();
};

void TestPlotAndRecord::cleanup() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (qobject_cast<QMenu *>(w) || qobject_cast<QMessageBox *>(w) || qobject_cast<QFileDialog *>(w))
      w->close();
}

void TestPlotAndRecord::plotFollowsTheBoard() {
  SimProcess sim({"--no-link"});  // line time on: a cycle of about 80 ms
  QVERIFY(sim.start());
  PanelDriver panel;
  panel.choosePort(sim.device());
  panel.form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&panel.form));
  QTest::keyClick(&panel.form, Qt::Key_G, Qt::ControlModifier);
  PlotWindow *plot = panel.form.plotAndRecord().plot();
  QVERIFY(plot && plot->isVisible());
  plot->setSpan(PlotSpan::TenSeconds);

  // What the A/D boxes showed, and where the newest point of each trace was, while polling.
  std::array<std::set<QString>, 4> shown;
  std::array<std::set<double>, 4> drawn;
  QTimer watch;
  connect(&watch, &QTimer::timeout, this, [&] {
    for (int k = 0; k < 4; ++k) {
      shown[k].insert(panel.form.controls().Text2[k]->text());
      const auto &pieces = plot->voltsChart().traces();
      if (pieces.size() == 4 && !pieces[k].empty())
        drawn[k].insert(pieces[k].back().back().y());
    }
  });
  panel.at(300, [&] { watch.start(100); });
  panel.stopAt(4500);
  panel.pressStart();
  watch.stop();

  const ReadingHistory &history = panel.form.plotAndRecord().history();
  QVERIFY2(history.size() >= 20, qPrintable(QString::number(history.size())));
  // Let the last readings be drawn, then each trace ends where its box says.
  StripChart &chart = plot->voltsChart();
  QVERIFY(QTest::qWaitFor([&] { return chart.paintedEnd() == history.newest().seconds; }, 5000));
  int moved = 0;
  for (int k = 0; k < 4; ++k) {
    const double volts = panel.form.controls().Text3[k]->text().toDouble();
    const double y = chart.traces().at(k).back().back().y();
    QVERIFY2(std::abs(y - chart.yOf(chart.series().at(k), volts)) <= 1.0, qPrintable(QStringLiteral("AD%1").arg(k)));
    // A trace moves exactly when the board's channel moves.
    QCOMPARE(drawn[k].size() > 1, shown[k].size() > 1);
    moved += shown[k].size() > 1;
  }
  QVERIFY2(moved > 0, "the board's A/D did not move at all");

  // Closed and opened again, the plot still has what it had.
  plot->close();
  const std::size_t kept = history.size();
  panel.form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&panel.form));
  QTest::keyClick(&panel.form, Qt::Key_G, Qt::ControlModifier);
  QVERIFY(plot->isVisible());
  QCOMPARE(history.size(), kept);
  QVERIFY(QTest::qWaitFor([&] { return !chart.traces().empty() && !chart.traces().at(0).empty(); }, 5000));
}

void TestPlotAndRecord::everyDecodedReplyIsOneRow() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("bench.csv"));
  SimProcess sim({"--fast", "--no-link"});
  QVERIFY(sim.start());
  PanelDriver panel;
  panel.choosePort(sim.device());
  PlotAndRecord &extras = panel.form.plotAndRecord();
  QVERIFY(extras.startRecording(path));  // before Start: from the first reply on
  QVERIFY(extras.recordAction().isChecked());
  QVERIFY(extras.recordAction().text().contains(QStringLiteral("bench.csv")));
  extras.showPlot();
  QVERIFY(extras.plot()->windowTitle().contains(QStringLiteral("bench.csv")));

  int rowsWhilePolling = -1;
  panel.at(500, [&] { rowsWhilePolling = static_cast<int>(lines(path).size()) - 1; });
  panel.stopAt(1000);
  panel.pressStart();

  // The rows were in the file while polling went on, not only at the end.
  QVERIFY2(rowsWhilePolling > 0, qPrintable(QString::number(rowsWhilePolling)));
  const QList<QByteArray> written = lines(path);
  QCOMPARE(written.front() + "\r\n", csv::header());
  QCOMPARE(static_cast<int>(written.size()) - 1, polls(sim));

  // The last row holds what the boxes show.
  const Form1Controls &c = panel.form.controls();
  const QList<QByteArray> last = written.back().split(',');
  QCOMPARE(static_cast<std::size_t>(last.size()), csv::columns().size());
  const QStringList boxes{c.Text1[1]->text(), c.Text1[0]->text(), c.Text10[0]->text(), c.Text10[1]->text(),
                          c.Text11[0]->text(), c.Text11[1]->text(), c.Text2[0]->text(), c.Text2[1]->text(),
                          c.Text2[2]->text(), c.Text2[3]->text(), c.Text3[0]->text(), c.Text3[1]->text(),
                          c.Text3[2]->text(), c.Text3[3]->text()};
  for (int i = 0; i < boxes.size(); ++i)
    QCOMPARE(QString::fromUtf8(last.at(i + 3)), boxes.at(i));
  const QDateTime stamped = QDateTime::fromString(QString::fromUtf8(last.at(0)), Qt::ISODateWithMs);
  QVERIFY(stamped.isValid());
  QVERIFY(std::abs(stamped.secsTo(QDateTime::currentDateTime())) < 60);

  extras.stopRecording();
  QVERIFY(!extras.recordAction().isChecked());
  QVERIFY(!extras.plot()->windowTitle().contains(QStringLiteral("bench.csv")));
}

void TestPlotAndRecord::repliesThatAreNoStatusWriteNoRow() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("bench.csv"));
  SimProcess sim({"--fast", "--no-link", "--non-status"});
  QVERIFY(sim.start());
  PanelDriver panel;
  panel.choosePort(sim.device());
  QVERIFY(panel.form.plotAndRecord().startRecording(path));
  panel.stopAt(500);
  panel.pressStart();
  QVERIFY(polls(sim) > 2);
  QCOMPARE(lines(path), QList<QByteArray>{csv::header().chopped(2)});
  QVERIFY(panel.form.plotAndRecord().history().empty());
}

void TestPlotAndRecord::fileThatCannotBeWrittenStopsTheRecordingNotThePolling_data() {
  QTest::addColumn<QString>("file");        // "" for a file in a temporary folder
  QTest::addColumn<int>("roomForRows");     // with a file size limit of the header and this many rows; -1 none
  QTest::newRow("full disk at the start") << "/dev/full" << -1;
  QTest::newRow("no more room after three rows") << "" << 3;
}

void TestPlotAndRecord::fileThatCannotBeWrittenStopsTheRecordingNotThePolling() {
  QFETCH(QString, file);
  QFETCH(int, roomForRows);
  QTemporaryDir dir;
  const QString path = file.isEmpty() ? dir.filePath(QStringLiteral("bench.csv")) : file;
  SimProcess sim({"--fast", "--no-link"});
  QVERIFY(sim.start());
  PanelDriver panel;
  panel.choosePort(sim.device());
  PlotAndRecord &extras = panel.form.plotAndRecord();
  // Every row of this board is as long as this one (fixed-width fields, the same offset).
  StatusReading sample = *decodeStatus(u":R 05 A3 0010 0188 01FF 0200 0000 03FF 061222 172445\r");
  const qsizetype rowSize = csv::row(QDateTime::currentDateTime(), sample).size();
  const rlim_t limit = roomForRows < 0 ? 0 : static_cast<rlim_t>(csv::header().size() + roomForRows * rowSize + rowSize / 2);

  int pollsAtFailure = -1;
  QMessageBox *message = nullptr;
  connect(&extras.recorder(), &ReadingRecorder::failed, this, [&] { pollsAtFailure = polls(sim); });
  std::unique_ptr<FileSizeLimit> sizeLimit;
  panel.at(200, [&] {
    sizeLimit = std::make_unique<FileSizeLimit>(limit);
    extras.startRecording(path);
  });
  panel.at(1000, [&] { message = extras.message(); });
  panel.stopAt(1500);
  panel.pressStart();
  sizeLimit.reset();

  QVERIFY(pollsAtFailure >= 0);
  QVERIFY2(polls(sim) > pollsAtFailure + 3, qPrintable(QStringLiteral("%1 polls, failure at %2").arg(polls(sim)).arg(pollsAtFailure)));
  QVERIFY(!extras.recorder().recording());
  QVERIFY(!extras.recordAction().isChecked());
  // One message, shown while polling went on, and not modal.
  QVERIFY(message && message->isVisible());
  QCOMPARE(message->windowModality(), Qt::NonModal);
  QVERIFY2(message->text().contains(path), qPrintable(message->text()));
  QCOMPARE(visibleTopLevel<QMessageBox>(), message);
  if (roomForRows >= 0)
    QCOMPARE(lines(path).size(), qsizetype(1 + roomForRows));  // whole rows only
}

void TestPlotAndRecord::contextMenuOnTheWindow_data() {
  QTest::addColumn<QString>("target");  // a design name, or "" for the window's background
  QTest::newRow("background") << "";
  QTest::newRow("A/D frame") << "Frame2";
  QTest::newRow("communication frame") << "Frame6";
  QTest::newRow("a caption") << "Label1(0)";
}

void TestPlotAndRecord::contextMenuOnTheWindow() {
  QFETCH(QString, target);
  PanelDriver panel;
  QWidget *widget = target.isEmpty() ? &panel.form : panel.form.findChild<QWidget *>(target);
  QVERIFY2(widget, qPrintable(target));
  const QPoint at(2, widget->height() - 3);
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
  QApplication::sendEvent(widget, &event);
  auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
  QVERIFY(menu);
  QStringList entries;
  for (QAction *a : menu->actions())
    entries << (a->isSeparator() ? QStringLiteral("-") : a->text() + u'|' + a->shortcut().toString());
  // Everything the panel adds, each with its key.
  QCOMPARE(entries, (QStringList{"Plot|Ctrl+G", "Record to File...|Ctrl+R", "-", "Traffic Log|Ctrl+L",
                                 "About boardpanel|F1"}));
  menu->close();
}

void TestPlotAndRecord::ctrlRAsksForAFileWhilePollingGoesOn() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("chosen.csv"));
  SimProcess sim({"--fast", "--no-link"});
  QVERIFY(sim.start());
  PanelDriver panel;
  panel.choosePort(sim.device());
  PlotAndRecord &extras = panel.form.plotAndRecord();
  int pollsWhenAsked = -1, pollsWhenChosen = -1;
  panel.at(200, [&] {
    QTest::keyClick(&panel.form, Qt::Key_R, Qt::ControlModifier);
    pollsWhenAsked = polls(sim);
  });
  // The user types the file's name and presses Enter, once the dialog is up (from 700 ms on).
  QLineEdit *name = nullptr;
  panel.once(
      700,
      [&] {
        auto *dialog = visibleTopLevel<QFileDialog>();
        name = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        return name != nullptr;
      },
      [&] {
        pollsWhenChosen = polls(sim);
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
        QTimer::singleShot(400, &panel.form, [&] {
          // Back in the panel's window, the same keys stop the recording.
          QApplication::setActiveWindow(&panel.form);
          QTest::keyClick(&panel.form, Qt::Key_R, Qt::ControlModifier);
        });
        QTimer::singleShot(700, &panel.form, [&] { panel.form.controls().Command3->click(); });
      });
  panel.pressStart();

  QVERIFY2(pollsWhenChosen > pollsWhenAsked + 2, qPrintable(QStringLiteral("%1 -> %2").arg(pollsWhenAsked).arg(pollsWhenChosen)));
  QVERIFY(!extras.recorder().recording());
  const QList<QByteArray> written = lines(path);
  QVERIFY2(written.size() > 2, qPrintable(QString::number(written.size())));
  QCOMPARE(written.front() + "\r\n", csv::header());
}

void TestPlotAndRecord::writesNoFileUnlessAsked() {
  // Polling with the plot open writes nothing anywhere the panel could reach by itself.
  QTemporaryDir home;
  const QByteArray savedHome = qgetenv("HOME");
  qputenv("HOME", home.path().toUtf8());
  {
    SimProcess sim({"--fast", "--no-link"});
    QVERIFY(sim.start());
    PanelDriver panel;
    panel.choosePort(sim.device());
    panel.form.plotAndRecord().showPlot();
    panel.stopAt(400);
    panel.pressStart();
    QVERIFY(polls(sim) > 2);
  }
  qputenv("HOME", savedHome);
  QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TestPlotAndRecord::brokerEntryFollowsTheConnection() {
  BrokerProcess broker;
  QVERIFY(broker.start());
  SimProcess sim({"--fast", "--no-link"});
  QVERIFY(sim.start());
  PanelDriver panel;
  panel.choosePort(sim.device());
  const QString url = QStringLiteral("mqtt://127.0.0.1:%1/menu").arg(broker.port());
  publish::MqttPublisher publisher({*publish::parseBrokerUrl(url).url, {}, 0});
  panel.form.publishTo(publisher);
  PlotAndRecord &extras = panel.form.plotAndRecord();
  const QAction &entry = extras.brokerAction();
  QTRY_COMPARE(entry.text(), QStringLiteral("Broker %1: connected").arg(url.chopped(5) + QStringLiteral("/menu")));

  // The broker goes while polling: the entry says why and when it tries again, a note says it
  // once, and the RX box goes on showing the board's replies.
  QString entryWhileAway, rxWhileAway;
  int pollsWhenNoted = 0;
  panel.at(300, [&] { broker.stop(); });
  panel.once(400, [&] { return extras.message() != nullptr; }, [&] {
    entryWhileAway = entry.text();
    pollsWhenNoted = polls(sim);
    panel.once(300, [&] { return polls(sim) > pollsWhenNoted + 3; }, [&] {
      rxWhileAway = panel.rx();
      panel.form.controls().Command3->click();
    });
  });
  panel.pressStart();
  QVERIFY2(entryWhileAway.contains(QStringLiteral("connection to the broker was lost")) &&
               entryWhileAway.contains(QStringLiteral("Trying again in")),
           qPrintable(entryWhileAway));
  QVERIFY2(rxWhileAway.startsWith(QStringLiteral(":R")), qPrintable(rxWhileAway));
  QVERIFY(extras.message());
  QCOMPARE(extras.message()->windowTitle(), QStringLiteral("Publishing"));
  QVERIFY(!extras.message()->isModal());
  QCOMPARE(extras.message()->text(), QStringLiteral("The connection to the broker was lost."));
}

QTEST_MAIN(TestPlotAndRecord)
#include "test_plot_and_record.moc"
