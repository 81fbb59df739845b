#pragma once
// File mechanics of the shared directory, which other processes (the phone
// app's side, other widget processes, the CLI) read and write at the same time:
// replacement by rename so a reader never sees half a file, and a lock file
// around each read-modify-write so two writers do not lose each other's change.

#include <QByteArray>
#include <QString>

#include <chrono>

namespace tovlin::widget {

struct FileBytes {
  enum class State { ok, missing, unreadable, tooLarge };
  State state = State::missing;
  QByteArray bytes;  // only for ok
  bool ok() const { return state == State::ok; }
};

// The whole file, refused when it is larger than `maxBytes`.
FileBytes readWholeFile(const QString& path, qint64 maxBytes);

// Writes `bytes` to a temporary file beside `path`, flushes it to disk and
// renames it over `path`. `exclusive`: the caller holds the file's lock, so
// one fixed temporary name serves (a crashed writer's leftover is reused, not
// piled up); otherwise the name carries the process id.
bool replaceFile(const QString& path, const QByteArray& bytes, bool exclusive);

// An exclusive lock on `<path>.lock`, held for the object's lifetime once
// taken. The kernel drops it when its process dies, so no lock is ever left
// stale; one held by a live process is waited for up to `wait`. The lock file
// itself stays (removing it would let two processes lock different files).
class FileLock {
 public:
  static constexpr std::chrono::milliseconds kDefaultWait{5000};

  explicit FileLock(const QString& path, std::chrono::milliseconds wait = kDefaultWait);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace tovlin::widget
