/*
 * Takes an exclusive flock on the lock file in the constructor and keeps the descriptor open for
 * as long as the object lives, because closing it gives the lock up. The outcome is settled once
 * construction ends and is read through state() and error(). The destructor leaves the file on
 * disk, so its existence alone says nothing about a running instance.
 */
#include "app/single_instance.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tovlin {

QString SingleInstance::defaultLockPath() {
  QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return QDir(dir).filePath("tovlin-notch.lock");
}

SingleInstance::SingleInstance(const QString& lockPath) {
  const QByteArray path = QFile::encodeName(lockPath);
  // No symlinks: the lock must not be redirected onto another file.
  fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) {
    error_ = QStringLiteral("cannot open %1: %2").arg(lockPath, QString::fromLocal8Bit(std::strerror(errno)));
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    // close() may overwrite errno, so it is saved first.
    const int err = errno;
    ::close(fd_);
    fd_ = -1;
    if (err == EWOULDBLOCK) {
      state_ = State::heldByOther;
    } else {
      error_ = QStringLiteral("cannot lock %1: %2").arg(lockPath, QString::fromLocal8Bit(std::strerror(err)));
    }
    return;
  }
  state_ = State::acquired;
  // The holder's pid, for a person looking at the file.
  const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
  // Emptied only once the lock is held, so a second instance cannot wipe the holder's pid. A
  // failed write leaves the state acquired.
  if (::ftruncate(fd_, 0) == 0) {
    [[maybe_unused]] const auto n = ::write(fd_, pid.constData(), size_t(pid.size()));
  }
}

SingleInstance::~SingleInstance() {
  if (fd_ >= 0) ::close(fd_);
}

QString SingleInstance::alreadyRunningLine() {
  return QStringLiteral("[tovlin-notch] already running for this user; this instance exits");
}

}  // namespace tovlin
