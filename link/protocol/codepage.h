#pragma once
// Text crosses the serial line in code page 932 (windows-31j), whatever the system locale says.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace codepage {

// One '?' goes out for each character that code page 932 cannot hold, and for each control
// character (below 20 hex, and 7F): a CR or LF inside a text must never end or split a line on
// the wire. Characters that keyboards and input methods give for the JIS forms the code page
// holds under other code points go out as those forms (see bestFit); so they read back as the
// code page's own characters, not as themselves.
QByteArray encode(QStringView text);

// The code page 932 form sent for a character the code page holds under another code point
// (the yen sign as 5C, the wave dash as 81 60, ...); empty for every other character.
QByteArrayView bestFit(char32_t character);

// True for the characters that never go out as themselves: below 20 hex, and 7F.
constexpr bool isControl(char32_t character) { return character < 0x20 || character == 0x7F; }

// Decodes bytes collected as a whole. Invalid bytes become U+001A.
QString decode(QByteArrayView bytes);

} // namespace codepage
