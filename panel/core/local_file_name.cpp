#include "panel/core/local_file_name.h"

namespace localname {

namespace {

constexpr char16_t EscapeBase = 0xDC00;  // + a byte from 80 to FF

// The escapes are lone: the same units also stand as the low half of a character beyond
// U+FFFF (U+508E3 is D902 DCE3), after its high half.
bool isEscape(const QString &name, qsizetype i) {
  const char16_t unit = name[i].unicode();
  return unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF && (i == 0 || !name[i - 1].isHighSurrogate());
}

// The length of the well-formed UTF-8 character at `at` (Unicode's table of well-formed byte
// sequences: no overlong forms, no surrogates, nothing past U+10FFFF), or 0 if there is none.
qsizetype characterLength(const QByteArray &bytes, qsizetype at) {
  const auto byte = [&](qsizetype i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u; };
  const unsigned lead = byte(at);
  if (lead < 0x80)
    return 1;
  qsizetype length = 0;
  unsigned low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0)
      low = 0xA0;
    else if (lead == 0xED)
      high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0)
      low = 0x90;
    else if (lead == 0xF4)
      high = 0x8F;
  } else {
    return 0;
  }
  if (byte(at + 1) < low || byte(at + 1) > high)
    return 0;
  for (qsizetype i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
      return 0;
  }
  return length;
}

} // namespace

QString fromBytes(const QByteArray &bytes) {
  QString name;
  name.reserve(bytes.size());
  qsizetype at = 0;
  while (at < bytes.size()) {
    const qsizetype length = characterLength(bytes, at);
    if (length == 0) {
      name += QChar(static_cast<char16_t>(EscapeBase + static_cast<unsigned char>(bytes[at])));
      ++at;
    } else {
      name += QString::fromUtf8(bytes.constData() + at, length);
      at += length;
    }
  }
  return name;
}

QByteArray toBytes(const QString &name) {
  QByteArray bytes;
  bytes.reserve(name.size());
  qsizetype runStart = 0;
  for (qsizetype i = 0; i <= name.size(); ++i) {
    if (i < name.size() && !isEscape(name, i))
      continue;
    bytes += QStringView(name).mid(runStart, i - runStart).toUtf8();
    if (i < name.size())
      bytes += static_cast<char>(name[i].unicode() - EscapeBase);
    runStart = i + 1;
  }
  return bytes;
}

QString shown(const QString &name) {
  QString text = name;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (isEscape(name, i))
      text[i] = QChar::ReplacementCharacter;
  }
  return text;
}

} // namespace localname
