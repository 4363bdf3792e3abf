/*
 * Waits on the pty master in a single-threaded loop and turns what arrives into replies. run()
 * polls, onReadable() reads a chunk and splits it into lines, and onLine() executes a line and
 * passes its reply to transmit(), which sleeps until each piece is due and writes it. The Next
 * value travels back up the same path to end the loop. Once flooding_ is set it stays set: lines
 * are then only logged, and output comes from floodSome() whenever the pty has room.
 */
#include "sim/session.h"

#include "sim/console.h"
#include "sim/constants.h"
#include "sim/stop_signal.h"

#include "i18n/system_error.h"

#include <QCoreApplication>

#include <cerrno>
#include <unistd.h>

namespace sim {

namespace {

struct SessionText {
  Q_DECLARE_TR_FUNCTIONS(Session)
};

// What --flood sends: printable, and never a CR.
constexpr std::string_view FloodPattern = "FLOOD 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ ";

// Rounds up, so 0.3 ms left waits 1 ms instead of polling with 0 again and again. A deadline
// already past gives 0, since a negative timeout would wait forever.
int millisecondsUntil(TimePoint deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// --pieces says how a reply is cut; otherwise --fast sends it in one write, and at line speed
// the delivery option decides.
PieceRules pieceRulesFor(const Options &options) {
  // Starts from a single piece. A given piece count wins even when line time is off; the gap
  // applies there, while byte-wise delivery sets it to zero.
  PieceRules rules{1, options.pieceGap, options.trailing};
  if (options.pieces)
    rules.count = *options.pieces;
  else if (options.lineTime && options.delivery == Delivery::Bytes)
    rules = {PieceRules::EachByte, std::chrono::milliseconds::zero(), options.trailing};
  return rules;
}

} // namespace

Session::Session(const Options &options, Pty &pty)
    : options_(options), pty_(pty), board_(Clock::now(), options.fixedInput, options.seed, options.inputMotion),
      lineTime_(byteTime(options.lineTime, options.baud)),
      style_{options.lowercase ? HexCase::Lower : HexCase::Upper, options.nonStatus},
      pieceRules_(pieceRulesFor(options)) {}

int Session::run() {
  while (!stop::requested()) {
    // POLLOUT is asked for only while flooding: the master is writable most of the time, so an
    // idle board would otherwise wake at once on each pass.
    pollfd fd{pty_.master(), static_cast<short>(POLLIN | (flooding_ ? POLLOUT : 0)), 0};
    if (stop::poll(&fd, 1, -1) < 0) {
      if (errno == EINTR)
        continue;
      const QString reason = i18n::systemError(errno);
      console::warning(SessionText::tr("cannot wait for the panel: %1").arg(reason).toStdString());
      return 1;
    }
    Next next = Next::Continue;
    if (fd.revents & POLLIN)
      next = onReadable();
    else if (fd.revents & (POLLHUP | POLLERR))
      stop::sleepUntil(Clock::now() + ErrorBackoff);  // nothing to read: do not spin on it
    if (next == Next::HangUp) {
      hangUp();
      return 0;
    }
    if (next == Next::Stop)
      break;
    // When onReadable() has just switched flooding on, this poll had not asked for POLLOUT, so the
    // first flood chunk goes out on the next pass.
    if (flooding_ && (fd.revents & POLLOUT))
      floodSome();
  }
  return 0;
}

Session::Next Session::onReadable() {
  char buffer[ReadChunk];
  ssize_t count = ::read(pty_.master(), buffer, sizeof buffer);
  if (count <= 0) {
    if (count < 0 && (errno == EAGAIN || errno == EINTR))
      return Next::Continue;
    stop::sleepUntil(Clock::now() + ErrorBackoff);  // EIO while no one holds the line open
    return Next::Continue;
  }
  // One read may hold several commands. The chunk's start, together with each line's end offset,
  // gives every command its own arrival time.
  const TimePoint chunkStart = lineTime_.received(Clock::now(), static_cast<std::size_t>(count));
  for (const ReceivedLine &line : assembler_.feed(std::string_view(buffer, static_cast<std::size_t>(count)))) {
    // Leaving here drops the remaining lines of the chunk unanswered.
    if (Next next = onLine(line, chunkStart); next != Next::Continue)
      return next;
  }
  return Next::Continue;
}

// With hangupAfter 2, the second reply still goes out, handled_ becomes 2 and the line drops. With
// 0, the first command already finds it due and gets no reply.
bool Session::hangupDue() const { return options_.hangupAfter && handled_ >= *options_.hangupAfter; }

Session::Next Session::onLine(const ReceivedLine &line, TimePoint chunkStart) {
  console::received(line.text);
  if (flooding_)
    return Next::Continue;
  if (hangupDue())
    return Next::HangUp;
  if (options_.flood) {
    flooding_ = true;
    return Next::Continue;
  }
  // The command runs even when the board is silent, so its state and display still change; only
  // the reply is held back.
  Outcome outcome = executeCommand(board_, line.text, style_, Clock::now());
  if (outcome.lcdChanged) {
    for (std::size_t k = 0; k < LcdLines; ++k)
      console::lcdLine(board_.lcd().lineText(k));
  }
  if (!options_.silent && !transmit(outcome.reply, lineTime_.arrivalOf(chunkStart, line.endOffset)))
    return Next::Stop;
  ++handled_;
  return hangupDue() ? Next::HangUp : Next::Continue;
}

bool Session::transmit(const std::string &reply, TimePoint commandEnd) {
  const TimePoint start = lineTime_.replyStart(commandEnd);
  const std::vector<Piece> pieces = planPieces(reply, start, lineTime_.perByte(), pieceRules_);
  for (const Piece &piece : pieces) {
    if (!stop::sleepUntil(piece.release))
      return false;
    writeAll(piece.bytes);
  }
  // The next reply is timed from the planned release of the last piece, not from when write()
  // returned.
  lineTime_.transmitted(pieces.back().release);
  return true;
}

void Session::writeAll(std::string_view bytes) {
  // Set once for the whole piece: partial writes do not extend it, and it is checked only when a
  // write makes no progress.
  const TimePoint giveUp = Clock::now() + WriteStallLimit;
  while (!bytes.empty()) {
    ssize_t written = ::write(pty_.master(), bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno != EAGAIN && errno != EINTR)
      break;
    pollfd fd{pty_.master(), POLLOUT, 0};
    // Only 0, a timeout, ends the loop here. An interrupted poll returns -1 and leads to another
    // write, unless a stop was requested.
    if (stop::requested() || Clock::now() >= giveUp || stop::poll(&fd, 1, millisecondsUntil(giveUp)) == 0)
      break;
  }
  if (!bytes.empty())
    console::warning(SessionText::tr("the panel is not reading: %n bytes dropped", nullptr, static_cast<int>(bytes.size()))
                         .toStdString());
}

void Session::floodSome() {
  std::string chunk;
  chunk.reserve(FloodChunk);
  for (std::size_t i = 0; i < FloodChunk; ++i)
    chunk += FloodPattern[(floodPhase_ + i) % FloodPattern.size()];
  // The phase moves on by what was really written, so the pattern continues without a break. From
  // phase 40 of 44, 10 bytes written give 50 % 44 = 6, and the next chunk starts at "0".
  ssize_t written = ::write(pty_.master(), chunk.data(), chunk.size());
  if (written > 0)
    floodPhase_ = (floodPhase_ + static_cast<std::size_t>(written)) % FloodPattern.size();
  // EAGAIN: the pty is full; poll() says when it takes more.
}

void Session::hangUp() {
  // Let the panel collect the last reply first; closing throws away what it has not read.
  const TimePoint giveUp = Clock::now() + HangupDrainLimit;
  // Bounded by the drain limit, as a panel that never reads would hold the board here. A stop
  // signal also ends the wait, and the line is closed in either case.
  while (pty_.panelHasUnread() && Clock::now() < giveUp) {
    if (!stop::sleepUntil(Clock::now() + HangupDrainPoll))
      break;
  }
  pty_.hangUp();
}

} // namespace sim
