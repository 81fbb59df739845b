#pragma once
// Whether a process the tests started is still there.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tovlin::test {

// Running, not a zombie nobody has reaped yet.
inline bool processRuns(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = stat.readAll();
  return text.mid(text.lastIndexOf(')') + 2, 1) != "Z";
}

}  // namespace tovlin::test
