/*
 * Gives a test its own shared folder, so it can plant raw bytes before calling the code and
 * compare raw bytes afterwards. The constructor sets the environment variable for the whole
 * process and child processes inherit it. The destructor unsets it rather than restoring an
 * earlier value, so fixtures must not overlap.
 */
#pragma once
// A fresh shared directory per test: TOVLIN_SHARED_DIR points into a
// temporary folder for the fixture's lifetime.

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <memory>

namespace tovlin::test {

class SharedDirFixture {
 public:
  SharedDirFixture() : dir_(std::make_unique<QTemporaryDir>()) {
    qputenv("TOVLIN_SHARED_DIR", dir_->path().toUtf8());
  }
  ~SharedDirFixture() { qunsetenv("TOVLIN_SHARED_DIR"); }

  QString root() const { return dir_->path(); }
  // Without a file name this is the folder itself, which the constructor doesn't create; write()
  // does.
  QString identity(const QString& file = {}) const {
    return dir_->path() + QStringLiteral("/widget-identity") + (file.isEmpty() ? QString() : u'/' + file);
  }
  void write(const QString& file, const QByteArray& bytes) const {
    QDir().mkpath(identity());
    QFile f(identity(file));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
  }
  // A missing file and an empty one both give an empty array; check QFileInfo::exists where the
  // difference matters.
  QByteArray read(const QString& file) const {
    QFile f(identity(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The debug log's messages without their time stamps.
  QStringList logMessages() const {
    QStringList out;
    for (const QString& line : QString::fromUtf8(read(QStringLiteral("debug-log.txt"))).split(u'\n', Qt::SkipEmptyParts)) {
      const qsizetype close = line.indexOf(QStringLiteral("] "));
      out.append(close < 0 ? line : line.mid(close + 2));
    }
    return out;
  }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};

}  // namespace tovlin::test
