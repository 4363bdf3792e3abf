#pragma once
// The serial ports the system reports now (USB adapters, ACM devices, UARTs that exist).

#include <QList>

#include "link/ports/port_list.h"

namespace portlist {

QList<FoundPort> systemPorts();

} // namespace portlist
