// The numeric fields of a reply: readHexDigits, readByteField, readWordField and columns, on
// arbitrary text at arbitrary columns.
//
// Input: byte 0 is the column (a signed byte, so columns before the first one are tried too),
// byte 1 picks how the rest becomes text (Latin-1, or UTF-16 from byte pairs), byte 2 places a
// blank, tab or line feed for the blank-insertion check, and the rest is the text.

#include "fuzz/fuzz_support.h"

#include "link/protocol/protocol.h"

#include <QString>

#include <cstdint>
#include <string>

namespace {

using fuzz::show;

int hexDigit(char16_t u) {
  if (u >= u'0' && u <= u'9')
    return u - u'0';
  if (u >= u'a' && u <= u'f')
    return u - u'a' + 10;
  if (u >= u'A' && u <= u'F')
    return u - u'A' + 10;
  return -1;
}

bool skipped(char16_t u) { return u == u' ' || u == u'\t' || u == u'\n'; }

// Hex digits from the start, blanks, tabs and line feeds skipped, stopping at anything else;
// the low 16 bits of the value (unsigned arithmetic wraps, which keeps the low bits right).
int expectedHex(QStringView text) {
  std::uint64_t value = 0;
  for (QChar c : text) {
    if (skipped(c.unicode()))
      continue;
    const int digit = hexDigit(c.unicode());
    if (digit < 0)
      break;
    value = value * 16 + static_cast<std::uint64_t>(digit);
  }
  return static_cast<int>(value % 65536);
}

// Characters first .. first+width-1, counted from 1, that lie inside the text.
QString expectedColumns(QStringView text, int first, int width) {
  QString out;
  for (long long column = first; column < static_cast<long long>(first) + width; ++column) {
    if (column >= 1 && column <= text.size())
      out += text[static_cast<qsizetype>(column - 1)];
  }
  return out;
}

void checkColumns(QStringView text, int first, int width) {
  const QStringView got = protocol::columns(text, first, width);
  const QString expected = expectedColumns(text, first, width);
  const auto at = [&] { return " columns(" + show(text) + ", " + std::to_string(first) + ", " + std::to_string(width) + ")"; };
  // A field that starts before the first column may be taken as lying outside the reply.
  FUZZ_CHECK(got == expected || (first < 1 && got.isEmpty()), show(got.toString()) + " expected " + show(expected) + at());
  // A view into the reply itself, never into anything beyond it.
  if (!got.isEmpty())
    FUZZ_CHECK(got.data() >= text.data() && got.data() + got.size() <= text.data() + text.size(), "view outside" + at());
}

void checkText(QStringView text, int column, char16_t blank, std::size_t where) {
  const auto at = [&] { return " in " + show(text) + " at column " + std::to_string(column); };

  FUZZ_CHECK(protocol::isStatusReply(text) == (text.size() >= 2 && text[0] == u':' && text[1] == u'R'),
             "isStatusReply" + at());

  for (int width : {-1, 0, 1, 2, 4, 5, 1000})
    checkColumns(text, column, width);

  const int whole = protocol::readHexDigits(text);
  FUZZ_CHECK(whole == expectedHex(text), "readHexDigits=" + std::to_string(whole) + " expected " +
                                             std::to_string(expectedHex(text)) + at());
  FUZZ_CHECK(whole >= 0 && whole <= 0xFFFF, "readHexDigits=" + std::to_string(whole) + at());

  const int byte = protocol::readByteField(text, column);
  FUZZ_CHECK(byte >= 0 && byte <= 255, "readByteField=" + std::to_string(byte) + at());
  // The field is what columns() gives, checked above.
  FUZZ_CHECK(byte == expectedHex(protocol::columns(text, column, 2)), "readByteField=" + std::to_string(byte) + at());

  const int word = protocol::readWordField(text, column);
  FUZZ_CHECK(word >= -32768 && word <= 32767, "readWordField=" + std::to_string(word) + at());
  const int unsignedWord = expectedHex(protocol::columns(text, column, 4));
  FUZZ_CHECK(word == (unsignedWord >= 0x8000 ? unsignedWord - 0x10000 : unsignedWord),
             "readWordField=" + std::to_string(word) + at());

  // A field made of exactly its digits reads as their plain value.
  if (column >= 1 && column + 1 <= text.size()) {
    const int high = hexDigit(text[column - 1].unicode());
    const int low = hexDigit(text[column].unicode());
    if (high >= 0 && low >= 0)
      FUZZ_CHECK(byte == high * 16 + low, "two hex digits read as " + std::to_string(byte) + at());
  }
  if (column >= 1 && column + 3 <= text.size()) {
    int value = 0;
    bool allDigits = true;
    for (int i = 0; i < 4; ++i) {
      const int d = hexDigit(text[column - 1 + i].unicode());
      allDigits = allDigits && d >= 0;
      value = value * 16 + (d < 0 ? 0 : d);
    }
    if (allDigits)
      FUZZ_CHECK(word == (value >= 0x8000 ? value - 0x10000 : value),
                 "four hex digits read as " + std::to_string(word) + at());
  }

  // A blank, tab or line feed anywhere in a field changes nothing.
  QString spaced = text.toString();
  spaced.insert(static_cast<qsizetype>(where % (static_cast<std::size_t>(text.size()) + 1)), QChar(blank));
  FUZZ_CHECK(protocol::readHexDigits(spaced) == whole, "blank inserted: " + show(spaced) + at());

  // Reading stops at the first character that is neither a digit nor skipped: nothing after it counts.
  const qsizetype cut = static_cast<qsizetype>(where % (static_cast<std::size_t>(text.size()) + 1));
  const QString stopped = text.left(cut).toString() + u'G' + text.mid(cut).toString();
  FUZZ_CHECK(protocol::readHexDigits(stopped) == protocol::readHexDigits(text.left(cut)),
             "stopper at " + std::to_string(cut) + ": " + show(stopped) + at());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 3)
    return 0;
  const int column = static_cast<std::int8_t>(data[0]);
  const bool wide = data[1] & 1;
  const char16_t blanks[] = {u' ', u'\t', u'\n'};
  const char16_t blank = blanks[data[1] / 2 % 3];
  const std::size_t where = data[2];
  data += 3;
  size -= 3;

  QString text;
  if (wide) {
    for (std::size_t i = 0; i + 1 < size; i += 2)
      text += QChar(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  } else {
    text = QString::fromLatin1(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  }
  const fuzz::ExactText exact(text);
  checkText(exact.view(), column, blank, where);
  return 0;
}
