#include "link/protocol/codepage.h"

#include <algorithm>

#include <QStringDecoder>
#include <QStringEncoder>

namespace codepage {

namespace {

constexpr const char *Name = "windows-31j";
constexpr char16_t Invalid = u'\x1A';

// The converter's table moves three ASCII control codes about (1A, 1C, 7F); in code page 932
// every byte below 80 stands for itself, so those bytes never go through it.
bool isSingleByteAscii(unsigned char byte) { return byte < 0x80; }
bool isHalfWidthKatakana(unsigned char byte) { return byte >= 0xA1 && byte <= 0xDF; }
bool isLeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }
bool isTrailByte(unsigned char byte) { return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC); }

// One character's bytes through the converter; anything it cannot read is Invalid.
QString convertOne(QByteArrayView bytes) {
  QStringDecoder decoder(Name, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(bytes);
  if (decoder.hasError() || text.isEmpty() || text.contains(QChar::ReplacementCharacter))
    return QString(QChar(Invalid));
  return text;
}

constexpr char Unheld = '?';

// The widely used best-fit forms for code page 932: the yen sign and overline of JIS X 0201,
// and the JIS X 0208 dash, wave dash, double vertical line, minus, cent, pound and not signs,
// which the Windows table holds under other (mostly full-width) code points.
struct BestFit {
  char32_t character;
  QByteArrayView bytes;
};
constexpr BestFit BestFits[] = {
    {U'\u00A5', "\x5C"},     {U'\u203E', "\x7E"},     {U'\u2014', "\x81\x5C"},
    {U'\u301C', "\x81\x60"}, {U'\u2016', "\x81\x61"}, {U'\u2212', "\x81\x7C"},
    {U'\u00A2', "\x81\x91"}, {U'\u00A3', "\x81\x92"}, {U'\u00AC', "\x81\xCA"},
};

// The character's bytes from the converter, or nothing when it cannot hold it exactly: it marks
// such a character with FC FC, and maps a few private-use characters to codes that read back as
// something else.
QByteArray converted(QStringView character) {
  QStringEncoder encoder(Name);
  const QByteArray bytes = encoder.encode(character);
  if (encoder.hasError() || bytes.isEmpty() || decode(bytes) != character)
    return {};
  return bytes;
}

} // namespace

QByteArrayView bestFit(char32_t character) {
  for (const BestFit &fit : BestFits)
    if (fit.character == character)
      return fit.bytes;
  return {};
}

QByteArray encode(QStringView text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    const QStringView character = text.mid(i, pair ? 2 : 1);
    i += character.size();
    const char32_t code = pair ? QChar::surrogateToUcs4(character[0], character[1]) : character[0].unicode();
    if (isControl(code)) {
      bytes.append(Unheld);
    } else if (code < 0x80) {
      bytes.append(static_cast<char>(code));
    } else if (const QByteArrayView fit = bestFit(code); !fit.isEmpty()) {
      bytes.append(fit);
    } else {
      const QByteArray held = converted(character);
      bytes.append(held.isEmpty() ? QByteArray(1, Unheld) : held);
    }
  }
  return bytes;
}

QString decode(QByteArrayView bytes) {
  // Replies are mostly ASCII throughout: those bytes are taken in one go.
  const auto notAscii = std::find_if(bytes.begin(), bytes.end(),
                                     [](char byte) { return !isSingleByteAscii(static_cast<unsigned char>(byte)); });
  const qsizetype ascii = notAscii - bytes.begin();
  QString text = QString::fromLatin1(bytes.first(ascii));
  if (ascii == bytes.size())
    return text;
  text.reserve(bytes.size());
  for (qsizetype i = ascii; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (isSingleByteAscii(byte)) {
      text += QChar(byte);
    } else if (isHalfWidthKatakana(byte)) {
      text += QChar(0xFF61 + (byte - 0xA1));
    } else if (isLeadByte(byte)) {
      if (i + 1 < bytes.size() && isTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
        text += convertOne(bytes.sliced(i, 2));
        ++i;
      } else {
        text += QChar(Invalid);  // cut off, at the end or by a byte that starts afresh (a CR)
      }
    } else {
      text += convertOne(bytes.sliced(i, 1));
    }
  }
  return text;
}

} // namespace codepage
