#pragma once
// Sets (or removes) an environment variable for one scope and puts back what was there before,
// however the scope is left: a failing check returns early, and the next case must not inherit
// a changed environment.

#include <QByteArray>
#include <QtGlobal>
#include <optional>

class ScopedEnv {
public:
  // Sets `name` to `value`; std::nullopt removes it.
  ScopedEnv(const char *name, std::optional<QByteArray> value) : name_(name) {
    if (qEnvironmentVariableIsSet(name))
      saved_ = qgetenv(name);
    if (value)
      qputenv(name, *value);
    else
      qunsetenv(name);
  }
  ~ScopedEnv() {
    if (saved_)
      qputenv(name_, *saved_);
    else
      qunsetenv(name_);
  }
  ScopedEnv(const ScopedEnv &) = delete;
  ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
  const char *name_;
  std::optional<QByteArray> saved_;
};
