#pragma once
// The panel window in this process, driven the way a user would: the polling loop runs inside
// Start's click handler, so whatever should happen while polling is put on timers first.

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>

#include "link/io/line_settings.h"
#include "link/protocol/protocol.h"
#include "link/io/timing.h"
#include "panel/ui/design.h"
#include "panel/ui/form1.h"

namespace bench {

// The shortest polling cycle the line allows: the status request out ("*R" CR) and a status
// reply back (through the seconds field, then its CR) at the line's speed, plus the pacing wait.
inline constexpr int StatusRequestBytes = 3;
inline constexpr int StatusReplyBytes = protocol::StatusReplyLength;
inline constexpr double LineMsPerCycle =
    (StatusRequestBytes + StatusReplyBytes) * line::BitsPerByte * 1000.0 / line::BaudRate;
inline constexpr double PacingMs = static_cast<double>(timing::PacingInterval.count());
inline constexpr double CycleFloorMs = LineMsPerCycle + PacingMs;

// Headless unless a platform was asked for.
inline std::unique_ptr<QApplication> panelApplication(int &argc, char **argv) {
  if (!std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  auto app = std::make_unique<QApplication>(argc, argv);
  design::installFontSubstitutes();
  return app;
}

struct Panel {
  Form1 form;

  explicit Panel(const std::string &device) {
    form.show();
    form.controls().Combo1->setCurrentText(QString::fromStdString(device));
  }
  // `action` runs `ms` after Start is pressed, inside the loop's waits.
  void at(int ms, std::function<void()> action) { QTimer::singleShot(ms, Qt::PreciseTimer, &form, std::move(action)); }
  void stop() { form.controls().Command3->click(); }
  // Returns when the loop has ended after Stop.
  void start() { form.controls().Command2->click(); }
};

} // namespace bench
