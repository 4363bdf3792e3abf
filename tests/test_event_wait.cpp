// The wait the link sleeps in: what ends it, what runs inside it, and what it costs the
// event dispatcher.

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "link/io/event_wait.h"

using namespace std::chrono_literals;

class TestEventWait : public QObject {
  Q_OBJECT

private slots:
  void wakeFromAHandlerEndsTheWait() {
    EventWait wait;
    QTimer::singleShot(20ms, &wait, &EventWait::wake);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(wait.until(QDeadlineTimer(5s)), EventWait::Outcome::Woken);
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
  }

  void deadlineEndsTheWaitNotBefore() {
    EventWait wait;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(wait.until(QDeadlineTimer(60ms, Qt::PreciseTimer)), EventWait::Outcome::DeadlinePassed);
    QVERIFY2(clock.elapsed() >= 59, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(wait.until(QDeadlineTimer(0ms)), EventWait::Outcome::DeadlinePassed);
  }

  // A wake with no wait under way is not kept for the next wait.
  void earlierWakeDoesNotEndTheNextWait() {
    EventWait wait;
    wait.wake();
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(wait.until(QDeadlineTimer(40ms, Qt::PreciseTimer)), EventWait::Outcome::DeadlinePassed);
    QVERIFY(clock.elapsed() >= 39);
  }

  // Timers, posted calls and deferred deletions of the rest of the program go on while the
  // link waits: a polling session can last for hours.
  void everythingElseRunsDuringTheWait() {
    EventWait wait;
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(5ms);
    bool posted = false;
    QMetaObject::invokeMethod(&wait, [&] { posted = true; }, Qt::QueuedConnection);
    QPointer<QObject> discarded;
    QTimer::singleShot(10ms, &wait, [&] {
      discarded = new QObject;
      discarded->deleteLater();
    });
    bool deletedDuringWait = false;
    QTimer::singleShot(60ms, &wait, [&] {
      deletedDuringWait = discarded.isNull();
      wait.wake();
    });
    QCOMPARE(wait.until(QDeadlineTimer(5s)), EventWait::Outcome::Woken);
    QVERIFY(posted);
    QVERIFY(ticks >= 3);
    QVERIFY(deletedDuringWait);
  }

  // A handler run inside a wait cannot start the same wait again: it is told at once.
  void waitInsideItselfIsRefused() {
    EventWait wait;
    std::optional<EventWait::Outcome> inner;
    QElapsedTimer clock;
    QTimer::singleShot(10ms, &wait, [&] {
      clock.start();
      inner = wait.until(QDeadlineTimer(5s));
      wait.wake();
    });
    QCOMPARE(wait.until(QDeadlineTimer(5s)), EventWait::Outcome::Woken);
    QCOMPARE(inner, EventWait::Outcome::Interrupted);
    QVERIFY(clock.elapsed() < 1000);
  }

  // Ending a wait leaves no wake-up behind: the dispatcher sleeps once per wait, not twice.
  void eachWaitSleepsOnce() {
    EventWait wait;
    QTimer waker;  // one timer throughout: a single-shot call would post its own clean-up
    waker.setSingleShot(true);
    connect(&waker, &QTimer::timeout, &wait, &EventWait::wake);
    int sleeps = 0;
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] { ++sleeps; });
    constexpr int Waits = 40;
    for (int i = 0; i < Waits / 2; ++i) {
      waker.start(2ms);
      QCOMPARE(wait.until(QDeadlineTimer(5s)), EventWait::Outcome::Woken);
      QCOMPARE(wait.until(QDeadlineTimer(2ms, Qt::PreciseTimer)), EventWait::Outcome::DeadlinePassed);
    }
    QVERIFY2(sleeps <= Waits + 2, qPrintable(QStringLiteral("%1 sleeps in %2 waits").arg(sleeps).arg(Waits)));
  }
};

QTEST_GUILESS_MAIN(TestEventWait)
#include "test_event_wait.moc"
