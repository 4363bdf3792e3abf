#pragma once
// The panel window in this process, headless unless asked otherwise, and the shortest cycle it can
// poll in. Test support's PanelDriver drives it the way a user would.

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "link/io/line_settings.h"
#include "link/protocol/protocol.h"
#include "link/io/timing.h"
#include "panel/ui/design.h"
#include "tests/support/panel_driver.h"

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

} // namespace bench
