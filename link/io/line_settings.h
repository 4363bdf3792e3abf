#pragma once
// The serial line's fixed settings: 19200 baud, 8 data bits, no parity, 1 stop bit, no flow
// control, and the size of the control's receive buffer.

namespace line {

inline constexpr int BaudRate = 19200;
inline constexpr int DataBits = 8;
inline constexpr int StopBits = 1;
// Bits on the wire for each byte: a start bit, the data bits and the stop bit.
inline constexpr int BitsPerByte = 1 + DataBits + StopBits;
// The control's receive buffer: what the port holds between two reads; a reply is collected
// across reads up to its CR, however long it is. (Qt's port grows its write buffer as needed.)
inline constexpr int ReceiveBufferSize = 1024;
// A reply keeps at most this many bytes before its CR: a board that streams without one cannot
// grow the panel's memory. The rest of such a line is dropped, but its CR still ends it.
inline constexpr int LongestReply = 64 * 1024;

} // namespace line
