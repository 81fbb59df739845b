/*
 * Reads a whole file into memory and, when that fails, hands back nothing plus a message naming
 * the path and the cause.
 */
#include "tools/read_file.h"

#include <QFile>

namespace tovlin::tools {

std::optional<QByteArray> readWholeFile(const QString& path, QString& problem) {
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    QByteArray text = file.readAll();
    // A read can break off partway, so the bytes count only when the device reports no error.
    if (file.error() == QFileDevice::NoError) return text;
  }
  problem = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
  return std::nullopt;
}

}  // namespace tovlin::tools
