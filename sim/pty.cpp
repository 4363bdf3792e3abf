#include "sim/pty.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace sim {

namespace {

std::string failure(const char *what) { return std::string(what) + ": " + std::strerror(errno); }

bool makeRaw(int fd) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0)
    return false;
  cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  cfsetispeed(&tio, B19200);
  cfsetospeed(&tio, B19200);
  return tcsetattr(fd, TCSANOW, &tio) == 0;
}

} // namespace

std::optional<Pty> Pty::open(std::string &error) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) {
    error = failure("posix_openpt");
    return std::nullopt;
  }
  char name[128];
  if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
    error = failure("preparing the pty");
    ::close(master);
    return std::nullopt;
  }
  int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0 || !makeRaw(slave)) {
    error = failure("opening the pty slave");
    if (slave >= 0)
      ::close(slave);
    ::close(master);
    return std::nullopt;
  }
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
