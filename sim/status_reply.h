#pragma once
// The board's answer to "*R": 52 characters and a CR.
//
//   col  1-2   ":R"
//        4-5   output port          7-8   input port
//       10-11  capture B high      12-13  capture A low
//       15-16  capture A high      17-18  capture B low
//       20-23, 25-28, 30-33, 35-38  A/D channels 0-3
//       40-45  yymmdd              47-52  hhmmss          53  CR
// Every other column up to 52 is a blank.

#include <array>
#include <cstdint>
#include <string>

namespace sim {

struct ClockReading {
  int year = 2000;  // full year; the reply carries it within the century
  int month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

struct StatusFields {
  std::uint8_t outputPort = 0;
  std::uint8_t inputPort = 0;
  std::uint16_t captureA = 0;
  std::uint16_t captureB = 0;
  std::array<std::uint16_t, 4> ad{};
  ClockReading clock;
};

enum class HexCase { Upper, Lower };

inline constexpr std::size_t StatusReplyLength = 53;

std::string formatStatusReply(const StatusFields &fields, HexCase hexCase);

} // namespace sim
