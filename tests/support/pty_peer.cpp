/*
 * Opens a pty pair and plays the device behind it, driven by the Qt event loop. Bytes arriving at
 * the master are cut into commands at each CR, recorded and handed to the responder, whose pieces
 * go back through inject() on timers. Output that does not fit waits in unsent_ until a write
 * notifier reports room. Commands and replies therefore move only while events are being handled.
 */
#include "tests/support/pty_peer.h"

#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

PtyPeer::PtyPeer() {
  // Close-on-exec: a program a test starts must not hold the pty open unbeknown.
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // On failure hangUp() sets master_ to -1, which is what isValid() reports.
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    hangUp();
    return;
  }
  device_ = QString::fromLocal8Bit(::ptsname(master_));
  slaveKeeper_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  // Raw mode keeps the line discipline from echoing input or turning the CR that ends a command
  // into a newline.
  termios raw{};
  if (slaveKeeper_ >= 0 && ::tcgetattr(slaveKeeper_, &raw) == 0) {
    ::cfmakeraw(&raw);
    ::tcsetattr(slaveKeeper_, TCSANOW, &raw);
  }
  notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &PtyPeer::onReadable);
}

PtyPeer::~PtyPeer() { hangUp(); }

void PtyPeer::hangUp() {
  // The notifiers go before the descriptors they watch are closed.
  notifier_.reset();
  writer_.reset();
  unsent_.clear();
  if (slaveKeeper_ >= 0)
    ::close(slaveKeeper_);
  if (master_ >= 0)
    ::close(master_);
  slaveKeeper_ = master_ = -1;
}

bool PtyPeer::inject(const QByteArray &bytes) {
  if (master_ < 0)
    return false;
  unsent_.append(bytes);
  return writeUnsent();
}

// The pty takes some 10 KiB while its reader is not reading; the rest follows as it has room,
// in order, so a long reply reaches the reader whole.
bool PtyPeer::writeUnsent() {
  while (!unsent_.isEmpty()) {
    const ssize_t written = ::write(master_, unsent_.constData(), static_cast<size_t>(unsent_.size()));
    if (written < 0 && errno == EINTR)
      continue;
    // EAGAIN only means the pty is full: it falls through to the break below and the bytes stay
    // queued.
    if (written < 0 && errno != EAGAIN) {
      qWarning("PtyPeer: write failed with %d bytes unsent", static_cast<int>(unsent_.size()));
      unsent_.clear();
      return false;
    }
    if (written <= 0)
      break;
    unsent_.remove(0, written);
  }
  if (!unsent_.isEmpty() && !writer_) {
    writer_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Write);
    connect(writer_.get(), &QSocketNotifier::activated, this, [this] { writeUnsent(); });
  }
  // A pty with room is always writable, so an enabled notifier with nothing to send would fire
  // without end.
  if (writer_)
    writer_->setEnabled(!unsent_.isEmpty());
  return true;
}

void PtyPeer::onReadable() {
  char buffer[512];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n <= 0)
    return;
  partial_.append(buffer, n);
  qsizetype end;
  // One read may hold several commands or part of one: "AB\rC" yields "AB\r" and leaves "C" for
  // the next read.
  while ((end = partial_.indexOf('\r')) >= 0) {
    const QByteArray command = partial_.left(end + 1);
    partial_.remove(0, end + 1);
    commands_ << command;
    if (!responder_)
      continue;
    for (const Piece &piece : responder_(command)) {
      QTimer::singleShot(piece.delayMs, Qt::PreciseTimer, this, [this, bytes = piece.bytes] { inject(bytes); });
    }
  }
}
