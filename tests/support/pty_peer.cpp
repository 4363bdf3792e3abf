#include "tests/support/pty_peer.h"

#include <QTimer>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

PtyPeer::PtyPeer() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    hangUp();
    return;
  }
  device_ = QString::fromLocal8Bit(::ptsname(master_));
  slaveKeeper_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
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
  notifier_.reset();
  if (slaveKeeper_ >= 0)
    ::close(slaveKeeper_);
  if (master_ >= 0)
    ::close(master_);
  slaveKeeper_ = master_ = -1;
}

bool PtyPeer::inject(const QByteArray &bytes) {
  if (master_ < 0)
    return false;
  const ssize_t written = ::write(master_, bytes.constData(), static_cast<size_t>(bytes.size()));
  if (written != bytes.size()) {
    qWarning("PtyPeer: wrote %zd of %lld bytes", written, static_cast<long long>(bytes.size()));
    return false;
  }
  return true;
}

void PtyPeer::onReadable() {
  char buffer[512];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n <= 0)
    return;
  partial_.append(buffer, n);
  qsizetype end;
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
