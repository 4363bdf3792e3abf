#pragma once
// The serial line's fixed settings: 19200 baud, 8 data bits, no parity, 1 stop bit, no flow
// control, and the sizes of the control's buffers.

namespace line {

inline constexpr int BaudRate = 19200;
inline constexpr int DataBits = 8;
inline constexpr int StopBits = 1;
// Bits on the wire for each byte: a start bit, the data bits and the stop bit.
inline constexpr int BitsPerByte = 1 + DataBits + StopBits;
// The control's buffers: a reply keeps at most ReceiveBufferSize bytes.
inline constexpr int ReceiveBufferSize = 1024;
// Qt's port grows its write buffer as needed; no command comes near this size.
inline constexpr int TransmitBufferSize = 512;

} // namespace line
