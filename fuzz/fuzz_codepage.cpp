// Code page 932 on the line: codepage::encode, codepage::decode and the command line built on
// them, protocol::encodeCommand.
//
// The input is used three ways: as received bytes, as UTF-16 text (byte pairs), and as a list
// of picks from characters whose code page 932 form is known, mixed with characters the code
// page cannot hold.
//
// Encoding and decoding again gives the text back, except for three kinds of character:
// those the code page cannot hold come back as '?', so do control characters (below 20 hex,
// and 7F, which never go out), and the best-fit characters (the yen sign, the wave dash, ...)
// come back as the code page's own form of them (backslash, full-width tilde, ...).

#include "fuzz/fuzz_support.h"

#include "link/protocol/codepage.h"
#include "link/protocol/protocol.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using fuzz::show;
using fuzz::showBytes;

constexpr char16_t Substitute = 0x001A; // what an invalid byte decodes to

std::string bytesOf(const QByteArray &bytes) { return showBytes(bytes.constData(), static_cast<std::size_t>(bytes.size())); }

// Received bytes: whatever they are, one character comes from each single byte or each pair,
// invalid ones included (as U+001A); none is dropped and none is made up.
QString checkDecode(QByteArrayView bytes) {
  const QString text = codepage::decode(bytes);
  const auto at = [&] { return " decode(" + showBytes(bytes.data(), static_cast<std::size_t>(bytes.size())) + ") = " + show(text); };
  FUZZ_CHECK(text.size() <= bytes.size(), "more characters than bytes:" + at());
  FUZZ_CHECK(2 * text.size() >= bytes.size(), "bytes lost:" + at());
  FUZZ_CHECK(!text.contains(QChar(0xFFFD)), "an invalid byte must read as U+001A:" + at());

  // The first 128 byte values are ASCII itself, control codes, backslash and tilde included.
  bool ascii = true;
  for (char b : bytes)
    ascii = ascii && static_cast<unsigned char>(b) < 0x80;
  if (ascii)
    FUZZ_CHECK(text == QString::fromLatin1(bytes.data(), bytes.size()), "ASCII bytes changed:" + at());
  return text;
}

// What a character sent on its own reads back as, when that is known without the converter:
// '?' for a control character, the code page's own form for a best-fit character.
std::optional<QString> knownBack(char32_t character) {
  if (codepage::isControl(character))
    return QStringLiteral("?");
  if (const QByteArrayView fit = codepage::bestFit(character); !fit.isEmpty())
    return codepage::decode(fit);
  return std::nullopt;
}

bool hasControlByte(const QByteArray &bytes) {
  for (char b : bytes)
    if (codepage::isControl(static_cast<unsigned char>(b)))
      return true;
  return false;
}

// Any text: one byte or two for each UTF-16 unit at most, no control byte, ASCII as it stands
// (controls as '?'), best-fit characters as their form, and every other character back as
// itself or as '?' (one '?' per character, a surrogate pair being one).
void checkEncode(QStringView text) {
  const fuzz::ExactText exact(text);
  const QByteArray bytes = codepage::encode(exact.view());
  const auto at = [&] { return " encode(" + show(text) + ") = " + bytesOf(bytes); };
  FUZZ_CHECK(bytes.size() <= 2 * text.size(), "more than two bytes a unit:" + at());
  FUZZ_CHECK(!hasControlByte(bytes), "a control byte goes out:" + at());

  const QString back = codepage::decode(bytes);
  qsizetype i = 0;
  qsizetype j = 0;
  while (i < text.size()) {
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    FUZZ_CHECK(j < back.size(), "characters missing after decoding again, " + show(back) + ":" + at());
    const char32_t code = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
    if (const auto known = knownBack(code))
      FUZZ_CHECK(back[j] == known->front(), "control or best-fit character " + std::to_string(i) + " came back as " +
                                                 show(back.mid(j, 1)) + ", not " + show(*known) + ":" + at());
    else if (code < 0x80)
      FUZZ_CHECK(back[j] == text[i], "ASCII changed, " + show(back) + ":" + at());
    else
      FUZZ_CHECK((!pair && back[j] == text[i]) || back[j] == u'?',
                 "character " + std::to_string(i) + " came back as neither itself nor '?', " + show(back) + ":" + at());
    i += pair ? 2 : 1;
    ++j;
  }
  FUZZ_CHECK(j == back.size(), "extra characters after decoding again, " + show(back) + ":" + at());
}

// Whatever the text, its command goes out as one line: one CR, the last byte, and no other
// control byte.
void checkCommandLine(QStringView text) {
  const QByteArray line = protocol::encodeCommand(text);
  const auto at = [&] { return " encodeCommand(" + show(text) + ") = " + bytesOf(line); };
  FUZZ_CHECK(line.endsWith('\r'), "no CR at the end:" + at());
  FUZZ_CHECK(!hasControlByte(line.chopped(1)), "a control byte inside the line:" + at());
  const QStringView withoutCr = text.endsWith(u'\r') ? text.chopped(1) : text;
  FUZZ_CHECK(line.chopped(1) == codepage::encode(withoutCr), "the line is not the text's own bytes:" + at());
}

// Characters whose bytes are known, with the number of bytes each takes and what decoding them
// gives (the character itself, unless said otherwise).
struct Known {
  std::u16string text;
  int bytes;
  std::u16string back = text;
};

std::vector<Known> representable() {
  std::vector<Known> list;
  for (char16_t c = 0; c < 0x20; ++c)
    list.push_back({std::u16string(1, c), 1, u"?"}); // control characters never go out
  list.push_back({u"\u007F", 1, u"?"});
  for (char16_t c = 0x20; c < 0x7F; ++c)
    list.push_back({std::u16string(1, c), 1}); // backslash and tilde included
  for (char16_t c = 0xFF61; c <= 0xFF9F; ++c)
    list.push_back({std::u16string(1, c), 1}); // half-width katakana
  for (char16_t c = 0x3041; c <= 0x3093; ++c)
    list.push_back({std::u16string(1, c), 2}); // hiragana
  for (char16_t c = 0x30A1; c <= 0x30F6; ++c)
    list.push_back({std::u16string(1, c), 2}); // katakana, with ソ (83 5C) whose second byte is a backslash
  for (char16_t c = 0xFF01; c <= 0xFF5E; ++c)
    list.push_back({std::u16string(1, c), 2}); // full-width ASCII, ～ included
  for (char16_t c = 0x0391; c <= 0x03A9; ++c)
    if (c != 0x03A2)
      list.push_back({std::u16string(1, c), 2}); // Greek capitals
  for (char16_t c = 0x0410; c <= 0x044F; ++c)
    list.push_back({std::u16string(1, c), 2}); // Cyrillic
  for (char16_t c = 0x2460; c <= 0x2473; ++c)
    list.push_back({std::u16string(1, c), 2}); // circled numbers ① to ⑳
  for (char16_t c : u"日本語表示十能予貼漢字設定時計送信受周波数電圧出力入　、。・ー─￥￠￡￢")
    if (c)
      list.push_back({std::u16string(1, c), 2}); // 表 十 能 予 貼 end in 5C as well
  list.push_back({std::u16string(1, char16_t(0xE000)), 2}); // first user-defined character (F0 40)
  // Best fit: sent as the code page's form of the same JIS character, read back as that form.
  list.push_back({u"\u00A5", 1, u"\\"});      // yen sign
  list.push_back({u"\u203E", 1, u"~"});        // overline
  list.push_back({u"\u2014", 2, u"\u2015"});   // em dash as horizontal bar
  list.push_back({u"\u301C", 2, u"\uFF5E"});   // wave dash as full-width tilde
  list.push_back({u"\u2016", 2, u"\u2225"});   // double vertical line as parallel to
  list.push_back({u"\u2212", 2, u"\uFF0D"});   // minus sign as full-width hyphen-minus
  list.push_back({u"\u00A2", 2, u"\uFFE0"});   // cent sign
  list.push_back({u"\u00A3", 2, u"\uFFE1"});   // pound sign
  list.push_back({u"\u00AC", 2, u"\uFFE2"});   // not sign
  return list;
}

// Characters it does not hold: é, euro sign, currency sign, en dash, a C1 control, an emoji (a
// surrogate pair) and a lone high surrogate.
std::vector<std::u16string> unrepresentable() {
  return {u"\u00E9", u"\u20AC", u"\u00A4", u"\u2013", u"\u0080", u"\U0001F600", std::u16string(1, char16_t(0xD800))};
}

void checkKnownText(fuzz::Input &in) {
  static const std::vector<Known> good = representable();
  static const std::vector<std::u16string> bad = unrepresentable();
  QString text;
  QString expected; // what decoding the bytes gives back
  int expectedBytes = 0;
  while (!in.empty()) {
    const std::uint8_t pick = in.byte();
    if (pick >= 0xF0) {
      const std::u16string &c = bad[(pick - 0xF0u) % bad.size()];
      text += QString::fromStdU16String(c);
      expected += u'?';
      ++expectedBytes;
    } else {
      const Known &c = good[(static_cast<std::size_t>(pick) << 8 | in.byte()) % good.size()];
      text += QString::fromStdU16String(c.text);
      expected += QString::fromStdU16String(c.back);
      expectedBytes += c.bytes;
    }
  }
  const QByteArray bytes = codepage::encode(text);
  const auto at = [&] { return " encode(" + show(text) + ") = " + bytesOf(bytes); };
  FUZZ_CHECK(bytes.size() == expectedBytes, "expected " + std::to_string(expectedBytes) + " bytes:" + at());
  if (!expected.contains(u'?'))
    FUZZ_CHECK(!bytes.contains('?'), "'?' for a character the code page holds:" + at());
  const QString back = codepage::decode(bytes);
  FUZZ_CHECK(back == expected, "decoded again as " + show(back) + ", expected " + show(expected) + ":" + at());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

  // Received bytes, and the text they give sent out again: a text read from valid bytes holds
  // only characters the code page has, so it goes out without a '?' except for its control
  // characters, and reads back the same but for them. (No best-fit character is ever decoded.)
  const QString received = checkDecode(bytes);
  checkEncode(received);
  checkCommandLine(received);
  if (!received.contains(QChar(Substitute))) {
    const QByteArray again = codepage::encode(received);
    QString expected = received;
    for (QChar &c : expected)
      if (codepage::isControl(c.unicode()))
        c = u'?';
    const auto at = [&] { return " bytes " + showBytes(bytes.data(), size) + " -> " + show(received) + " -> " + bytesOf(again); };
    FUZZ_CHECK(expected.contains(u'?') || !again.contains('?'), "'?' for a character just decoded:" + at());
    FUZZ_CHECK(codepage::decode(again) == expected, "does not decode to the same text again:" + at());
  }

  // Any UTF-16 text.
  QString text;
  for (std::size_t i = 0; i + 1 < size; i += 2)
    text += QChar(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  checkEncode(text);
  checkCommandLine(text);

  fuzz::Input in(data, size);
  checkKnownText(in);
  return 0;
}
