#include "com_link.h"

#include "link/port_name.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sim {

namespace {

std::optional<std::string> readLink(const std::string &path) {
  char buffer[4096];
  ssize_t length = readlink(path.c_str(), buffer, sizeof buffer);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof buffer)
    return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(length));
}

// The directory of links, made private if it is not there yet. Empty when it is not safe.
std::optional<std::string> linkDirectory(std::string &warning) {
  const QString dir = portname::linkDirectory();
  const std::string path = dir.toStdString();
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    warning = "cannot create " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (!portname::isPrivateDirectory(dir)) {
    warning = path + " is not a private directory of this user; no COM link made";
    return std::nullopt;
  }
  return path;
}

std::string refusal(const std::string &what) {
  return what + "; left alone. Choose another number with --com N, or make no link with --no-link.";
}

// Why the entry at `path` must be left alone, or nothing when the board may put its link there:
// there is none, it is a link whose target is gone, or it already points at `target`.
std::optional<std::string> whyNotOurs(const std::string &path, const std::string &target) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0)
    return std::nullopt;
  if (!S_ISLNK(st.st_mode))
    return path + " exists and is not a link";
  const std::optional<std::string> old = readLink(path);
  if (old == target)
    return std::nullopt;
  // Only a target that is certainly gone makes a link dangling; one that cannot be looked at
  // may well be someone's device.
  struct stat behind {};
  if (stat(path.c_str(), &behind) != 0 && (errno == ENOENT || errno == ENOTDIR))
    return std::nullopt;
  return path + " points at " + old.value_or("?") + ", which is not this board's pty";
}

// Puts the link in place in one step, so no reader sees it missing.
bool placeLink(const std::string &path, const std::string &target, std::string &warning) {
  const std::string temporary = path + ".new." + std::to_string(getpid());
  unlink(temporary.c_str());
  if (symlink(target.c_str(), temporary.c_str()) != 0 || rename(temporary.c_str(), path.c_str()) != 0) {
    warning = "cannot make " + path + ": " + std::strerror(errno);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

} // namespace

ComLink::Outcome ComLink::create(int port, const std::string &target) {
  Outcome outcome;
  auto dir = linkDirectory(outcome.message);
  if (!dir)
    return outcome;
  std::string path = *dir + "/COM" + std::to_string(port);
  if (auto why = whyNotOurs(path, target)) {
    outcome.message = refusal(*why);
    outcome.refused = true;
    return outcome;
  }
  if (placeLink(path, target, outcome.message))
    outcome.link.emplace(ComLink(std::move(path), target));
  return outcome;
}

ComLink::ComLink(ComLink &&other) noexcept
    : path_(std::move(other.path_)), target_(std::exchange(other.target_, std::string())) {}

ComLink::~ComLink() { remove(); }

void ComLink::remove() {
  if (target_.empty())
    return;
  if (readLink(path_) == target_)
    unlink(path_.c_str());
  target_.clear();
}

} // namespace sim
