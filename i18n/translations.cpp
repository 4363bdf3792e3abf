/*
 * The environment's locale variables become a list of wanted languages, the list is matched
 * against the embedded catalogues, and the winner's translators are installed. The installed
 * translators are shared state, owned here and replaced as a set by each install. The application
 * object must exist before installing, and texts translated earlier keep their old language.
 */
#include "i18n/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>
#include <vector>

namespace i18n {

namespace {

constexpr char English[] = "en";
constexpr char CatalogueDirectory[] = ":/i18n";
constexpr char CataloguePrefix[] = "boardpanel_";

bool isPlainC(const QString &locale) {
  return locale == u"C" || locale == u"POSIX" || locale.startsWith(QStringLiteral("C."));
}

// "ja_JP.UTF-8@x" -> "ja"
QString languageCode(const QString &entry) {
  qsizetype end = 0;
  while (end < entry.size() && entry[end].isLetter())
    ++end;
  return entry.left(end).toLower();
}

// "pt_BR.UTF-8" -> "pt_BR"; empty without a territory.
QString languageAndTerritory(const QString &entry) {
  const QString language = languageCode(entry);
  if (entry.size() <= language.size() || entry[language.size()] != u'_')
    return {};
  // For "pt_br.UTF-8" the scan runs from 3 to the dot at 5, and upper case turns "br" into "BR" to
  // match a catalogue's name.
  qsizetype end = language.size() + 1;
  while (end < entry.size() && entry[end].isLetter())
    ++end;
  return language + u'_' + entry.mid(language.size() + 1, end - language.size() - 1).toUpper();
}

// Qt keeps only plain pointers to installed translators, so this list has to keep them alive.
std::vector<std::unique_ptr<QTranslator>> &installed() {
  static std::vector<std::unique_ptr<QTranslator>> translators;
  return translators;
}

void removeInstalled() {
  for (const std::unique_ptr<QTranslator> &translator : installed())
    QCoreApplication::removeTranslator(translator.get());
  installed().clear();
}

bool load(const QString &file, const QString &directory) {
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(file, directory) || !QCoreApplication::installTranslator(translator.get()))
    return false;
  installed().push_back(std::move(translator));
  return true;
}

} // namespace

QStringList messageLanguages(const Environment &environment) {
  QString locale;
  // A variable set to an empty string counts as unset. With none set, LANGUAGE is ignored too and
  // the list stays empty, which leads to English.
  for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = environment(name);
    if (!locale.isEmpty())
      break;
  }
  QStringList languages;
  if (!locale.isEmpty() && !isPlainC(locale)) {
    for (const QString &entry : environment("LANGUAGE").split(u':', Qt::SkipEmptyParts))
      languages << entry;
  }
  if (!locale.isEmpty())
    languages << locale;
  return languages;
}

QStringList translatedLanguages() {
  const QString prefix = QLatin1String(CataloguePrefix);
  QStringList languages;
  const QStringList files =
      QDir(QLatin1String(CatalogueDirectory)).entryList({prefix + QStringLiteral("*.qm")}, QDir::Files, QDir::Name);
  for (const QString &file : files)
    languages << file.mid(prefix.size()).chopped(3);
  return languages;
}

QString chooseLanguage(const QStringList &languages, const QStringList &translated) {
  for (const QString &entry : languages) {
    for (const QString &candidate : {languageAndTerritory(entry), languageCode(entry)})
      if (!candidate.isEmpty() && translated.contains(candidate))
        return candidate;
    // With only "ja" embedded, the list fr, en_US, ja gives "en": the search stops at en_US,
    // before Japanese is reached.
    if (languageCode(entry) == QLatin1String(English) || isPlainC(entry))
      break;
  }
  return QString::fromLatin1(English);
}

QString chooseLanguage(const QStringList &languages) { return chooseLanguage(languages, translatedLanguages()); }

bool install(const QString &language) {
  // Removal comes before the English return, so switching back to English drops the earlier
  // translators.
  removeInstalled();
  if (language == QLatin1String(English))
    return true;
  const QString qtDirectory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  load(QStringLiteral("qtbase_") + language, qtDirectory);
  load(QStringLiteral("qtserialport_") + language, qtDirectory);
  // Qt asks the translator installed last first, so loading this one last lets the project's
  // wording override Qt's.
  return load(QLatin1String(CataloguePrefix) + language, QLatin1String(CatalogueDirectory));
}

QString installForEnvironment() {
  const QString language =
      chooseLanguage(messageLanguages([](const char *name) { return qEnvironmentVariable(name); }));
  install(language);
  return language;
}

} // namespace i18n
