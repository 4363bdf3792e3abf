#pragma once
// The --help text of both programs, laid out for a terminal of 80 columns in either language.
// QCommandLineParser wraps by characters, but a Japanese character takes two columns; these
// wrap by display width and break Japanese lines where Japanese text may break.

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace i18n {

// The widest line a help text writes, in columns (one less than the terminal, so a full line
// never wraps the cursor onto the next).
inline constexpr int HelpWidth = 79;

// Columns `text` takes in a terminal: two for each East Asian wide or full-width character,
// one for every other.
int displayWidth(QStringView text);

// `text` in lines of at most `width` columns; a "\n" in it always starts a new line.
QStringList wrapToWidth(QStringView text, int width);

struct HelpArgument {
  QString name;         // as listed: "PORT"
  QString description;
};

struct Help {
  QString program;                  // the usage line's program name
  QString usageArguments;           // after "[options]" in the usage line: "[PORT]"
  QString description;              // under the usage line
  QList<QCommandLineOption> options;  // in the order listed; hidden ones are left out
  QList<HelpArgument> arguments;
  QString epilogue;                 // a closing paragraph, or empty
};

// The whole text, in the form QCommandLineParser::helpText gives it.
QString helpText(const Help &help);

// Qt's --help-all as QCommandLineParser::addHelpOption adds it, to list it beside the others.
QCommandLineOption helpAllOption();

} // namespace i18n
