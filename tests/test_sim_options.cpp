// The simulated board's command line, parsed as its main() parses it.

#include <QTest>

#include "sim/options.h"

namespace {

// Every field, as "name=value" pairs in a fixed order.
QMap<QString, QString> fields(const sim::Options &o) {
  // An unset optional reads "-", which no number can produce, so "not given" stays apart from a
  // given 0 or 1.
  auto text = [](const auto &optional) { return optional ? QString::number(*optional) : QStringLiteral("-"); };
  return {
      {"com", QString::number(o.comPort)},
      {"link", QString::number(o.makeLink)},
      {"lineTime", QString::number(o.lineTime)},
      {"baud", QString::number(o.baud)},
      {"silent", QString::number(o.silent)},
      {"delivery", o.delivery == sim::Delivery::Bytes ? QStringLiteral("bytes") : QStringLiteral("whole")},
      {"pieces", text(o.pieces)},
      {"gap", QString::number(o.pieceGap.count())},
      {"trailing", QString::fromLatin1(QByteArray::fromStdString(o.trailing).toHex())},
      {"nonStatus", QString::number(o.nonStatus)},
      {"lowercase", QString::number(o.lowercase)},
      {"flood", QString::number(o.flood)},
      {"hangup", text(o.hangupAfter)},
      {"input", text(o.fixedInput)},
      {"seed", QString::number(o.seed)},
      {"inputs", QString::number(static_cast<int>(o.inputMotion))},
      {"help", QString::number(o.help)},
      {"version", QString::number(o.version)},
  };
}

// Puts a program name in front, so the rows hold just what a user types after it. The result is
// either the options or an error; the tests ask which one with std::get_if.
std::variant<sim::Options, sim::OptionError> parse(const QStringList &arguments) {
  return sim::parseOptions(QStringList{"boardpanel-sim"} + arguments);
}

} // namespace

// The accepted rows are compared through fields(), the refused rows through the error text, and
// the help text is searched for fixed phrases.
class TestSimOptions : public QObject {
  Q_OBJECT

private slots:
  // Each row: the arguments and the fields that differ from the defaults.
  void accepted_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("changed");
    QTest::newRow("none") << QStringList{} << QStringList{};
    QTest::newRow("--com N") << QStringList{"--com", "3"} << QStringList{"com=3"};
    QTest::newRow("--com=N") << QStringList{"--com=255"} << QStringList{"com=255"};
    QTest::newRow("--no-link") << QStringList{"--no-link"} << QStringList{"link=0"};
    QTest::newRow("--fast") << QStringList{"--fast"} << QStringList{"lineTime=0"};
    QTest::newRow("--baud=B") << QStringList{"--baud=9600"} << QStringList{"baud=9600"};
    QTest::newRow("--silent --flood") << QStringList{"--silent", "--flood"} << QStringList{"silent=1", "flood=1"};
    // Mixes both ways of giving a value, as a separate argument and after '='. A gap of 0 is a
    // valid value.
    QTest::newRow("--pieces and --piece-gap") << QStringList{"--pieces", "4", "--piece-gap=0"}
                                              << QStringList{"pieces=4", "gap=0"};
    QTest::newRow("--delivery whole") << QStringList{"--delivery", "whole"} << QStringList{"delivery=whole"};
    // Nothing is listed as changed because Bytes is already the default delivery.
    QTest::newRow("--delivery=bytes") << QStringList{"--delivery=bytes"} << QStringList{};
    // One piece still counts as a change: the default is unset and reads "-", while the given
    // value reads "1".
    QTest::newRow("--pieces 1 is given") << QStringList{"--pieces=1"} << QStringList{"pieces=1"};
    // fields() writes the motion as the enumerator's number, so the expected text is built from
    // the enumerator and survives a reordering of the enum.
    QTest::newRow("--inputs steady") << QStringList{"--inputs", "steady"}
                                     << QStringList{QStringLiteral("inputs=%1").arg(int(sim::InputMotion::Steady))};
    QTest::newRow("--inputs=every-reply") << QStringList{"--inputs=every-reply"}
                                          << QStringList{QStringLiteral("inputs=%1").arg(int(sim::InputMotion::EveryReply))};
    // After C++ has read the literal, the argument still holds backslashes: XY\r\x00\\. The parser
    // turns the escapes into the bytes 0d, 00 and 5c. The zero byte must not end the text, which
    // is why the comparison is made in hex.
    QTest::newRow("--trailing escapes") << QStringList{"--trailing", "XY\\r\\x00\\\\"} << QStringList{"trailing=5859" "0d" "00" "5c"};
    // Only the first '=' parts the name from the value, so a=b arrives whole as 61 3d 62.
    QTest::newRow("--trailing=TEXT keeps later '='") << QStringList{"--trailing=a=b"} << QStringList{"trailing=613d62"};
    QTest::newRow("--non-status --lowercase") << QStringList{"--non-status", "--lowercase"}
                                              << QStringList{"nonStatus=1", "lowercase=1"};
    // Zero is a real setting here and must not be taken for "no hang-up given", which would read
    // "-".
    QTest::newRow("--hangup-after 0") << QStringList{"--hangup-after", "0"} << QStringList{"hangup=0"};
    QTest::newRow("--input one digit") << QStringList{"--input=a"} << QStringList{"input=10"};
    // The digits are hex: 5A is 5 * 16 + 10 = 90. The single digit in the row above gives 10.
    QTest::newRow("--input two digits") << QStringList{"--input", "5A"} << QStringList{"input=90"};
    // 2^32 - 1, the top of the range; the refused rows hold the next number up.
    QTest::newRow("--seed largest") << QStringList{"--seed", "4294967295"} << QStringList{"seed=4294967295"};
    QTest::newRow("the last of a repeated option wins") << QStringList{"--com", "2", "--com=7"} << QStringList{"com=7"};
    QTest::newRow("-h") << QStringList{"-h"} << QStringList{"help=1"};
    QTest::newRow("--help") << QStringList{"--help"} << QStringList{"help=1"};
    QTest::newRow("-v") << QStringList{"-v"} << QStringList{"version=1"};
    QTest::newRow("--version") << QStringList{"--version"} << QStringList{"version=1"};
  }

  // Starts from the fields of a default Options, overwrites the ones the row names and compares
  // the whole map. An option that also disturbs some other field therefore fails its row.
  void accepted() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, changed);
    const auto parsed = parse(arguments);
    const auto *error = std::get_if<sim::OptionError>(&parsed);
    // Ends the test on an error, before std::get below would throw on the wrong alternative. The
    // message is picked conditionally because the pointer is null when parsing succeeded.
    QVERIFY2(!error, error ? error->message.c_str() : "");
    QMap<QString, QString> expected = fields(sim::Options{});
    // Splits at the first '=': "com=3" sets the key com to 3. A key that fields() does not know
    // would be added to the map and make the comparison fail, so a misspelt row cannot pass
    // unnoticed.
    for (const QString &change : changed)
      expected[change.section('=', 0, 0)] = change.section('=', 1);
    QCOMPARE(fields(std::get<sim::Options>(parsed)), expected);
  }

  // Each row: the arguments and a text the message must hold (the option it is about).
  void refused_data() {
    // The second column is searched for in the message as it stands. Some rows give the option
    // without its dashes, which leaves the message free in how it writes the name.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");
    QTest::newRow("unknown option") << QStringList{"--colour"} << "colour";
    QTest::newRow("unknown short option") << QStringList{"-x"} << "x";
    QTest::newRow("missing value") << QStringList{"--com"} << "--com";
    QTest::newRow("value to a flag") << QStringList{"--fast=yes"} << "fast";
    QTest::newRow("stray argument") << QStringList{"COM3"} << "COM3";
    QTest::newRow("COM 0") << QStringList{"--com", "0"} << "--com";
    // One past 255, which the accepted rows show to be valid.
    QTest::newRow("COM beyond the last") << QStringList{"--com=256"} << "--com";
    QTest::newRow("not a number") << QStringList{"--pieces", "many"} << "--pieces";
    QTest::newRow("no pieces") << QStringList{"--pieces=0"} << "--pieces";
    // A sign is refused even though the number behind it would be fine; the next row does the same
    // for a leading blank.
    QTest::newRow("signed number") << QStringList{"--baud", "+9600"} << "--baud";
    QTest::newRow("blank in a number") << QStringList{"--piece-gap", " 5"} << "--piece-gap";
    QTest::newRow("gap too long") << QStringList{"--piece-gap", "10001"} << "--piece-gap";
    QTest::newRow("negative hang-up") << QStringList{"--hangup-after=-1"} << "--hangup-after";
    QTest::newRow("bad escape") << QStringList{"--trailing", "\\q"} << "--trailing";
    // The argument ends after one hex digit, where the \x00 of the accepted rows has two.
    QTest::newRow("cut-off escape") << QStringList{"--trailing=\\x4"} << "--trailing";
    QTest::newRow("three input digits") << QStringList{"--input", "123"} << "--input";
    QTest::newRow("input not hex") << QStringList{"--input", "G0"} << "--input";
    QTest::newRow("unknown delivery") << QStringList{"--delivery", "sideways"} << "--delivery";
    QTest::newRow("delivery in capitals") << QStringList{"--delivery=WHOLE"} << "--delivery";
    QTest::newRow("unknown input motion") << QStringList{"--inputs", "sometimes"} << "--inputs";
    QTest::newRow("seed beyond 32 bits") << QStringList{"--seed", "4294967296"} << "--seed";
    // Asking for help does not cut the parsing short: the value after it is still checked, and the
    // error wins.
    QTest::newRow("a bad value even with --help") << QStringList{"--help", "--baud", "fast"} << "--baud";
  }

  // Looks for the name inside the message instead of comparing the full text, so the wording can
  // change as long as it still says which option is at fault.
  void refused() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    const auto parsed = parse(arguments);
    const auto *error = std::get_if<sim::OptionError>(&parsed);
    QVERIFY(error);
    QVERIFY2(QString::fromStdString(error->message).contains(named), error->message.c_str());
  }

  // Searches for plain substrings. The placeholders such as <N> are part of what must match, so
  // renaming one in the usage text means changing it here too.
  void helpListsEveryOptionWithItsDefault() {
    const QString help = QString::fromStdString(sim::usageText());
    for (const char *option : {"--com <N>", "--no-link", "--fast", "--baud <B>", "--silent", "--pieces <N>",
                               "--piece-gap <MS>", "--trailing <TEXT>", "--non-status", "--lowercase", "--flood",
                               "--hangup-after <N>", "--input <HH>", "--seed <N>", "--delivery <HOW>",
                               "--inputs <HOW>", "--help", "--version"})
      QVERIFY2(help.contains(QLatin1String(option)), option);
    // These limits and defaults need only occur somewhere in the text; their place beside the
    // right option is not checked.
    for (const char *fact : {"1-255", "19200", "5 ms", "(default 1)", "--no-link"})
      QVERIFY2(help.contains(QLatin1String(fact)), fact);
  }
};

// Runs without an application object, so a test added here cannot rely on an event loop.
QTEST_APPLESS_MAIN(TestSimOptions)
#include "test_sim_options.moc"
