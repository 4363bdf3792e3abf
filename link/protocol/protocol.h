#pragma once
// The board's command lines and the columns of its status reply. Pure text, no I/O, and nothing
// here fails: every input, however short or malformed, has a defined reading.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace protocol {

inline constexpr QChar CR = u'\r';

// "??????????????" + CR: stands in for a reply that did not end in time. Never a status reply.
inline const QString NoReply = QStringLiteral("??????????????\r");

// The bytes on the wire for a command: the text before its final CR in code page 932, then one
// CR. A CR, LF or any other control character inside the text goes out as '?', so a command is
// always exactly one line, whatever a box held.
QByteArray encodeCommand(QStringView command);

// Upper-case hex of the value's low 8 bits, always two digits: 5 -> "05".
QString twoHex(int value);

QString statusRequest();                                    // "*R" CR
QString outputPortCommand(QStringView twoHexDigits);        // "*O " + digits + CR
QString timerConstantCommand(QChar letter, int value);      // "*A "/"*B " + two hex digits + CR
// "*C " + yymmdd + " " + hhmmss + CR, cut from yyyy-mm-dd and hh:mm:ss as they stand.
QString clockSetCommand(QStringView date, QStringView time);
// "*L " + two lines, each padded with blanks and cut to 16 characters.
QString lcdCommand(QStringView line1, QStringView line2);

inline constexpr int LcdLineLength = 16;

// The characters at columns first .. first+width-1 (counted from 1), as many as the text holds.
QStringView columns(QStringView reply, int first, int width);

// Blanks, tabs and line feeds: passed over inside the numbers the board and the user write.
bool isSkippedInNumber(QChar c);
// 0..15 for a hex digit in either case, -1 for anything else.
int hexDigitValue(char16_t c);

// Hex digits in either case from the field's start; blanks, tabs and line feeds skipped;
// stops at any other non-digit. No digits reads 0.
int readHexDigits(QStringView field);

int readByteField(QStringView reply, int firstColumn);   // 2 columns, 0..255
int readWordField(QStringView reply, int firstColumn);   // 4 columns, signed 16-bit

bool isStatusReply(QStringView reply);                   // begins ":R" exactly

// Status reply columns (first column of each field).
namespace col {
inline constexpr int OutputPort = 4;
inline constexpr int InputPort = 7;
inline constexpr int CaptureBHigh = 10;
inline constexpr int CaptureALow = 12;
inline constexpr int CaptureAHigh = 15;
inline constexpr int CaptureBLow = 17;
inline constexpr int Ad0 = 20;        // channel k starts at Ad0 + 5k
inline constexpr int AdStride = 5;
inline constexpr int Year = 40, Month = 42, Day = 44;
inline constexpr int Hour = 47, Minute = 49, Second = 51;
} // namespace col

// A status reply runs through the seconds field, then its CR.
inline constexpr int StatusReplyLength = col::Second + 2;
// Every other command is answered ":" + its letter + CR.
inline constexpr int AcknowledgeLength = 3;

// How long the reply to `command` is from a board that answers as it should, CR included.
int expectedReplyLength(QStringView command);

} // namespace protocol
