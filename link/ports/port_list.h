#pragma once
// The port chooser's list: the designed COMn entries, then the serial ports found on the
// machine, each device once.

#include <QList>
#include <QString>
#include <QStringList>

namespace portlist {

// A serial port the system reports, as its device path with what is known of it.
struct FoundPort {
  QString path;  // /dev/ttyUSB0
  QString description;
  QString manufacturer;
  QString serialNumber;
};

struct ChooserEntry {
  QString text;     // what goes into the chooser
  QString details;  // maker's description and serial number, for a tooltip; may be empty
};

// `designed` in its order, then each found port once. A found port is shown by its stable name
// under `devRoot`/serial/by-id when it has one; the links there that the system did not report
// are added too. Two names of one device (compared after resolving links) give one entry.
QList<ChooserEntry> chooserList(const QStringList &designed, const QList<FoundPort> &found,
                                const QString &devRoot = QStringLiteral("/dev"));

} // namespace portlist
