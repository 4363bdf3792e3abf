#pragma once
// Small helpers shared by the fuzz targets: a failing property prints what it saw and aborts,
// so that libFuzzer keeps the input as a crash artifact.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include "link/protocol/codepage.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace fuzz {

// The text with everything outside printable ASCII written as \uXXXX, for failure messages.
inline std::string show(QStringView text) {
  std::string out = "\"";
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u >= 0x20 && u < 0x7F && u != u'\\' && u != u'"') {
      out.push_back(static_cast<char>(u));
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(u));
      out += buffer;
    }
  }
  return out + "\"";
}

// A double written with every digit it holds, for messages.
inline std::string number(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

inline std::string showBytes(const char *data, std::size_t size) {
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    char buffer[4];
    std::snprintf(buffer, sizeof buffer, "%02X", static_cast<unsigned char>(data[i]));
    if (i)
      out.push_back(' ');
    out += buffer;
  }
  return out;
}

[[noreturn]] inline void fail(const char *file, int line, const char *condition, const std::string &detail) {
  std::fprintf(stderr, "\n*** property failed at %s:%d: %s\n    %s\n", file, line, condition, detail.c_str());
  std::fflush(stderr);
  std::abort();
}

// A copy of the text in a heap block of exactly its size: reading one character past the end
// of the view is a heap overflow that AddressSanitizer reports (a QString keeps spare room
// and a terminating zero behind its characters, which would hide such a read).
class ExactText {
public:
  explicit ExactText(QStringView text) : size_(text.size()), data_(new char16_t[size_ ? size_ : 1]) {
    if (size_)
      std::memcpy(data_.get(), text.utf16(), static_cast<std::size_t>(size_) * sizeof(char16_t));
  }
  QStringView view() const { return size_ ? QStringView(data_.get(), size_) : QStringView(); }

private:
  qsizetype size_;
  std::unique_ptr<char16_t[]> data_;
};

// Reads the fuzzer's bytes front to back; zeros once they run out.
class Input {
public:
  Input(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint16_t word() {
    const std::uint16_t high = byte();
    return static_cast<std::uint16_t>(high << 8 | byte());
  }
  bool empty() const { return pos_ >= size_; }
  std::size_t remaining() const { return size_ - pos_; }

private:
  const std::uint8_t *data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// True for "[-]d+" with exactly `decimals` digits behind a '.', and no '.' at all for 0 decimals:
// the shape of every fixed-decimal display text. No grouping, no blanks, no leading '+'.
inline bool isFixedForm(QStringView text, int decimals) {
  qsizetype i = 0;
  if (i < text.size() && text[i] == u'-')
    ++i;
  const qsizetype integerStart = i;
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
    ++i;
  const qsizetype integerDigits = i - integerStart;
  if (integerDigits < 1)
    return false;
  // One integer digit at least, but no padding zeros in front of the first significant one.
  if (integerDigits > 1 && text[integerStart] == u'0')
    return false;
  if (decimals == 0)
    return i == text.size();
  if (i >= text.size() || text[i] != u'.')
    return false;
  ++i;
  const qsizetype fractionStart = i;
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
    ++i;
  return i == text.size() && i - fractionStart == decimals;
}

// The input's bytes read the ways a reply may come to be text: as code page 932 (the board's),
// as UTF-8 and as Latin-1.
inline std::array<QString, 3> textsOf(const std::uint8_t *data, std::size_t size) {
  const auto *chars = reinterpret_cast<const char *>(data);
  const auto length = static_cast<qsizetype>(size);
  return {codepage::decode(QByteArrayView(chars, length)), QString::fromUtf8(chars, length),
          QString::fromLatin1(chars, length)};
}

} // namespace fuzz

#define FUZZ_CHECK(condition, detail)                                                              \
  do {                                                                                             \
    if (!(condition))                                                                              \
      ::fuzz::fail(__FILE__, __LINE__, #condition, (detail));                                      \
  } while (false)
