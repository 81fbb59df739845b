#pragma once
// Shared by the fuzz targets: a failed round trip must stop the run loudly, and
// file-based decoders read from one scratch directory per process.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline QByteArray bytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

[[noreturn]] inline void roundTripFailed(const char* what, const QByteArray& input) {
  std::fprintf(stderr, "round trip changed the record: %s\ninput: %s\n", what, input.toHex().constData());
  std::abort();
}

// Some decoders touch QCoreApplication-wide state (locale, text codecs).
inline void ensureApp() {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
  (void)app;
}

inline const QString& scratchDir() {
  static QTemporaryDir dir;
  static const QString path = dir.path();
  return path;
}

inline QString writeScratch(const QString& name, const QByteArray& content) {
  const QString path = QDir(scratchDir()).filePath(name);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  f.write(content);
  f.close();
  return path;
}

}  // namespace fuzz
