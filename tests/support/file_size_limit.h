#pragma once
// Files this process writes may not grow past a size for one scope, the way a full disk stops a
// write: a write past it fails (EFBIG) instead of raising SIGXFSZ. The old limit and signal
// handling come back when the scope ends.

#include <csignal>
#include <sys/resource.h>

class FileSizeLimit {
public:
  // 0 leaves the limit as it is.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    if (bytes == 0)
      return;
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    if (!set_)
      return;
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit &) = delete;
  FileSizeLimit &operator=(const FileSizeLimit &) = delete;

  bool set() const { return set_; }

private:
  rlimit saved_{};
  void (*oldHandler_)(int) = SIG_DFL;
  bool set_ = false;
};
