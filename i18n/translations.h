#pragma once
// The language of the texts the project adds (messages, tooltips, --help). The design's
// captions are never translated. Users get the first language of their locale that a
// translation is embedded for (Japanese, so far), everyone else English.

#include <QString>
#include <QStringList>
#include <functional>

class QCoreApplication;

namespace i18n {

using Environment = std::function<QString(const char *name)>;

// The languages the user's locale asks for, most wanted first, as gettext reads them: the
// locale is the first of LC_ALL, LC_MESSAGES and LANG that is set; LANGUAGE (a list separated
// by ":") comes before it unless that locale is C or POSIX. Entries keep their form ("ja_JP.UTF-8").
QStringList messageLanguages(const Environment &environment);

// The languages a translation is embedded for (":/i18n/boardpanel_<language>.qm"), e.g. "ja".
QStringList translatedLanguages();

// The language the texts are shown in: the first of `languages` that `translated` has (by
// language and territory, "pt_BR", else by language, "ja") and that no English (or C) entry
// comes before; else "en", the language of the code.
QString chooseLanguage(const QStringList &languages, const QStringList &translated);
QString chooseLanguage(const QStringList &languages);

// Installs the translations for `language` into the application (the project's own and Qt's),
// replacing those an earlier call installed. Returns false if the project's translation is
// missing; Qt's own is loaded where the system has it.
bool install(const QString &language);

// Installs what the process environment asks for and returns the language chosen.
QString installForEnvironment();

} // namespace i18n
