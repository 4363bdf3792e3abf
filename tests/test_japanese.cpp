// What a Japanese user reads: every message of both programs that can be provoked is Japanese,
// with and without glibc's Japanese locale generated; every message in the RX box is whole, in
// the box or in its tooltip; --help of both programs keeps to 80 columns in either language; and
// the project's own windows draw Japanese in a Japanese face when a Chinese font comes first.

#include <QAccessible>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "i18n/system_error.h"
#include "i18n/translations.h"
#include "panel/core/reading_history.h"
#include "panel/ui/design.h"
#include "panel/ui/plot_window.h"
#include "panel/ui/reading_recorder.h"
#include "tests/support/device_free.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/panel_driver.h"
#include "tests/support/scoped_env.h"
#include "tests/support/sim_process.h"

namespace {

constexpr const char *OpenAsNobodyVariable = "BOARDPANEL_TEST_JA_NOBODY_PORT";
constexpr uid_t NobodyId = 65534;
constexpr const char *ShortDevice = "/dev/ttyUSB0";

// Japanese script: kana, kanji and the Japanese punctuation.
bool isJapaneseCharacter(QChar c) {
  const QChar::Script script = c.script();
  return script == QChar::Script_Hiragana || script == QChar::Script_Katakana || script == QChar::Script_Han
         || (c.unicode() >= 0x3000 && c.unicode() <= 0x303F);
}

// Columns in a terminal, counted from the script (not by the project's own width table).
int columns(const QString &line) {
  int width = 0;
  for (QChar c : line)
    width += isJapaneseCharacter(c) || (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF60) ? 2 : 1;
  return width;
}

// Two English words in a row (not an option's or a path's) are English prose.
bool hasEnglishProse(const QString &text) {
  static const QRegularExpression prose(QStringLiteral("(?<![-/\\w])[a-z]{2,} [a-z]{2,}(?![-\\w])"));
  return prose.match(text).hasMatch();
}

bool readsAsJapanese(const QString &text) {
  return std::any_of(text.begin(), text.end(), isJapaneseCharacter) && !hasEnglishProse(text);
}

// A user without rights to the port presses Start: prints what the RX box then says.
int startAsNobody(int argc, char **argv, const QString &device) {
  if (::setgroups(0, nullptr) != 0 || ::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0)
    return 2;
  QApplication app(argc, argv);
  i18n::installForEnvironment();
  PanelDriver panel;
  panel.choosePort(device);
  panel.stopAt(3000);  // only a safety net: the port must not open
  panel.pressStart();
  std::printf("%s\n", panel.rx().toUtf8().constData());
  return 0;
}

// Makes the fontconfig of this process put a Chinese face first for every sans-serif text.
void preferChineseFont(const QString &directory) {
  QFile config(directory + QStringLiteral("/fonts.conf"));
  if (!config.open(QIODevice::WriteOnly))
    return;
  config.write(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <alias binding="strong"><family>sans-serif</family><prefer><family>WenQuanYi Zen Hei</family></prefer></alias>
  <alias binding="strong"><family>DejaVu Sans</family><prefer><family>WenQuanYi Zen Hei</family></prefer></alias>
</fontconfig>
)");
  config.close();
  qputenv("FONTCONFIG_FILE", QFile::encodeName(config.fileName()));
}

// The face the first glyphs of `text` are drawn with in `font`.
QString faceOf(const QString &text, const QFont &font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  return runs.isEmpty() ? QString() : runs.first().rawFont().familyName();
}

// The first line the simulated board writes to stderr when started with `options` and
// `environment`; a board that warns and runs on is ended once it has said it.
QString simulatedBoardSays(const QStringList &options, const QProcessEnvironment &environment) {
  QProcess board;
  board.setProcessEnvironment(environment);
  board.setReadChannel(QProcess::StandardError);
  board.start(boardpanelSimPath(), options);
  if (!board.waitForStarted(10000))
    return {};
  QByteArray said;
  while (!said.contains('\n') && (board.waitForReadyRead(10000) || board.bytesAvailable() > 0))
    said += board.readAll();
  board.kill();
  board.waitForFinished(10000);
  return QString::fromUtf8(said).trimmed();
}

QString helpOf(const QString &program, const QStringList &arguments, const QString &locale) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
    environment.remove(name);
  environment.insert("LANG", locale);
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  if (!process.waitForFinished(30000))
    return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class JapaneseTest : public QObject {
  Q_OBJECT

  QTemporaryDir generated_;  // ja_JP.UTF-8, made here with localedef
  QTemporaryDir none_;       // no locales at all
  QByteArray savedLocale_;

  // Japanese messages, with glibc's Japanese locale there or not.
  void underJapanese(bool generated, const std::function<void()> &check) {
    const ScopedEnv path("LOCPATH", QFile::encodeName(generated ? generated_.path() : none_.path()));
    const ScopedEnv language("LANGUAGE", std::nullopt);
    const ScopedEnv all("LC_ALL", std::nullopt);
    const ScopedEnv messages("LC_MESSAGES", std::nullopt);
    const ScopedEnv lang("LANG", "ja_JP.UTF-8");
    std::setlocale(LC_ALL, "");
    i18n::installForEnvironment();
    check();
  }

  static void addLocaleRows() {
    QTest::addColumn<bool>("generated");
    QTest::newRow("glibc's ja_JP.UTF-8 generated") << true;
    QTest::newRow("no ja_JP locale in glibc") << false;
  }

  QProcessEnvironment japaneseEnvironment(bool generated) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
      environment.remove(name);
    environment.insert("LANG", "ja_JP.UTF-8");
    environment.insert("LOCPATH", generated ? generated_.path() : none_.path());
    return environment;
  }

private slots:
  void initTestCase() {
    QVERIFY(generated_.isValid() && none_.isValid());
    QProcess localedef;
    localedef.start("localedef", {"-i", "ja_JP", "-f", "UTF-8", generated_.filePath("ja_JP.UTF-8")});
    QVERIFY(localedef.waitForFinished(60000));
    QVERIFY2(QFileInfo(generated_.filePath("ja_JP.UTF-8")).isDir(), localedef.readAllStandardError().constData());
    savedLocale_ = std::setlocale(LC_ALL, nullptr);
  }

  void cleanup() {
    std::setlocale(LC_ALL, savedLocale_.constData());
    i18n::install(QStringLiteral("en"));
  }

  // The locale the tests set up does what they say: glibc's own reasons follow it.
  void glibcFollowsTheLocale_data() { addLocaleRows(); }
  void glibcFollowsTheLocale() {
    QFETCH(bool, generated);
    underJapanese(generated, [generated] {
      const QString glibc = QString::fromLocal8Bit(std::strerror(EISDIR));
      QCOMPARE(readsAsJapanese(glibc), generated);
      QCOMPARE(i18n::systemError(EISDIR), QStringLiteral("ディレクトリです"));
    });
  }

  // Every message the panel shows that a test can provoke, in the panel itself.
  void panelMessagesAreJapanese_data() { addLocaleRows(); }
  void panelMessagesAreJapanese() {
    QFETCH(bool, generated);
    underJapanese(generated, [] {
      QStringList shown;
      PanelDriver panel;
      // A file that is no terminal (everyone's /dev/null counts as held by whoever has it open).
      QTemporaryDir directory;
      const QString notATerminal = directory.filePath(QStringLiteral("plain"));
      QFile plain(notATerminal);
      QVERIFY(plain.open(QIODevice::WriteOnly));
      plain.close();
      for (const QString &port : {QStringLiteral("/dev/ttyNOTHERE9"), notATerminal, QStringLiteral("PORT")}) {
        panel.choosePort(port);
        panel.pressStart();
        shown << panel.rx();
      }
      QVERIFY2(shown[0] == QStringLiteral("/dev/ttyNOTHERE9: ポートがありません"), qPrintable(shown[0]));
      QVERIFY2(shown[1] == notATerminal + QStringLiteral(": 開けません (シリアルポートではありません)"), qPrintable(shown[1]));

      // Held by another program's flock.
      SimProcess board({"--no-link"});
      QVERIFY(board.start());
      QProcess holder;
      holder.start("flock", {"--exclusive", "--no-fork", board.device(), "sleep", "30"});
      QVERIFY(holder.waitForStarted(10000));
      QTRY_VERIFY_WITH_TIMEOUT(!deviceIsFree(board.device()), 10000);
      panel.choosePort(board.device());
      panel.pressStart();
      shown << panel.rx();
      holder.kill();
      holder.waitForFinished(10000);
      QVERIFY2(shown.last().startsWith(board.device() + QStringLiteral(": 他のプログラムが使用中です")), qPrintable(shown.last()));

      // A record file that is a directory, or on a disk that is full from the start or fills up.
      ReadingRecorder recorder;
      QObject::connect(&recorder, &ReadingRecorder::failed, [&shown](const QString &message) { shown << message; });
      recorder.start(QStringLiteral("."));
      recorder.start(QStringLiteral("/dev/full"));
      {
        const FileSizeLimit limit(200);
        QVERIFY(limit.set());
        QVERIFY(recorder.start(directory.filePath("big.csv")));
        StatusReading reading;
        for (int i = 0; i < 20 && recorder.recording(); ++i)
          recorder.record(QDateTime::currentDateTime(), reading);
      }
      QCOMPARE(shown.size(), 7);
      QVERIFY2(shown[4].endsWith(QStringLiteral("ディレクトリです")), qPrintable(shown[4]));
      QVERIFY2(shown[5].endsWith(QStringLiteral("ディスクに空きがありません")), qPrintable(shown[5]));
      for (const QString &message : shown)
        QVERIFY2(readsAsJapanese(message), qPrintable(message));
    });
  }

  // A user without rights to the port, in a panel run as nobody.
  void permissionDeniedIsJapanese_data() { addLocaleRows(); }
  void permissionDeniedIsJapanese() {
    QFETCH(bool, generated);
    if (::geteuid() != 0)
      QSKIP("needs root, to run the panel as another user");
    SimProcess board({"--no-link"});
    QVERIFY(board.start());
    QVERIFY(::chmod(QFile::encodeName(board.device()).constData(), 0600) == 0);
    QProcessEnvironment environment = japaneseEnvironment(generated);
    environment.insert(OpenAsNobodyVariable, board.device());
    environment.remove("XDG_RUNTIME_DIR");
    environment.insert("HOME", QDir::tempPath());
    QProcess nobody;
    nobody.setProcessEnvironment(environment);
    nobody.start(QCoreApplication::applicationFilePath(), QStringList{});
    QVERIFY(nobody.waitForFinished(30000));
    const QString rx = QString::fromUtf8(nobody.readAllStandardOutput()).trimmed();
    QVERIFY2(rx.startsWith(board.device() + QStringLiteral(": アクセス権がありません")) && readsAsJapanese(rx), qPrintable(rx));
  }

  // The simulated board refuses a link that is not its own, and a directory others may write.
  void simulatedBoardMessagesAreJapanese_data() { addLocaleRows(); }
  void simulatedBoardMessagesAreJapanese() {
    QFETCH(bool, generated);
    QTemporaryDir runtime;
    const QString links = runtime.filePath("boardpanel");
    QVERIFY(QDir().mkdir(links));
    QVERIFY(QFile::link("/dev/null", links + "/COM1"));
    QFile file(links + "/COM2");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QProcessEnvironment environment = japaneseEnvironment(generated);
    environment.insert("XDG_RUNTIME_DIR", runtime.path());

    QStringList said;
    said << simulatedBoardSays({"--com", "1"}, environment);
    said << simulatedBoardSays({"--com", "2"}, environment);
    said << simulatedBoardSays({"--bogus"}, environment);
    said << simulatedBoardSays({"--delivery", "slow"}, environment);
    QVERIFY(::chmod(QFile::encodeName(links).constData(), 0777) == 0);
    said << simulatedBoardSays({"--com", "3"}, environment);
    QVERIFY(::chmod(QFile::encodeName(links).constData(), 0700) == 0);
    QVERIFY2(said[0].contains(QStringLiteral("このボードの疑似端末ではなく /dev/null を指しています")), qPrintable(said[0]));
    QVERIFY2(said[1].contains(QStringLiteral("はリンクではないファイルです")), qPrintable(said[1]));
    QVERIFY2(said[4].contains(QStringLiteral("このユーザー専用のディレクトリではない")), qPrintable(said[4]));
    for (const QString &text : said)
      QVERIFY2(readsAsJapanese(text), qPrintable(text));
  }

  // Both programs' --help: Japanese throughout under a Japanese locale, and no line wider than a
  // terminal of 80 columns in either language.
  void helpFitsATerminal_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("locale");
    for (const char *locale : {"C.UTF-8", "ja_JP.UTF-8"}) {
      for (const char *option : {"--help", "--help-all"})
        QTest::addRow("boardpanel %s, %s", option, locale) << boardpanelPath() << option << locale;
      QTest::addRow("boardpanel-sim --help, %s", locale) << boardpanelSimPath() << "--help" << locale;
    }
  }
  void helpFitsATerminal() {
    QFETCH(QString, program);
    QFETCH(QString, option);
    QFETCH(QString, locale);
    const QString help = helpOf(program, {option}, locale);
    const QStringList lines = help.split(u'\n');
    QVERIFY(lines.size() > 10);
    for (const QString &line : lines)
      QVERIFY2(columns(line) <= 80, qPrintable(QStringLiteral("%1 columns: %2").arg(columns(line)).arg(line)));
    if (locale.startsWith("ja")) {
      QVERIFY2(!hasEnglishProse(help), qPrintable(help));
      QVERIFY2(help.contains(QStringLiteral("コマンドラインオプションの説明を表示します。")) || program == boardpanelSimPath(),
               qPrintable(help));
    } else {
      QVERIFY2(!std::any_of(help.begin(), help.end(), isJapaneseCharacter), qPrintable(help));
    }
  }

  // Every message the RX box can show, about a short device name, in both languages: it fits
  // the box, measured in the box's own font, or else it is whole in the tooltip and in the
  // accessible description, and the box shows its beginning.
  void rxMessagesAreWhole_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("arguments");  // {reason:E} stands for the reason of errno E
    QTest::addColumn<QString>("frame");          // how the loop wraps it: %1 the message
    QTest::addColumn<bool>("fits");              // must fit; else it may be cut

    const QString dev = QString::fromLatin1(ShortDevice);
    const QString lockFile = QStringLiteral("/run/lock/LCK..ttyUSB0");
    const QString dev_ = dev + QStringLiteral(": %1");
    const QString linkDirectory = QStringLiteral("/run/user/1000/boardpanel");
    struct Row {
      const char *name, *context, *source;
      QStringList arguments;
      QString frame;
      bool fits;
    };
    const std::vector<Row> rows{
        {"names no port", "PortName", "\"%1\" names no port: choose COM1 to COM10 or type a device path such as /dev/ttyUSB0", {"COMX"}, "%1", true},
        {"no such port", "SerialLine", "%1: no such port", {dev}, "%1", true},
        {"held", "SerialLine", "%1: another program holds the port", {dev}, "%1", true},
        {"denied", "SerialLine", "%1: permission denied", {dev}, "%1", true},
        {"denied: the group", "SerialLine", "%1: permission denied (the user needs to be in the %2 group)", {dev, "dialout"}, "%1", true},
        {"denied: the owner", "SerialLine", "%1: permission denied (only its owner, %2, may open it)", {dev, "root"}, "%1", true},
        {"a session's terminal", "SerialLine", "%1: this is the terminal of a running session (%2), not a board", {"/dev/pts/3", "PID 4242, bash"}, "%1", true},
        {"not a serial port", "PortName", "%1: not a serial port", {"ttyUSB0"}, "%1", true},
        {"no such port by name", "PortName", "%1: no such port", {"ttyUSB0"}, "%1", true},
        {"name with ..", "PortName", "\"%1\" names no port: a device name may not contain \"..\"", {"../ttyS0"}, "%1", true},
        {"reply cut", "ReplyView", "(%1 bytes of this reply were dropped: it is longer than %2 bytes) %3",
         {"1000", "65536", ":R 05 A3 272 136 0511 0512 0000 1023 261224 130405 .."}, "%1", false},
        {"denied or held", "SerialLine", "%1: access denied, or another program holds the port", {dev}, "%1", true},
        {"went away", "SerialLine", "%1: the port went away (cable unplugged or device closed)", {dev}, "%1", true},
        {"not a tty", "SerialLine", "%1: cannot be opened (%2)", {dev, "{reason:25}"}, "%1", true},
        {"no device", "SerialLine", "%1: cannot be opened (%2)", {dev, "{reason:6}"}, "%1", true},
        {"input/output", "SerialLine", "%1: cannot be opened (%2)", {dev, "{reason:5}"}, "%1", true},
        {"busy", "SerialLine", "%1: cannot be opened (%2)", {dev, "{reason:16}"}, "%1", true},
        {"held by a PID", "PortLock", "another program holds the port (%1)", {"PID 4242, minicom"}, dev_, true},
        {"held by flock", "PortLock", "another program holds the port", {}, dev_, true},
        {"lock unreadable", "PortLock", "another program holds the port (cannot read %1)", {lockFile}, dev_, true},
        {"lock without PID", "PortLock", "another program holds the port (no PID in %1)", {lockFile}, dev_, true},
        {"lock keeps changing", "PortLock", "another program holds the port (%1 keeps changing)", {lockFile}, dev_, true},
        {"stale lock", "PortLock", "the stale lock file %1 cannot be removed", {lockFile}, dev_, true},
        {"path too long", "PortLock", "the device path is too long for a lock file (%1)", {"/run/lock/LCK.." + QString(250, u'x')}, dev_, false},
        {"COMn held", "SerialLine", "%1: another program holds the port", {linkDirectory + "/COM1"}, "COM1 (%1)", false},
        {"link directory ignored", "PortName", "the link directory %1 was ignored: %2", {linkDirectory, "others may write to it (chmod 700 mends it)"},
         "COM3 (/dev/ttyS2: no such port; %1)", false},
    };
    for (const char *language : {"en", "ja"})
      for (const Row &row : rows)
        QTest::addRow("%s: %s", language, row.name) << language << row.context << row.source << row.arguments << row.frame << row.fits;
  }

  void rxMessagesAreWhole() {
    QFETCH(QString, language);
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QStringList, arguments);
    QFETCH(QString, frame);
    QFETCH(bool, fits);
    QVERIFY(i18n::install(language));
    const QString translated = QCoreApplication::translate(context.toLatin1(), source.toUtf8());
    if (language == QLatin1String("ja"))
      QVERIFY2(translated != source, "the text is not in the catalogue: has its source changed?");
    QString message = translated;
    for (const QString &argument : arguments) {
      static const QRegularExpression reason(QStringLiteral("^\\{reason:(\\d+)\\}$"));
      const QRegularExpressionMatch match = reason.match(argument);
      message = message.arg(match.hasMatch() ? i18n::systemError(match.captured(1).toInt()) : argument);
    }
    message = QString(frame).replace(QStringLiteral("%1"), message);

    PanelDriver panel;
    QLineEdit *rx = panel.form.controls().Text7;
    emit panel.form.loop().problem(message);
    QCOMPARE(rx->text(), message);
    const bool whole = QFontMetricsF(rx->font()).horizontalAdvance(message) <= rx->width() - 2 * 2 - 2 * 2;
    if (fits)
      QVERIFY2(whole, qPrintable(QStringLiteral("%1 px of %2: %3")
                                     .arg(QFontMetricsF(rx->font()).horizontalAdvance(message))
                                     .arg(rx->width() - 8)
                                     .arg(message)));
    QCOMPARE(rx->toolTip(), whole ? QString() : message);
    QCOMPARE(rx->accessibleDescription(), whole ? QString() : message);
    QCOMPARE(rx->cursorPosition(), 0);
    // A shorter message after a long one takes the long one's tooltip away.
    emit panel.form.loop().problem(QStringLiteral("COM1"));
    QCOMPARE(rx->toolTip(), QString());
    QCOMPARE(rx->accessibleDescription(), QString());
  }

  // With a Chinese face first in the system's fonts, the plot and the menus still draw the
  // project's Japanese in the design's Japanese face.
  void japaneseTextKeepsAJapaneseFace() {
    QVERIFY(i18n::install(QStringLiteral("ja")));
    const QString volts = QCoreApplication::translate("PlotWindow", "Volts (V)");
    QCOMPARE(volts, QStringLiteral("電圧 (V)"));
    const QFont before = QApplication::font();
    {
      ReadingHistory history;
      PlotWindow plot(history);
      QVERIFY2(faceOf(volts, plot.voltsChart().font()).contains(QStringLiteral("WenQuanYi")),
               "the test's fonts do not put a Chinese face first");
    }
    design::installJapaneseApplicationFont();
    ReadingHistory history;
    PlotWindow plot(history);
    plot.show();
    QMenu menu;
    const QString face = faceOf(volts, plot.voltsChart().font());
    const QString menuFace = faceOf(QCoreApplication::translate("PlotAndRecord", "Record to File..."), menu.font());
    QApplication::setFont(before);
    QVERIFY2(face.compare(QStringLiteral("IPAPGothic"), Qt::CaseInsensitive) == 0, qPrintable(face));
    QVERIFY2(menuFace.compare(QStringLiteral("IPAPGothic"), Qt::CaseInsensitive) == 0, qPrintable(menuFace));
  }
};

int main(int argc, char **argv) {
  if (const QString device = qEnvironmentVariable(OpenAsNobodyVariable); !device.isEmpty())
    return startAsNobody(argc, argv, device);
  QTemporaryDir fonts;
  preferChineseFont(fonts.path());
  QApplication app(argc, argv);
  ReadingRecorder::ignoreWriteSignals();  // as the panel does: the file-size limit fails a write
  design::installFontSubstitutes();
  JapaneseTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_japanese.moc"
