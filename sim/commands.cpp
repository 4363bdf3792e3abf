/*
 * Parses one command line, applies it to the board and builds the reply. "*R" is matched whole;
 * the other commands are told apart by their letter and go to a register, the clock or the LCD. A
 * line of the wrong form, or a register value that is not two hex digits, gets the error reply and
 * leaves the board unchanged.
 */
#include "sim/commands.h"

#include <optional>

namespace sim {

namespace {

std::optional<int> hexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return std::nullopt;
}

// The two hex digits of "*X hh", or nothing when the argument is not exactly that.
std::optional<std::uint8_t> byteArgument(std::string_view argument) {
  if (argument.size() != 2)
    return std::nullopt;
  auto high = hexDigit(argument[0]);
  auto low = hexDigit(argument[1]);
  if (!high || !low)
    return std::nullopt;
  // "7F" gives 7 << 4 | 15 = 127.
  return static_cast<std::uint8_t>(*high << 4 | *low);
}

// ":" + the command letter + CR.
std::string acknowledge(char letter) { return std::string{':', letter, '\r'}; }

std::string statusReply(BoardState &board, const ReplyStyle &style, BoardState::TimePoint now) {
  std::string reply = formatStatusReply(board.status(now), style.hexCase);
  // Index 1 is the letter after the colon; the rest of the reply stays as it was.
  if (style.nonStatus)
    reply[1] = 'r';
  return reply;
}

Outcome byteCommand(char letter, std::string_view argument, BoardState &board) {
  auto value = byteArgument(argument);
  if (!value)
    return {std::string(ErrorReply)};
  // executeCommand passes only these three letters, so no other case arises.
  switch (letter) {
  case 'O': board.setOutputPort(*value); break;
  case 'A': board.setTcorA(*value); break;
  case 'B': board.setTcorB(*value); break;
  }
  return {acknowledge(letter)};
}

} // namespace

Outcome executeCommand(BoardState &board, std::string_view line, const ReplyStyle &style,
                       BoardState::TimePoint now) {
  if (line == "*R")
    return {statusReply(board, style, now)};
  // Every other command is "*X " and its argument.
  if (line.size() < 3 || line[0] != '*' || line[2] != ' ')
    return {std::string(ErrorReply)};
  const char letter = line[1];
  // May be empty: "*L " is accepted and blanks the display.
  const std::string_view argument = line.substr(3);
  switch (letter) {
  case 'O':
  case 'A':
  case 'B':
    return byteCommand(letter, argument, board);
  case 'C':
    board.clock().set(argument, now);  // a setting that makes no sense is ignored
    return {acknowledge('C')};
  case 'L':
    return {acknowledge('L'), board.lcd().write(argument)};
  default:
    return {std::string(ErrorReply)};
  }
}

} // namespace sim
