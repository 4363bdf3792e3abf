/*
 * Opens a pseudo-terminal pair and owns both descriptors until they are closed together. open()
 * takes every step that can fail before a Pty exists, so one it hands out has both ends open, the
 * slave raw and the master non-blocking. A move leaves -1 in its source, which hangUp() skips, so
 * no descriptor is closed twice.
 */
#include "sim/pty.h"

#include "i18n/system_error.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace sim {

namespace {

struct PtyText {
  Q_DECLARE_TR_FUNCTIONS(Pty)
};

// `what` holds %1 for the reason.
std::string failure(int error, const char *what) {
  return PtyText::tr(what).arg(i18n::systemError(error)).toStdString();
}

bool makeRaw(int fd) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0)
    return false;
  cfmakeraw(&tio);
  // CLOCAL ignores the modem control lines, which a pseudo-terminal does not have; CREAD lets the
  // terminal receive.
  tio.c_cflag |= CLOCAL | CREAD;
  cfsetispeed(&tio, B19200);
  cfsetospeed(&tio, B19200);
  return tcsetattr(fd, TCSANOW, &tio) == 0;
}

} // namespace

std::optional<Pty> Pty::open(std::string &error) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) {
    error = failure(errno, QT_TRANSLATE_NOOP("Pty", "cannot open a pseudo-terminal: %1"));
    return std::nullopt;
  }
  char name[128];
  if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
    // The text is built before close(), which could overwrite errno.
    error = failure(errno, QT_TRANSLATE_NOOP("Pty", "cannot prepare the pseudo-terminal: %1"));
    ::close(master);
    return std::nullopt;
  }
  int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0 || !makeRaw(slave)) {
    error = failure(errno, QT_TRANSLATE_NOOP("Pty", "cannot open the terminal side of the pseudo-terminal: %1"));
    if (slave >= 0)
      ::close(slave);
    ::close(master);
    return std::nullopt;
  }
  // With a full pty, write() on the master now fails with EAGAIN instead of blocking; the
  // session's write loop depends on it.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  return Pty(master, slave, name);
}

Pty::Pty(Pty &&other) noexcept
    : master_(std::exchange(other.master_, -1)), slave_(std::exchange(other.slave_, -1)),
      slavePath_(std::move(other.slavePath_)) {}

Pty::~Pty() { hangUp(); }

bool Pty::panelHasUnread() const {
  // TIOCINQ misses bytes the kernel has not yet moved into the input queue; poll() on the slave
  // moves them first.
  pollfd fd{slave_, POLLIN, 0};
  return slave_ >= 0 && ::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN);
}

void Pty::hangUp() {
  if (master_ >= 0)
    ::close(std::exchange(master_, -1));
  if (slave_ >= 0)
    ::close(std::exchange(slave_, -1));
}

} // namespace sim
