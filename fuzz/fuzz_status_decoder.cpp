// Status replies, well formed or not: decodeStatus must never fail or read past the reply, and
// every reading must be what the columns of the reply hold.
//
// Each input is tried several ways: as code page 932 bytes, as UTF-8 and as Latin-1, each on its
// own and behind a ":R", and once more as the numbers of a well-formed reply that is built from
// them (whole and cut short at a column taken from the input).

#include "fuzz/fuzz_support.h"

#include "panel/core/status_decoder.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

using fuzz::show;

// The characters at columns first .. first+width-1, counted from 1; as many as the reply holds.
QString columnText(QStringView reply, int first, int width) {
  QString out;
  for (int column = first; column < first + width; ++column) {
    if (column >= 1 && column <= reply.size())
      out += reply[column - 1];
  }
  return out;
}

// A numeric field read the way the board's replies are meant to be read: hex digits of either
// case from the field's first column, blanks, tabs and line feeds skipped, stopping at anything
// else; no digits is 0.
unsigned fieldValue(QStringView reply, int first, int width) {
  unsigned value = 0;
  for (QChar c : columnText(reply, first, width)) {
    const char16_t u = c.unicode();
    if (u == u' ' || u == u'\t' || u == u'\n')
      continue;
    int digit;
    if (u >= u'0' && u <= u'9')
      digit = u - u'0';
    else if (u >= u'a' && u <= u'f')
      digit = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
      digit = u - u'A' + 10;
    else
      break;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return value;
}

std::int16_t signedWord(unsigned value) {
  // Two's complement of the low 16 bits, worked out without relying on a narrowing cast.
  const unsigned low = value & 0xFFFFu;
  return static_cast<std::int16_t>(low >= 0x8000u ? static_cast<int>(low) - 0x10000 : static_cast<int>(low));
}

// A display text must be a fixed-decimal number within half a unit of its last place of the
// value (plus a little for the value's own rounding error in double precision).
void checkDisplay(const QString &text, int decimals, double value, const std::string &what, QStringView reply) {
  FUZZ_CHECK(fuzz::isFixedForm(text, decimals), what + " = " + show(text) + " for reply " + show(reply));
  bool ok = false;
  const double shown = text.toDouble(&ok);
  FUZZ_CHECK(ok, what + " = " + show(text) + " does not read back");
  const double allowed = 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + std::fabs(value) * 1e-14;
  FUZZ_CHECK(std::fabs(shown - value) <= allowed,
             what + " = " + show(text) + " but the value is " + std::to_string(value) + " (reply " + show(reply) + ")");
}

// Decodes the reply and compares every reading with what its columns hold.
void checkReply(QStringView replyText) {
  const fuzz::ExactText exact(replyText);
  const QStringView reply = exact.view();
  const std::optional<StatusReading> r = decodeStatus(reply);

  const bool statusReply = reply.size() >= 2 && reply[0] == u':' && reply[1] == u'R';
  FUZZ_CHECK(r.has_value() == statusReply, "decoded=" + std::to_string(r.has_value()) + " for " + show(reply));
  if (!r)
    return;

  const auto at = [&] { return " for reply " + show(reply); };
  FUZZ_CHECK(r->outputPort >= 0 && r->outputPort <= 255, "outputPort=" + std::to_string(r->outputPort) + at());
  FUZZ_CHECK(r->inputPort >= 0 && r->inputPort <= 255, "inputPort=" + std::to_string(r->inputPort) + at());
  FUZZ_CHECK(static_cast<unsigned>(r->outputPort) == fieldValue(reply, 4, 2), "outputPort=" + std::to_string(r->outputPort) + at());
  FUZZ_CHECK(static_cast<unsigned>(r->inputPort) == fieldValue(reply, 7, 2), "inputPort=" + std::to_string(r->inputPort) + at());

  FUZZ_CHECK(r->outputHex.size() <= 2 && r->outputHex == columnText(reply, 4, 2), "outputHex=" + show(r->outputHex) + at());
  FUZZ_CHECK(r->inputHex.size() <= 2 && r->inputHex == columnText(reply, 7, 2), "inputHex=" + show(r->inputHex) + at());

  const unsigned captureA = fieldValue(reply, 15, 2) * 256 + fieldValue(reply, 12, 2);
  const unsigned captureB = fieldValue(reply, 10, 2) * 256 + fieldValue(reply, 17, 2);
  FUZZ_CHECK(r->captureA >= 0 && r->captureA <= 65535, "captureA=" + std::to_string(r->captureA) + at());
  FUZZ_CHECK(r->captureB >= 0 && r->captureB <= 65535, "captureB=" + std::to_string(r->captureB) + at());
  FUZZ_CHECK(static_cast<unsigned>(r->captureA) == captureA,
             "captureA=" + std::to_string(r->captureA) + " expected " + std::to_string(captureA) + at());
  FUZZ_CHECK(static_cast<unsigned>(r->captureB) == captureB,
             "captureB=" + std::to_string(r->captureB) + " expected " + std::to_string(captureB) + at());

  for (int k = 0; k < 4; ++k) {
    const std::int16_t expected = signedWord(fieldValue(reply, 20 + 5 * k, 4));
    FUZZ_CHECK(r->ad[k] == expected, "ad[" + std::to_string(k) + "]=" + std::to_string(r->ad[k]) + " expected " +
                                          std::to_string(expected) + at());
  }

  const QString date = QStringLiteral("20") + columnText(reply, 40, 2) + u'-' + columnText(reply, 42, 2) + u'-' +
                       columnText(reply, 44, 2);
  const QString time = columnText(reply, 47, 2) + u':' + columnText(reply, 49, 2) + u':' + columnText(reply, 51, 2);
  FUZZ_CHECK(r->date.startsWith(u"20") && r->date == date, "date=" + show(r->date) + " expected " + show(date) + at());
  FUZZ_CHECK(r->time == time, "time=" + show(r->time) + " expected " + show(time) + at());

  // The display texts. The count is a period in tenths of a microsecond, shown as kHz.
  const double kHz = r->captureA != 0 ? 1000.0 / (r->captureA * 0.1) : 0.0;
  checkDisplay(frequencyText(r->captureA), 3, kHz, "frequencyText(" + std::to_string(r->captureA) + ")", reply);
  const double duty = r->captureA != 0 ? static_cast<double>(r->captureB) / r->captureA * 100 : 0.0;
  checkDisplay(dutyText(r->captureA, r->captureB), 2, duty,
               "dutyText(" + std::to_string(r->captureA) + ", " + std::to_string(r->captureB) + ")", reply);
  for (int k = 0; k < 4; ++k)
    checkDisplay(voltsText(r->ad[k]), 3, r->ad[k] / 1023.0 * 5, "voltsText(" + std::to_string(r->ad[k]) + ")", reply);
}

QString hex(unsigned value, int digits, bool lowerCase) {
  QString text = QString::number(value, 16).rightJustified(digits, u'0');
  return lowerCase ? text.toLower() : text.toUpper();
}

// A reply laid out the way the board sends it, with the numbers taken from the input; the
// separators between the groups are arbitrary characters, hex digits included, which a field
// reader must not run into.
void checkBuiltReply(fuzz::Input in) {
  const unsigned output = in.byte();
  const unsigned input = in.byte();
  const unsigned captureA = in.word();
  const unsigned captureB = in.word();
  unsigned ad[4];
  for (unsigned &value : ad)
    value = in.word();
  QString clock[6];
  for (QString &pair : clock) {
    const std::uint8_t b = in.byte();
    pair = QString::number(b / 10 % 10) + QString::number(b % 10);
  }
  const std::uint8_t caseBits = in.byte();
  const std::uint8_t separatorByte = in.byte();
  const QChar separator(separatorByte < 0x20 ? u' ' : static_cast<char16_t>(separatorByte));
  const bool lower = caseBits & 1;

  const QString outputHex = hex(output, 2, lower);
  const QString inputHex = hex(input, 2, caseBits & 2);
  QString reply = QStringLiteral(":R") + separator + outputHex + separator + inputHex + separator +
                  hex(captureB >> 8, 2, caseBits & 4) + hex(captureA & 0xFF, 2, caseBits & 4) + separator +
                  hex(captureA >> 8, 2, caseBits & 8) + hex(captureB & 0xFF, 2, caseBits & 8);
  for (int k = 0; k < 4; ++k)
    reply += separator + hex(ad[k], 4, caseBits & (16 << (k % 4)));
  reply += separator + clock[0] + clock[1] + clock[2] + separator + clock[3] + clock[4] + clock[5] + u'\r';
  FUZZ_CHECK(reply.size() == 53, "built reply " + show(reply));

  const std::optional<StatusReading> r = decodeStatus(reply);
  const auto at = [&] { return " for reply " + show(reply); };
  FUZZ_CHECK(r.has_value(), "not decoded" + at());
  FUZZ_CHECK(static_cast<unsigned>(r->outputPort) == output, "outputPort=" + std::to_string(r->outputPort) + at());
  FUZZ_CHECK(static_cast<unsigned>(r->inputPort) == input, "inputPort=" + std::to_string(r->inputPort) + at());
  FUZZ_CHECK(r->outputHex == outputHex, "outputHex=" + show(r->outputHex) + at());
  FUZZ_CHECK(r->inputHex == inputHex, "inputHex=" + show(r->inputHex) + at());
  FUZZ_CHECK(static_cast<unsigned>(r->captureA) == captureA, "captureA=" + std::to_string(r->captureA) + at());
  FUZZ_CHECK(static_cast<unsigned>(r->captureB) == captureB, "captureB=" + std::to_string(r->captureB) + at());
  for (int k = 0; k < 4; ++k)
    FUZZ_CHECK(r->ad[k] == signedWord(ad[k]), "ad[" + std::to_string(k) + "]=" + std::to_string(r->ad[k]) + at());
  const QString date = QStringLiteral("20") + clock[0] + u'-' + clock[1] + u'-' + clock[2];
  const QString time = clock[3] + u':' + clock[4] + u':' + clock[5];
  FUZZ_CHECK(r->date == date, "date=" + show(r->date) + at());
  FUZZ_CHECK(r->time == time, "time=" + show(r->time) + at());

  checkReply(reply);
  // Cut short anywhere: whatever columns are left must still read as they stand.
  checkReply(QStringView(reply).left(in.byte() % 54));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  for (const QString &text : fuzz::textsOf(data, size)) {
    checkReply(text);
    checkReply(QStringLiteral(":R") + text);
  }
  checkBuiltReply(fuzz::Input(data, size));
  return 0;
}
