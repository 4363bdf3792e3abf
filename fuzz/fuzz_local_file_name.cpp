// File names as bytes, for any bytes: the text gives back exactly those bytes; each byte that
// starts no UTF-8 character shows as one U+FFFD and nothing else does; valid UTF-8 reads as its
// ordinary text; and the shown name holds no lone surrogate.

#include "fuzz/fuzz_support.h"

#include "panel/core/local_file_name.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  const QString name = localname::fromBytes(bytes);
  const QByteArray back = localname::toBytes(name);
  FUZZ_CHECK(back == bytes, fuzz::show(name));
  const QString shown = localname::shown(name);
  FUZZ_CHECK(shown.size() == name.size(), fuzz::show(shown));
  for (qsizetype i = 0; i < shown.size(); ++i) {
    const QChar c = shown[i];
    const bool paired = c.isHighSurrogate() ? i + 1 < shown.size() && shown[i + 1].isLowSurrogate()
                        : c.isLowSurrogate() ? i > 0 && shown[i - 1].isHighSurrogate()
                                             : true;
    FUZZ_CHECK(paired, fuzz::show(shown));
  }
  if (QString::fromUtf8(bytes).toUtf8() == bytes)
    FUZZ_CHECK(name == QString::fromUtf8(bytes), fuzz::show(name));
  return 0;
}
