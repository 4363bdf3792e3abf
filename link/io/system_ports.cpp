/*
 * Copies Qt's list of serial ports into the chooser's own records, unfiltered and in Qt's order.
 */
#include "link/io/system_ports.h"

#include <QSerialPortInfo>

namespace portlist {

QList<FoundPort> systemPorts() {
  QList<FoundPort> ports;
  for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
    ports.append({info.systemLocation(), info.description(), info.manufacturer(), info.serialNumber()});
  return ports;
}

} // namespace portlist
