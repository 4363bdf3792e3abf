// boardpanel-sim: a simulated board on a pseudo-terminal, for trying and testing the panel without
// the hardware.

#include "com_link.h"
#include "console.h"
#include "options.h"
#include "pty.h"
#include "session.h"
#include "stop_signal.h"

#include <cstdio>
#include <optional>

namespace {

std::optional<sim::ComLink> makeLink(const sim::Options &options, const std::string &target) {
  if (!options.makeLink)
    return std::nullopt;
  std::string warning;
  auto link = sim::ComLink::create(options.comPort, target, warning);
  if (!warning.empty())
    sim::console::warning(warning);
  return link;
}

} // namespace

int main(int argc, char **argv) {
  auto parsed = sim::parseOptions(argc, argv);
  if (auto *error = std::get_if<sim::OptionError>(&parsed)) {
    sim::console::warning(error->message);
    return 2;
  }
  const auto &options = std::get<sim::Options>(parsed);
  if (options.help) {
    std::fputs(sim::usageText(argc > 0 ? argv[0] : "boardpanel-sim").c_str(), stdout);
    return 0;
  }

  sim::stop::install();
  std::string error;
  auto pty = sim::Pty::open(error);
  if (!pty) {
    sim::console::warning(error);
    return 1;
  }
  // The link exists before the path is announced, so whoever reads the path may use the link.
  auto link = makeLink(options, pty->slavePath());
  sim::console::devicePath(pty->slavePath());

  sim::Session session(options, *pty);
  return session.run();
}
