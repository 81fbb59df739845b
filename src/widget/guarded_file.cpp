#include "widget/guarded_file.h"

#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tovlin::widget {

FileBytes readWholeFile(const QString& path, qint64 maxBytes) {
  QFile f(path);
  if (!f.exists()) return {FileBytes::State::missing, {}};
  if (!f.open(QIODevice::ReadOnly)) return {FileBytes::State::unreadable, {}};
  // Read one byte past the cap so a file that grows while we read is caught too.
  QByteArray bytes = f.read(maxBytes + 1);
  if (bytes.size() > maxBytes) return {FileBytes::State::tooLarge, {}};
  if (f.error() != QFileDevice::NoError) return {FileBytes::State::unreadable, {}};
  return {FileBytes::State::ok, std::move(bytes)};
}

bool replaceFile(const QString& path, const QByteArray& bytes, bool exclusive) {
  const QString temp = path + (exclusive ? QStringLiteral(".tmp") : QStringLiteral(".tmp.%1").arg(::getpid()));
  const QByteArray tempName = QFile::encodeName(temp);
  const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  qint64 done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    done += n;
  }
  // The data must be on disk before the name points at it, or a power cut
  // could leave an empty file under the real name.
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) ok = false;
  if (!ok) {
    const int saved = errno;  // callers report why the write failed
    ::unlink(tempName.constData());
    errno = saved;
  }
  return ok;
}

FileLock::FileLock(const QString& path, std::chrono::milliseconds wait) {
  fd_ = ::open(QFile::encodeName(path + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) return;
  // Short polls: a blocking flock cannot time out, and with many writers a
  // growing back-off would starve one of them.
  QElapsedTimer clock;
  clock.start();
  while (!(held_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0)) {
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (clock.elapsed() >= wait.count()) break;
    ::usleep(2000);
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace tovlin::widget
