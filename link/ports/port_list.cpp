/*
 * Builds the chooser's entries in three passes: the designed names, the ports the system found,
 * then the by-id links no found port accounted for. The last two passes share a set of resolved
 * device paths, so the first name to reach a device decides its entry. The designed names stay out
 * of that set and hide no real port.
 */
#include "link/ports/port_list.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace portlist {

namespace {

struct PortList {
  Q_DECLARE_TR_FUNCTIONS(PortList)
};

QString details(const FoundPort &port) {
  QStringList parts;
  if (!port.description.isEmpty())
    parts << port.description;
  if (!port.manufacturer.isEmpty() && port.manufacturer != port.description)
    parts << port.manufacturer;
  if (!port.serialNumber.isEmpty())
    parts << PortList::tr("serial number %1").arg(port.serialNumber);
  return parts.join(QStringLiteral(", "));
}

// The device a path finally names; the path itself when it cannot be resolved.
QString resolvedDevice(const QString &path) {
  // canonicalFilePath is empty for a path that does not exist; the raw path then serves as the key
  // for spotting duplicates.
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? path : canonical;
}

// The links in by-id, as (link path, device it names), in name order.
QList<std::pair<QString, QString>> stableNames(const QString &devRoot) {
  const QDir byId(devRoot + QStringLiteral("/serial/by-id"));
  QList<std::pair<QString, QString>> names;
  // Links to device nodes are listed under QDir::System; with QDir::Files alone they would be left
  // out.
  for (const QFileInfo &link : byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
    if (!link.isSymLink())
      continue;
    const QString device = link.canonicalFilePath();
    if (!device.isEmpty())
      names.append({link.absoluteFilePath(), device});
  }
  return names;
}

} // namespace

QList<ChooserEntry> chooserList(const QStringList &designed, const QList<FoundPort> &found, const QString &devRoot) {
  QList<ChooserEntry> entries;
  for (const QString &text : designed)
    entries.append({text, {}});

  const QList<std::pair<QString, QString>> stable = stableNames(devRoot);
  auto stableNameOf = [&stable](const QString &device) -> QString {
    // When several links name one device, the first in name order wins.
    for (const auto &[link, target] : stable) {
      if (target == device)
        return link;
    }
    return {};
  };

  QSet<QString> seen;
  for (const FoundPort &port : found) {
    const QString device = resolvedDevice(port.path);
    if (seen.contains(device))
      continue;
    seen.insert(device);
    const QString stableName = stableNameOf(device);
    // With a link to /dev/ttyUSB0, the entry shows the link, and the pass below skips it because
    // /dev/ttyUSB0 is already in the set.
    entries.append({stableName.isEmpty() ? port.path : stableName, details(port)});
  }
  for (const auto &[link, device] : stable) {
    if (seen.contains(device))
      continue;
    seen.insert(device);
    entries.append({link, {}});
  }
  return entries;
}

} // namespace portlist
