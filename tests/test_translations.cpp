// The language of the project's texts follows the user's locale: the first of its languages that
// has a catalogue (Japanese for Japanese users), English for everyone else; Qt's own texts come
// along. The design's captions never change.

#include <QTest>

#include "i18n/translations.h"
#include "panel/ui/design.h"
#include "panel/ui/plot_window.h"
#include "tests/support/panel_driver.h"
#include "tests/support/scoped_env.h"

namespace {

using Variables = QMap<QString, QString>;

// The returned lookup holds its own copy of the map, so it stays valid after the argument is gone.
// A name missing from the map gives a null QString, and the real environment of the test process
// is never consulted.
i18n::Environment environmentOf(const Variables &variables) {
  return [variables](const char *name) { return variables.value(QString::fromLatin1(name)); };
}

} // namespace

// The selection rules are tested as plain functions on values passed in; only the last test
// changes the process environment and installs a language, then reads the texts off a real panel.
class TestTranslations : public QObject {
  Q_OBJECT

private slots:
  // Qt Test runs this after every data row, so a row that installed Japanese does not leave it to
  // the next one.
  void cleanup() { i18n::install(QStringLiteral("en")); }

  void localeChoosesTheLanguage_data() {
    QTest::addColumn<Variables>("variables");
    QTest::addColumn<QString>("language");

    QTest::newRow("nothing set") << Variables{} << "en";
    QTest::newRow("LANG Japanese") << Variables{{"LANG", "ja_JP.UTF-8"}} << "ja";
    QTest::newRow("LANG C.UTF-8") << Variables{{"LANG", "C.UTF-8"}} << "en";
    QTest::newRow("LANG English") << Variables{{"LANG", "en_US.UTF-8"}} << "en";
    QTest::newRow("LANG German: English") << Variables{{"LANG", "de_DE.UTF-8"}} << "en";
    QTest::newRow("LC_MESSAGES before LANG") << Variables{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}} << "ja";
    // LC_ALL outranks the Japanese LC_MESSAGES, and C means English.
    QTest::newRow("LC_ALL before LC_MESSAGES") << Variables{{"LC_ALL", "C"}, {"LC_MESSAGES", "ja_JP.UTF-8"}} << "en";
    QTest::newRow("LANGUAGE first") << Variables{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ja:en"}} << "ja";
    // "fr" has no catalogue and is skipped, so "ja" is taken; the German LANG does not decide.
    QTest::newRow("LANGUAGE passes over what we lack") << Variables{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:ja"}} << "ja";
    // English ends the search although it has no catalogue, so the "ja" after it is not reached.
    QTest::newRow("LANGUAGE English first") << Variables{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "en:ja"}} << "en";
    QTest::newRow("LANGUAGE ignored under C") << Variables{{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "ja"}} << "en";
    QTest::newRow("EUC-JP locale") << Variables{{"LANG", "ja_JP.eucJP"}} << "ja";
  }

  void localeChoosesTheLanguage() {
    // The alias is needed here: QFETCH is a macro, and the comma in QMap<QString, QString> would
    // split its argument in two.
    QFETCH(Variables, variables);
    QFETCH(QString, language);
    QCOMPARE(i18n::chooseLanguage(i18n::messageLanguages(environmentOf(variables))), language);
  }

  // The languages come from the catalogues embedded, not from the code: one more catalogue is
  // one more language.
  void embeddedCataloguesNameTheLanguages() { QCOMPARE(i18n::translatedLanguages(), QStringList{"ja"}); }

  void anotherCatalogueIsAnotherLanguage_data() {
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QStringList>("translated");
    QTest::addColumn<QString>("language");
    // Handed to chooseLanguage in place of the embedded catalogues, so these rows do not depend on
    // what is built in.
    const QStringList three{"de", "ja", "pt_BR"};
    QTest::newRow("German locale, German catalogue") << QStringList{"de_DE.UTF-8"} << three << "de";
    QTest::newRow("the first one there") << QStringList{"fr", "pt_BR", "ja_JP.UTF-8"} << three << "pt_BR";
    QTest::newRow("by territory") << QStringList{"pt_BR.UTF-8"} << three << "pt_BR";
    // A territory falls back to its bare language, de_AT to de, but not sideways to another
    // territory: pt_PT in the next row does not take pt_BR and ends at English.
    QTest::newRow("a territory without its own catalogue") << QStringList{"de_AT.UTF-8"} << three << "de";
    QTest::newRow("a language only its territories have") << QStringList{"pt_PT.UTF-8"} << three << "en";
    QTest::newRow("English before") << QStringList{"en_GB.UTF-8", "de"} << three << "en";
    QTest::newRow("C before") << QStringList{"C", "de"} << three << "en";
    QTest::newRow("no catalogue at all") << QStringList{"ja_JP.UTF-8"} << QStringList{} << "en";
  }

  void anotherCatalogueIsAnotherLanguage() {
    QFETCH(QStringList, languages);
    QFETCH(QStringList, translated);
    QFETCH(QString, language);
    QCOMPARE(i18n::chooseLanguage(languages, translated), language);
  }

  // A port that is not there, under each locale: the panel's message in the user's language,
  // the captions as designed.
  void aMessageInTheUsersLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("qtUndo");  // Qt's own text in a line edit's menu
    QTest::addColumn<QStringList>("plot");  // the menu's entries and the plot's title
    QTest::newRow("Japanese") << "ja_JP.UTF-8" << "/dev/ttyNOTHERE3: ポートがありません" << "元に戻す(&U)"
                              << QStringList{"グラフ", "ファイルに記録...", "測定値"};
    QTest::newRow("C.UTF-8") << "C.UTF-8" << "/dev/ttyNOTHERE3: no such port" << "&Undo"
                             << QStringList{"Plot", "Record to File...", "Readings"};
  }

  void aMessageInTheUsersLanguage() {
    QFETCH(QString, locale);
    QFETCH(QString, message);
    QFETCH(QString, qtUndo);
    QFETCH(QStringList, plot);
    // These three come before LANG in the choice, so a value from the tester's own session would
    // override the row's locale.
    const ScopedEnv language("LANGUAGE", std::nullopt);
    const ScopedEnv all("LC_ALL", std::nullopt);
    const ScopedEnv messages("LC_MESSAGES", std::nullopt);
    const ScopedEnv lang("LANG", locale.toLatin1());
    // Must come before the panel is built: a text translated while a widget is constructed does
    // not change by itself when a translator is installed later.
    i18n::installForEnvironment();

    PanelDriver panel;
    panel.choosePort("/dev/ttyNOTHERE3");
    panel.pressStart();
    QCOMPARE(panel.rx(), message);
    // translate() returns the source text when no translator has it, which is what the C.UTF-8 row
    // expects.
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Undo"), qtUndo);
    // The same Japanese caption is expected in both rows, English locale included.
    QCOMPARE(panel.form.controls().Command2->text(), QStringLiteral("スタート"));
    QCOMPARE(panel.form.windowTitle(), QString::fromUtf8(design::window().title));
    PlotAndRecord &extras = panel.form.plotAndRecord();
    extras.showPlot();
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into several QCOMPARE arguments.
    QCOMPARE((QStringList{extras.plotAction().text(), extras.recordAction().text(), extras.plot()->windowTitle()}), plot);
    // The channels keep the design's names.
    QCOMPARE(extras.plot()->voltsChart().series().at(3).name, QStringLiteral("AD3"));
  }
};

QTEST_MAIN(TestTranslations)
#include "test_translations.moc"
