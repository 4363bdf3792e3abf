#pragma once
// The per-user COMn link to the pty, so the panel's port chooser can name the board "COM1".

#include <optional>
#include <string>

namespace sim {

class ComLink {
public:
  // Makes COM<port> in the link directory point at `target`. Empty, with the reason in
  // `warning`, when that cannot or must not be done.
  static std::optional<ComLink> create(int port, const std::string &target, std::string &warning);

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

} // namespace sim
