#pragma once
// Files this process writes may not grow past a size for one scope, as under `ulimit -f`: the
// part of a write that fits goes in, the rest raises SIGXFSZ. A test that means to see the write
// fail (EFBIG) ignores that signal the way the panel does (ReadingRecorder::ignoreWriteSignals).
// The old limit comes back when the scope ends.

#include <sys/resource.h>

class FileSizeLimit {
public:
  // 0 leaves the limit as it is.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    if (bytes == 0)
      return;
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    if (!set_)
      return;
    setrlimit(RLIMIT_FSIZE, &saved_);
  }
  FileSizeLimit(const FileSizeLimit &) = delete;
  FileSizeLimit &operator=(const FileSizeLimit &) = delete;

  bool set() const { return set_; }

private:
  rlimit saved_{};
  bool set_ = false;
};
