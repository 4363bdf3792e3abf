// The transaction without line throttling: the simulated board answers at once (--fast) and
// BoardLink::SendCommand("*R" CR) runs back to back over the real pty. The time per round trip
// is the panel's own overhead per transaction (plus the pty and the board's turn-around).
//
//   bench_roundtrip [--seconds N]     (default 5 per variant)
//
// Two variants: the link alone, and with the TX and RX boxes (offscreen QLineEdits, shown)
// updated as the panel does.

#include <QLineEdit>
#include <cstdio>
#include <string>

#include "bench/bench_board.h"
#include "bench/bench_common.h"
#include "bench/bench_panel.h"
#include "link/protocol/protocol.h"
#include "link/io/serial_line.h"
#include "link/io/board_link.h"

namespace {

// With `tx` and `rx`, the link's reports are shown in them, as the window does.
bool measure(const std::string &device, QLineEdit *tx, QLineEdit *rx, double seconds, const std::string &prefix) {
  SerialLine line;
  BoardLink link(line);
  if (tx && rx) {
    QObject::connect(&link, &BoardLink::commandSent, tx, &QLineEdit::setText);
    QObject::connect(&link, &BoardLink::replyReceived, rx, &QLineEdit::setText);
  }
  if (!line.open(QString::fromStdString(device))) {
    std::fprintf(stderr, "%s\n", qPrintable(line.errorString()));
    return false;
  }
  const QString request = protocol::statusRequest();
  for (int i = 0; i < 200; ++i)  // warm up
    link.SendCommand(request);
  long trips = 0, good = 0;
  const double cpu0 = bench::processCpu(), wall0 = bench::now();
  double wall = 0;
  do {
    for (int i = 0; i < 100; ++i, ++trips)
      good += protocol::isStatusReply(link.SendCommand(request)) ? 1 : 0;
    wall = bench::now() - wall0;
  } while (wall < seconds);
  const double cpu = bench::processCpu() - cpu0;
  line.close();

  char detail[200];
  std::snprintf(detail, sizeof detail, "round trips per second; %ld in %.2f s, %ld status replies", trips, wall, good);
  bench::figure(prefix + "roundtrips_per_s", static_cast<double>(trips) / wall, 0, detail);
  std::snprintf(detail, sizeof detail, "us per round trip; panel process CPU %.0f %% of one core meanwhile",
                100 * cpu / wall);
  bench::figure(prefix + "roundtrip_us", wall * 1e6 / static_cast<double>(trips), 1, detail);
  bench::figure(prefix + "panel_cpu_us_per_trip", cpu * 1e6 / static_cast<double>(trips), 1,
                "us of panel-process CPU per round trip: the panel's own share");
  return good == trips;
}

} // namespace

int main(int argc, char **argv) {
  bench::Args args(argc, argv);
  const double seconds = args.number("--seconds", 5);
  SimProcess sim({"--no-link", "--fast"});
  sim.countLinesOnly();
  if (!sim.start()) {
    std::fprintf(stderr, "boardpanel-sim did not start\n");
    return 1;
  }
  auto app = bench::panelApplication(argc, argv);
  bool ok = measure(sim.device().toStdString(), nullptr, nullptr, seconds, "");

  QWidget window;
  QLineEdit tx(&window), rx(&window);
  rx.move(0, 30);
  rx.resize(400, 25);
  window.show();
  ok = measure(sim.device().toStdString(), &tx, &rx, seconds, "boxes_") && ok;
  sim.stop();
  return ok ? 0 : 1;
}
