#pragma once
// One running notch per user: an advisory lock on a file in the user's
// runtime directory, held for the life of the process and released by the
// system however the process ends.

#include <QString>

namespace tovlin {

class SingleInstance {
 public:
  enum class State { acquired, heldByOther, unavailable };

  // `$XDG_RUNTIME_DIR/tovlin-notch.lock` (Qt's runtime location when unset).
  static QString defaultLockPath();

  explicit SingleInstance(const QString& lockPath = defaultLockPath());
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  State state() const { return state_; }
  // Why the lock could not be used, for `unavailable`.
  QString error() const { return error_; }

  // The one line a second instance prints before it exits.
  static QString alreadyRunningLine();

 private:
  int fd_ = -1;
  State state_ = State::unavailable;
  QString error_;
};

}  // namespace tovlin
