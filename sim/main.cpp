// boardpanel-sim: a simulated board on a pseudo-terminal, for trying and testing the panel without
// the hardware.

#include "sim/com_link.h"
#include "sim/console.h"
#include "sim/options.h"
#include "sim/pty.h"
#include "sim/session.h"
#include "sim/stop_signal.h"

#include <QCoreApplication>

#include "i18n/translations.h"

#include <cstdio>

namespace {

// Exit statuses.
constexpr int Failed = 1;
constexpr int BadCommandLine = 2;

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("boardpanel-sim"));
  QCoreApplication::setApplicationVersion(QStringLiteral(BOARDPANEL_VERSION));
  i18n::installForEnvironment();

  auto parsed = sim::parseOptions(QCoreApplication::arguments());
  if (auto *error = std::get_if<sim::OptionError>(&parsed)) {
    sim::console::warning(error->message);
    return BadCommandLine;
  }
  const auto &options = std::get<sim::Options>(parsed);
  if (options.help || options.version) {
    std::fputs((options.help ? sim::usageText() : sim::versionText()).c_str(), stdout);
    return 0;
  }

  sim::stop::install();
  std::string error;
  auto pty = sim::Pty::open(error);
  if (!pty) {
    sim::console::warning(error);
    return Failed;
  }
  // The link exists before the path is announced, so whoever reads the path may use the link.
  const auto link = options.makeLink ? sim::ComLink::create(options.comPort, pty->slavePath()) : sim::ComLink::Outcome{};
  if (!link.message.empty())
    sim::console::warning(link.message);
  if (link.refused)
    return Failed;
  sim::console::devicePath(pty->slavePath());

  sim::Session session(options, *pty);
  return session.run();
}
