#include "i18n/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>
#include <vector>

namespace i18n {

namespace {

constexpr char Japanese[] = "ja";
constexpr char English[] = "en";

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
  for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = environment(name);
    if (!locale.isEmpty())
      break;
  }
  QStringList languages;
  // As glibc does: LANGUAGE is ignored only under the locale "C" (or "POSIX", its other name),
  // not under C.UTF-8.
  if (!locale.isEmpty() && locale != u"C" && locale != u"POSIX") {
    for (const QString &entry : environment("LANGUAGE").split(u':', Qt::SkipEmptyParts))
      languages << entry;
  }
  if (!locale.isEmpty())
    languages << locale;
  return languages;
}

QString chooseLanguage(const QStringList &languages) {
  for (const QString &entry : languages) {
    const QString code = languageCode(entry);
    if (code == QLatin1String(Japanese))
      return QString::fromLatin1(Japanese);
    if (code == QLatin1String(English) || isPlainC(entry))
      break;
  }
  return QString::fromLatin1(English);
}

bool install(const QString &language) {
  removeInstalled();
  if (language == QLatin1String(English))
    return true;
  const QString qtDirectory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  load(QStringLiteral("qtbase_") + language, qtDirectory);
  load(QStringLiteral("qtserialport_") + language, qtDirectory);
  return load(QStringLiteral("boardpanel_") + language, QStringLiteral(":/i18n"));
}

QString installForEnvironment() {
  const QString language =
      chooseLanguage(messageLanguages([](const char *name) { return qEnvironmentVariable(name); }));
  install(language);
  return language;
}

} // namespace i18n
