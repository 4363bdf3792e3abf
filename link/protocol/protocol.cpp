/*
 * Builds the board's command lines as text and cuts numbers out of fixed columns in its replies.
 * Each builder ends in command(), which adds the star and the closing CR; encodeCommand() turns
 * such a line into wire bytes as a separate last step. On the way back columns() cuts a field,
 * readHexDigits() reads it, and the byte and word readers choose width and sign.
 */
#include "link/protocol/protocol.h"

#include "link/protocol/codepage.h"

#include <algorithm>
#include <cstdint>

namespace protocol {

namespace {

QString command(const QString &letterAndArgument) { return QLatin1Char('*') + letterAndArgument + CR; }

// Characters first .. first+count-1 of `text`, counted from 1; empty beyond its end.
QString piece(QStringView text, int first, int count) { return columns(text, first, count).toString(); }

// Padded with blanks and cut to 16 characters; a character outside the BMP counts as one.
QString fitLcdLine(QStringView line) {
  QString fitted;
  // Counts characters, while i counts UTF-16 units: a surrogate pair moves i by 2 but this by 1.
  // The loop stops at 16, so the padding length below is never negative.
  int characters = 0;
  for (qsizetype i = 0; i < line.size() && characters < LcdLineLength; ++characters) {
    const qsizetype length = line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate() ? 2 : 1;
    fitted += line.mid(i, length);
    i += length;
  }
  return fitted + QString(LcdLineLength - characters, QLatin1Char(' '));
}

} // namespace

QByteArray encodeCommand(QStringView command) {
  // The final CR comes off first because codepage::encode would turn it into '?'; it is put back
  // as a raw byte, also when the command had none.
  const QStringView text = command.endsWith(CR) ? command.chopped(1) : command;
  return codepage::encode(text).append(CR.toLatin1());
}

bool isSkippedInNumber(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

int hexDigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9')
    return c - u'0';
  if (c >= u'a' && c <= u'f')
    return c - u'a' + 10;
  if (c >= u'A' && c <= u'F')
    return c - u'A' + 10;
  return -1;
}

QString twoHex(int value) {
  return QString::number(value & 0xFF, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

QString statusRequest() {
  static const QString request = command(QStringLiteral("R"));  // sent every cycle: built once
  return request;
}

int expectedReplyLength(QStringView command) {
  return command == statusRequest() ? StatusReplyLength : AcknowledgeLength;
}

QString outputPortCommand(QStringView twoHexDigits) {
  return command(QStringLiteral("O ") + twoHexDigits.toString());
}

QString timerConstantCommand(QChar letter, int value) {
  return command(letter + QStringLiteral(" ") + twoHex(value));
}

QString clockSetCommand(QStringView date, QStringView time) {
  // 2024-05-17 gives 24, 05 and 17, so 240517. Separators are skipped by position, not checked; a
  // short text only yields fewer digits.
  const QString yymmdd = piece(date, 3, 2) + piece(date, 6, 2) + piece(date, 9, 2);
  const QString hhmmss = piece(time, 1, 2) + piece(time, 4, 2) + piece(time, 7, 2);
  return command(QStringLiteral("C ") + yymmdd + QLatin1Char(' ') + hhmmss);
}

QString lcdCommand(QStringView line1, QStringView line2) {
  return command(QStringLiteral("L ") + fitLcdLine(line1) + fitLcdLine(line2));
}

QStringView columns(QStringView reply, int first, int width) {
  const qsizetype start = first - 1;
  if (start < 0 || width <= 0 || start >= reply.size())
    return {};
  return reply.mid(start, std::min<qsizetype>(width, reply.size() - start));
}

int readHexDigits(QStringView field) {
  // Fields hold at most four digits; wider texts keep their low 16 bits rather than overflow.
  std::uint32_t value = 0;
  for (QChar c : field) {
    if (isSkippedInNumber(c))
      continue;
    const int digit = hexDigitValue(c.unicode());
    if (digit < 0)
      break;
    // The mask drops the oldest digit of a longer text: 12345 ends as 2345 hex.
    value = ((value << 4) | static_cast<std::uint32_t>(digit)) & 0xFFFFu;
  }
  return static_cast<int>(value);
}

int readByteField(QStringView reply, int firstColumn) {
  return readHexDigits(columns(reply, firstColumn, 2));
}

int readWordField(QStringView reply, int firstColumn) {
  // The 16 bits are taken as two's complement: FFFE reads 65534, then -2. A field cut short to FF
  // stays 255, as only bit 15 carries the sign.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(readHexDigits(columns(reply, firstColumn, 4))));
}

bool isStatusReply(QStringView reply) { return reply.startsWith(u":R"); }

} // namespace protocol
