#pragma once
// The pseudo-terminal the panel opens as its serial port.
//
// The slave side is set raw (no echo, no CR/LF translation) and kept open by us as well, so the
// panel can close and reopen it as often as it likes: with one slave descriptor always open the
// master never sees a hang-up, and an idle board does not spin on POLLHUP.

#include <optional>
#include <string>

namespace sim {

class Pty {
public:
  // Empty on failure, with the reason in `error`.
  static std::optional<Pty> open(std::string &error);

  Pty(Pty &&other) noexcept;
  Pty &operator=(Pty &&) = delete;
  Pty(const Pty &) = delete;
  ~Pty();

  int master() const { return master_; }
  const std::string &slavePath() const { return slavePath_; }

  // True while bytes written to the panel wait to be read, including those still on their way
  // into the slave's input queue.
  bool panelHasUnread() const;

  // Closes both sides: to the panel this is the cable being pulled.
  void hangUp();

private:
  Pty(int master, int slave, std::string path) : master_(master), slave_(slave), slavePath_(std::move(path)) {}

  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
};

} // namespace sim
