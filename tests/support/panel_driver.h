#pragma once
// Drives a real panel window (offscreen) the way a user would, for the tests and the benchmarks:
// the polling loop runs inside Start's click handler, so everything meant to happen while
// polling is scheduled first.

#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>

#include "panel/ui/form1.h"

struct PanelDriver {
  Form1 form;

  PanelDriver() { form.show(); }

  void choosePort(const QString &text) { form.controls().Combo1->setCurrentText(text); }

  // Runs `action` `ms` after Start is pressed, inside the loop's waits.
  void at(int ms, std::function<void()> action) {
    QTimer::singleShot(ms, Qt::PreciseTimer, &form, std::move(action));
  }
  void stopAt(int ms) { at(ms, [this] { pressStop(); }); }

  // Runs `action` once `ready` holds, looking from `fromMs` after Start on and every 20 ms after
  // that: on a busy machine what a test waits for (a dialog, the board's first poll) may take a
  // while. Clicks Stop instead if it has not happened `giveUpMs` after the first look.
  void once(int fromMs, std::function<bool()> ready, std::function<void()> action, int giveUpMs = 15000) {
    auto look = std::make_shared<std::function<void()>>();
    auto since = std::make_shared<QElapsedTimer>();
    *look = [this, ready, action, giveUpMs, since, self = std::weak_ptr(look)] {
      if (!since->isValid())
        since->start();
      if (ready())
        action();
      else if (since->elapsed() > giveUpMs)
        pressStop();
      else
        QTimer::singleShot(20, &form, [again = self.lock()] { (*again)(); });
    };
    at(fromMs, [look] { (*look)(); });
  }

  // Presses Start and returns, in milliseconds, how long it took the loop to end.
  qint64 pressStart() {
    QElapsedTimer clock;
    clock.start();
    form.controls().Command2->click();
    return clock.elapsed();
  }
  void pressStop() { form.controls().Command3->click(); }

  QString rx() const { return form.controls().Text7->text(); }
  QString tx() const { return form.controls().Text6->text(); }
  bool startEnabled() const { return form.controls().Command2->isEnabled(); }
};
