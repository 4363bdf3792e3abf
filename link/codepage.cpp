#include "link/codepage.h"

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

} // namespace

QByteArray encode(QStringView text) {
  // The converter marks a character it cannot hold with FC FC (and maps a few private-use
  // characters to codes that read back as something else); the line wants one '?' for each.
  QByteArray bytes;
  bytes.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype length =
        (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
    const QStringView character = text.mid(i, length);
    i += length;
    if (character.front().unicode() < 0x80) {
      bytes.append(static_cast<char>(character.front().unicode()));
      continue;
    }
    QStringEncoder encoder(Name);
    const QByteArray converted = encoder.encode(character);
    const bool heldExactly = !encoder.hasError() && !converted.isEmpty() && decode(converted) == character;
    bytes.append(heldExactly ? converted : QByteArray("?"));
  }
  return bytes;
}

QString decode(QByteArrayView bytes) {
  QString text;
  text.reserve(bytes.size());
  for (qsizetype i = 0; i < bytes.size(); ++i) {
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
