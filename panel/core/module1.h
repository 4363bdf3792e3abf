#pragma once
// The state the whole panel shares for the length of the run. Touched on the window's thread only.

#include <QString>
#include <array>
#include <cstdint>

struct Module1 {
  bool Running = false;        // the polling loop goes on while true
  bool ClockEdited = false;    // a clock box changed since the last refresh: leave them alone
  QString PendingCommand;      // the one command waiting to be sent, CR included; empty for none
  QString LastReply;           // reply of the loop's latest transaction
  std::int16_t OutputPort = 0;
  std::int16_t InputPort = 0;
  std::array<std::int16_t, 4> AdValue{};
  std::int32_t CaptureA = 0;
  std::int32_t CaptureB = 0;
};
