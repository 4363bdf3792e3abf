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

// Replaces whatever link is at `path` in one step, so no reader sees it missing.
bool placeLink(const std::string &path, const std::string &target, std::string &warning) {
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
    warning = path + " exists and is not a link; left alone";
    return false;
  }
  if (auto old = readLink(path); old && access(old->c_str(), F_OK) == 0)
    warning = path + " pointed at " + *old + "; now at " + target;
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

std::optional<ComLink> ComLink::create(int port, const std::string &target, std::string &warning) {
  auto dir = linkDirectory(warning);
  if (!dir)
    return std::nullopt;
  std::string path = *dir + "/COM" + std::to_string(port);
  if (!placeLink(path, target, warning))
    return std::nullopt;
  return ComLink(std::move(path), target);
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
