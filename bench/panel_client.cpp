// The panel as the CPU benchmark runs it: the window in this process (offscreen unless
// QT_QPA_PLATFORM says otherwise), the port chosen, Start clicked, Stop clicked at the end.
//
//   bench_panel_client DEVICE WARMUP_SECONDS SECONDS [BROKER_URL]
//
// With BROKER_URL the panel publishes every reading there, as --mqtt makes it do.
// Prints the same line as bench_c_client, and how late the status replies were decoded: from the
// moment the request was handed over, the time the request and a status reply take on the line
// is subtracted (the simulated board's own wake-ups count against the panel here).

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "link/protocol/protocol.h"

#include "bench/bench_common.h"
#include "bench/bench_panel.h"
#include "panel/publish/mqtt_publisher.h"

int main(int argc, char **argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: %s DEVICE WARMUP_SECONDS SECONDS [BROKER_URL]\n", argv[0]);
    return 2;
  }
  const int warmUpMs = static_cast<int>(std::atof(argv[2]) * 1000);
  const int measureMs = static_cast<int>(std::atof(argv[3]) * 1000);
  auto app = bench::panelApplication(argc, argv);
  PanelDriver panel;
  panel.choosePort(QString::fromLocal8Bit(argv[1]));
  std::unique_ptr<publish::MqttPublisher> publisher;
  if (argc == 5) {
    const publish::ParsedBrokerUrl url = publish::parseBrokerUrl(QString::fromLocal8Bit(argv[4]));
    if (!url.url) {
      std::fprintf(stderr, "%s\n", qPrintable(url.error));
      return 2;
    }
    publisher = std::make_unique<publish::MqttPublisher>(publish::BrokerSettings{*url.url, {}, 0});
    panel.form.publishTo(*publisher);
  }

  double wall0 = 0, wall1 = 0, cpu0 = 0, cpu1 = 0;
  double sentAt = 0;
  std::vector<double> lateMs;
  const PollingLoop &link = panel.form.loop();
  QObject::connect(&link, &PollingLoop::commandSent, [&](const QString &command) {
    sentAt = command == protocol::statusRequest() ? bench::now() : 0;
  });
  QObject::connect(&link, &PollingLoop::replyReceived, [&](const QString &reply) {
    if (sentAt > 0 && wall0 > 0 && wall1 == 0 && reply.startsWith(QStringLiteral(":R")))
      lateMs.push_back((bench::now() - sentAt) * 1000 - bench::LineMsPerCycle);
    sentAt = 0;
  });
  panel.at(warmUpMs, [&] {
    wall0 = bench::now();
    cpu0 = bench::processCpu();
  });
  panel.at(warmUpMs + measureMs, [&] {
    wall1 = bench::now();
    cpu1 = bench::processCpu();
    panel.pressStop();
  });
  panel.pressStart();
  if (wall1 == 0) {
    std::fprintf(stderr, "polling ended early: %s\n", qPrintable(panel.form.controls().Text7->text()));
    return 1;
  }
  const bench::Stats late = bench::stats(lateMs);
  std::printf("window %.6f %.6f cpu %.6f late_p50_ms %.3f late_p95_ms %.3f late_max_ms %.3f replies %zu", wall0,
              wall1, cpu1 - cpu0, late.median, late.p95, late.max, late.count);
  if (publisher)
    std::printf(" connected %d not_published %llu", publisher->state() == publish::MqttPublisher::State::Connected,
                static_cast<unsigned long long>(publisher->dropped()));
  std::printf("\n");
  return 0;
}
