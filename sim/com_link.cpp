#include "sim/com_link.h"

#include "i18n/system_error.h"
#include "link/ports/port_name.h"

#include <QCoreApplication>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sim {

namespace {

struct ComLinkText {
  Q_DECLARE_TR_FUNCTIONS(ComLink)
};

std::string text(const QString &s) { return s.toStdString(); }

QString local(const std::string &path) { return QString::fromStdString(path); }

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
    const QString reason = i18n::systemError(errno);
    warning = text(ComLinkText::tr("cannot create %1: %2").arg(dir, reason));
    return std::nullopt;
  }
  if (!portname::isPrivateDirectory(dir)) {
    warning = text(ComLinkText::tr("%1 is not a private directory of this user: no COM link made").arg(dir));
    return std::nullopt;
  }
  return path;
}

// What stands at `path`, and whether the board may put its link there.
struct Entry {
  enum Kind { Nothing, Replaceable, Foreign } kind = Nothing;
  std::string why;  // for Foreign: what it is
};

// A link whose target is certainly gone (as a killed board leaves it), or one that already points
// at `target`, is replaceable; a file, or a link to something that is there or cannot be looked
// at (it may well be someone's device), is not.
Entry examine(const std::string &path, const std::string &target) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0)
    return {};
  if (!S_ISLNK(st.st_mode))
    return {Entry::Foreign, text(ComLinkText::tr("%1 exists and is not a link").arg(local(path)))};
  const std::optional<std::string> old = readLink(path);
  struct stat behind {};
  if (old == target || (stat(path.c_str(), &behind) != 0 && (errno == ENOENT || errno == ENOTDIR)))
    return {Entry::Replaceable, {}};
  return {Entry::Foreign, text(ComLinkText::tr("%1 points at %2, not at this board's pty")
                                   .arg(local(path), local(old.value_or("?"))))};
}

// A new link, which fails with EEXIST rather than replace one that another program (a second
// board starting at the same moment) made since the look.
bool makeLink(const std::string &path, const std::string &target) { return symlink(target.c_str(), path.c_str()) == 0; }

// Over the old link in one step, so no reader sees it missing.
bool replaceLink(const std::string &path, const std::string &target) {
  const std::string temporary = path + ".new." + std::to_string(getpid());
  unlink(temporary.c_str());
  if (symlink(target.c_str(), temporary.c_str()) == 0 && rename(temporary.c_str(), path.c_str()) == 0)
    return true;
  const int error = errno;
  unlink(temporary.c_str());
  errno = error;
  return false;
}

} // namespace

ComLink::Outcome ComLink::create(int port, const std::string &target) {
  Outcome outcome;
  auto dir = linkDirectory(outcome.message);
  if (!dir)
    return outcome;
  std::string path = *dir + "/COM" + std::to_string(port);
  Entry entry = examine(path, target);
  const bool placed = entry.kind == Entry::Nothing       ? makeLink(path, target)
                      : entry.kind == Entry::Replaceable ? replaceLink(path, target)
                                                         : false;
  const int placeError = placed ? 0 : errno;
  if (placeError == EEXIST && entry.kind == Entry::Nothing)
    entry = examine(path, target);  // made by someone else just now
  if (entry.kind == Entry::Foreign) {
    outcome.message = text(ComLinkText::tr("%1: left alone. Choose another number with --com N, or make no link with --no-link.")
                               .arg(local(entry.why)));
    outcome.refused = true;
  } else if (!placed) {
    outcome.message = text(ComLinkText::tr("cannot make %1: %2").arg(local(path), i18n::systemError(placeError)));
  } else {
    outcome.link.emplace(ComLink(std::move(path), target));
  }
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
