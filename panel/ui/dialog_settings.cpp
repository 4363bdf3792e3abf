/*
 * Redirects native and INI QSettings, in both scopes, to one unusable path.
 */
#include "panel/ui/dialog_settings.h"

#include <QSettings>
#include <QString>

void keepDialogSettingsOut() {
  static const bool done = [] {
    const QString nowhere = QStringLiteral("/dev/null/boardpanel");
    // setPath leaves existing QSettings objects on their old path; only later ones are redirected.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
      for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
        QSettings::setPath(format, scope, nowhere);
    return true;
  }();
  Q_UNUSED(done);
}
