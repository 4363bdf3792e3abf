#include "link/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace codepage {

namespace {
constexpr const char *Name = "windows-31j";
}

QByteArray encode(QStringView text) {
  // The converter marks a character it cannot hold with FC FC; the line wants '?' instead,
  // so each character is converted on its own and replaced when the conversion fails.
  QByteArray bytes;
  bytes.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype length = (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
    const QStringView character = text.mid(i, length);
    i += length;
    if (character.front().unicode() < 0x80) {
      bytes.append(static_cast<char>(character.front().unicode()));
      continue;
    }
    QStringEncoder encoder(Name);
    const QByteArray converted = encoder.encode(character);
    bytes.append(encoder.hasError() || converted.isEmpty() ? QByteArray("?") : converted);
  }
  return bytes;
}

QString decode(QByteArrayView bytes) {
  QStringDecoder decoder(Name);
  return decoder.decode(bytes);
}

} // namespace codepage
