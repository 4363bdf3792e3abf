#pragma once
// Text crosses the serial line in code page 932 (windows-31j), whatever the system locale says.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace codepage {

// Each character that code page 932 cannot hold goes out as one '?'.
QByteArray encode(QStringView text);

// Decodes bytes collected as a whole. Invalid bytes become U+001A.
QString decode(QByteArrayView bytes);

} // namespace codepage
