#pragma once
// Every number the simulated board runs on, in one place.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace sim {

using namespace std::chrono_literals;

// The serial line: 8 data bits, no parity, 1 stop bit, plus the start bit.
inline constexpr int DefaultBaud = 19200;
inline constexpr int BitsPerByte = 10;

// Fault option defaults.
inline constexpr std::chrono::milliseconds DefaultPieceGap = 5ms;
inline constexpr int DefaultComPort = 1;
inline constexpr int MaxComPort = 255;

// The 8-bit timer behind the PWM output. It counts 0.5 us ticks (16 MHz clock divided by 8);
// compare match A clears the counter, compare match B ends the high part of the period.
inline constexpr std::uint8_t DefaultTcorA = 127;
inline constexpr std::uint8_t DefaultTcorB = 255;
inline constexpr int TenthsOfMicrosecondPerTick = 5;

// The input port steps through its pattern this often.
inline constexpr std::chrono::milliseconds InputStep = 250ms;

// The A/D channels: a 10-bit converter whose readings wander by a few counts per step.
inline constexpr std::chrono::milliseconds AdStep = 200ms;
inline constexpr int AdMax = 1023;
inline constexpr int AdMaxDelta = 2;
inline constexpr std::uint32_t DefaultSeed = 1;

// The LCD: two lines of 16 one-byte character cells.
inline constexpr std::size_t LcdLineLength = 16;
inline constexpr std::size_t LcdLines = 2;

// Output towards the panel. A reply that the pty will not take for this long is dropped,
// as a real line drops bytes nobody is listening for.
inline constexpr std::chrono::milliseconds WriteStallLimit = 1000ms;
// Before hanging up, give the panel this long to read what was written last.
inline constexpr std::chrono::milliseconds HangupDrainLimit = 200ms;
inline constexpr std::chrono::milliseconds HangupDrainPoll = 2ms;
// Back-off when the pty reports a hang-up or an error with nothing to read.
inline constexpr std::chrono::milliseconds ErrorBackoff = 100ms;

inline constexpr std::size_t ReadChunk = 4096;
inline constexpr std::size_t FloodChunk = 256;

} // namespace sim
