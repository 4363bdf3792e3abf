/*
 * Picks the kind of line by transport, replacing the current one only when it cannot serve the
 * port.
 */
#include "link/io/line.h"

#include "link/io/network_line.h"
#include "link/io/serial_line.h"

std::unique_ptr<Line> lineFor(const portname::Resolved &port) {
  if (port.transport == portname::Transport::Serial)
    return std::make_unique<SerialLine>();
  return std::make_unique<NetworkLine>();
}

bool chooseLine(std::unique_ptr<Line> &line, const portname::Resolved &port) {
  if (line && line->serves(port))
    return false;
  // Destroys the old line: a BoardLink using it needs use() with the new one.
  line = lineFor(port);
  return true;
}
