#pragma once
// Decodes a ":R" status reply into the readings the panel shows. Pure, no widgets.

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>

struct StatusReading {
  QString outputHex;          // columns 4-5 as received
  std::int16_t outputPort = 0;
  QString inputHex;           // columns 7-8 as received
  std::int16_t inputPort = 0;
  std::int32_t captureA = 0;  // high(15-16) * 256 + low(12-13)
  std::int32_t captureB = 0;  // high(10-11) * 256 + low(17-18)
  std::array<std::int16_t, 4> ad{};
  QString date;               // "20" + yy + "-" + mm + "-" + dd
  QString time;               // hh + ":" + mm + ":" + ss

  bool operator==(const StatusReading &) const = default;
};

// Empty unless the reply begins ":R". Never fails on short or malformed fields.
std::optional<StatusReading> decodeStatus(QStringView reply);

// The values worked out from the readings.
double frequencyKHz(std::int32_t captureA);                           // 0 when A is 0 (no signal)
double dutyPercent(std::int32_t captureA, std::int32_t captureB);     // 0 when A is 0
double volts(std::int16_t adValue);                                   // ad / 1023 * 5

// The display texts of those values.
QString frequencyText(std::int32_t captureA);                         // kHz, "0.000" when A is 0
QString dutyText(std::int32_t captureA, std::int32_t captureB);        // per cent, "0.00" when A is 0
QString voltsText(std::int16_t adValue);                               // ad / 1023 * 5, 3 decimals
