#include "i18n/help_text.h"

#include <QCoreApplication>
#include <algorithm>

namespace i18n {

namespace {

// Qt's own texts in its help, carried in the project's catalogue: Debian 12's translation of Qt
// lacks some of them, and words others in a plain form the project's texts do not use. The
// project's translator is installed last, so its entries are found first.
[[maybe_unused]] constexpr const char *QtHelpTexts[] = {
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays help on commandline options."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays help including Qt specific options."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays version information."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Usage: %1"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "[options]"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Options:"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Arguments:"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unknown option '%1'."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unknown options: %1."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Missing value after '%1'."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unexpected value after '%1'."),
};

QString parserText(const char *text) { return QCoreApplication::translate("QCommandLineParser", text); }

// East Asian Width W and F (Unicode 15), the blocks Japanese text uses and their neighbours.
bool isWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF)
         || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF)
         || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
         || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F)
         || (c >= 0x20000 && c <= 0x3FFFD);
}

// A character beyond the basic plane is counted on its first half.
bool isWide(QChar c) { return c.isSurrogate() || isWide(char32_t{c.unicode()}); }

int width(QChar c) { return c.isLowSurrogate() ? 0 : (isWide(c) ? 2 : 1); }

// Characters a Japanese line never starts with, and those it never ends with.
bool mayNotStartLine(QChar c) {
  return QStringView(u"、。，．・：；？！ー〜）」』】〕〉》ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ々)]},.:;!?%")
      .contains(c);
}
bool mayNotEndLine(QChar c) { return QStringView(u"（「『【〔〈《([{").contains(c); }

// Between two characters: at a space, or beside a wide character where Japanese allows it.
// Latin words, paths and options are never split.
bool mayBreakBetween(QChar before, QChar after) {
  if (after.isSpace() || before.isSpace())
    return true;
  if (!isWide(before) && !isWide(after))
    return false;
  return !mayNotStartLine(after) && !mayNotEndLine(before) && !after.isLowSurrogate();
}

qsizetype lastBreak(const QString &line) {
  for (qsizetype i = line.size() - 1; i > 0; --i)
    if (mayBreakBetween(line[i - 1], line[i]))
      return i;
  return -1;
}

QString trimmedEnd(const QString &text) {
  qsizetype end = text.size();
  while (end > 0 && text[end - 1].isSpace())
    --end;
  return text.left(end);
}

QString trimmedStart(const QString &text) {
  qsizetype start = 0;
  while (start < text.size() && text[start].isSpace())
    ++start;
  return text.mid(start);
}

void wrapParagraph(QStringView paragraph, int columns, QStringList &lines) {
  QString line;
  for (QChar c : paragraph) {
    line += c;
    while (displayWidth(line) > columns) {
      const qsizetype at = lastBreak(line);
      const qsizetype cut = at > 0 ? at : line.size() - 1;  // no place to break: break anyway
      lines << trimmedEnd(line.left(cut));
      line = trimmedStart(line.mid(cut));
    }
  }
  lines << trimmedEnd(line);
}

QString names(const QCommandLineOption &option) {
  QStringList dashed;
  for (const QString &name : option.names())
    dashed << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
  QString text = dashed.join(QStringLiteral(", "));
  if (!option.valueName().isEmpty())
    text += QStringLiteral(" <%1>").arg(option.valueName());
  return text;
}

using Entries = QList<std::pair<QString, QString>>;

// Where the descriptions begin: past the longest name, as Qt lays them out.
int descriptionColumn(const Entries &options, const Entries &arguments) {
  int nameWidth = 0;
  for (const Entries *entries : {&options, &arguments})
    for (const auto &[name, description] : *entries)
      nameWidth = std::max(nameWidth, displayWidth(name));
  return 2 + nameWidth + 2;
}

// Each entry's name, then its description in its column.
void addEntries(const Entries &entries, int column, QStringList &out) {
  for (const auto &[name, description] : entries) {
    const QStringList lines = wrapToWidth(description, std::max(HelpWidth - column, 20));
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const QString left = i == 0 ? QStringLiteral("  ") + name : QString();
      out << trimmedEnd(left + QString(column - displayWidth(left), u' ') + lines[i]);
    }
  }
}

} // namespace

int displayWidth(QStringView text) {
  int columns = 0;
  for (QChar c : text)
    columns += width(c);
  return columns;
}

QStringList wrapToWidth(QStringView text, int width) {
  QStringList lines;
  for (QStringView paragraph : text.split(u'\n'))
    wrapParagraph(paragraph, width, lines);
  return lines;
}

QString helpText(const Help &help) {
  QStringList out;
  QString usage = help.program + u' ' + parserText("[options]");
  if (!help.usageArguments.isEmpty())
    usage += u' ' + help.usageArguments;
  out << wrapToWidth(parserText("Usage: %1").arg(usage), HelpWidth);
  if (!help.description.isEmpty())
    out << wrapToWidth(help.description, HelpWidth);
  Entries options;
  for (const QCommandLineOption &option : help.options)
    if (!(option.flags() & QCommandLineOption::HiddenFromHelp))
      options.append({names(option), option.description()});
  Entries arguments;
  for (const HelpArgument &argument : help.arguments)
    arguments.append({argument.name, argument.description});
  const int column = descriptionColumn(options, arguments);
  out << QString() << parserText("Options:");
  addEntries(options, column, out);
  if (!arguments.isEmpty()) {
    out << QString() << parserText("Arguments:");
    addEntries(arguments, column, out);
  }
  if (!help.epilogue.isEmpty())
    out << QString() << wrapToWidth(help.epilogue, HelpWidth);
  return out.join(u'\n') + u'\n';
}

QCommandLineOption helpAllOption() {
  return QCommandLineOption(QStringLiteral("help-all"), parserText("Displays help including Qt specific options."));
}

} // namespace i18n
