/*
 * Cuts a status reply into fields by fixed column and works out frequency, duty and volts from the
 * raw counts. Decoding keeps only raw values and texts; the derived numbers are computed on
 * request, and the display functions format those same numbers, so plot and text share one
 * formula.
 */
#include "panel/core/status_decoder.h"

#include "link/protocol/protocol.h"
#include "panel/core/number_format.h"

namespace {

QString text(QStringView reply, int firstColumn) {
  return protocol::columns(reply, firstColumn, 2).toString();
}

} // namespace

std::optional<StatusReading> decodeStatus(QStringView reply) {
  namespace col = protocol::col;
  using protocol::readByteField;
  if (!protocol::isStatusReply(reply))
    return std::nullopt;

  StatusReading r;
  r.outputHex = text(reply, col::OutputPort);
  r.outputPort = static_cast<std::int16_t>(readByteField(reply, col::OutputPort));
  r.inputHex = text(reply, col::InputPort);
  r.inputPort = static_cast<std::int16_t>(readByteField(reply, col::InputPort));
  // The two counts cross the 4-digit groups of columns 10-13 and 15-18.
  r.captureA = readByteField(reply, col::CaptureAHigh) * 256 + readByteField(reply, col::CaptureALow);
  // A's high byte comes after its low byte in the reply, B's before it. High 1 and low 244 make
  // 500; the largest pair of bytes, 65535, needs more than 16 signed bits.
  r.captureB = readByteField(reply, col::CaptureBHigh) * 256 + readByteField(reply, col::CaptureBLow);
  for (int k = 0; k < static_cast<int>(r.ad.size()); ++k)
    r.ad[k] = static_cast<std::int16_t>(protocol::readWordField(reply, col::Ad0 + col::AdStride * k));
  // The characters are joined without a calendar check, so an impossible month would show as it
  // came.
  r.date = QStringLiteral("20") + text(reply, col::Year) + u'-' + text(reply, col::Month) + u'-' + text(reply, col::Day);
  r.time = text(reply, col::Hour) + u':' + text(reply, col::Minute) + u':' + text(reply, col::Second);
  return r;
}

// A count of 500 is 50 microseconds, which gives 20 kHz.
double frequencyKHz(std::int32_t captureA) {
  // The count is the period in tenths of a microsecond; the frequency is in kHz.
  return captureA != 0 ? 1000.0 / (captureA * 0.1) : 0.0;
}

// The cast comes before the division, since 125 / 500 in integers would be 0 instead of 25 per
// cent. The result is not clamped: B above A gives more than 100.
double dutyPercent(std::int32_t captureA, std::int32_t captureB) {
  return captureA != 0 ? static_cast<double>(captureB) / captureA * 100 : 0.0;
}

double volts(std::int16_t adValue) {
  // 10-bit converter, full scale 5 V over 1023 steps.
  return adValue / 1023.0 * 5;
}

QString frequencyText(std::int32_t captureA) { return numfmt::fixed(frequencyKHz(captureA), 3); }

QString dutyText(std::int32_t captureA, std::int32_t captureB) { return numfmt::fixed(dutyPercent(captureA, captureB), 2); }

QString voltsText(std::int16_t adValue) { return numfmt::fixed(volts(adValue), 3); }
