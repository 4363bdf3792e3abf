#pragma once
// The per-user COMn link to the pty, so the panel's port chooser can name the board "COM1".
//
// The board only ever replaces or removes a link of its own: an existing COMn whose target is
// there (the user's adapter, another board) is refused; one whose target is gone, as a killed
// board leaves it, is taken over. On exit the link is removed only if it still points at this
// board's pty.

#include <optional>
#include <string>

namespace sim {

class ComLink {
public:
  struct Outcome;

  // Makes COM<port> in the link directory point at `target`, the board's own pty.
  static Outcome create(int port, const std::string &target);

  ComLink(ComLink &&other) noexcept;
  ComLink &operator=(ComLink &&) = delete;
  ComLink(const ComLink &) = delete;
  ~ComLink();

  const std::string &path() const { return path_; }

  // Removes the link, unless it has been pointed elsewhere since.
  void remove();

private:
  ComLink(std::string path, std::string target) : path_(std::move(path)), target_(std::move(target)) {}

  std::string path_;
  std::string target_;
};

struct ComLink::Outcome {
  std::optional<ComLink> link;  // empty when none was made
  std::string message;          // why not, for the user
  bool refused = false;         // COMn is someone else's: the board must not run as COMn
};

} // namespace sim
