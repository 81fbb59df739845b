#include "server/request_log.h"

#include <cstdio>

namespace tovlin::server {

QString requestLogLine(const QByteArray& method, const QString& path, int status, double milliseconds) {
  // Control characters in the path would let a caller forge log lines.
  QString clean = path.left(200);
  for (QChar& c : clean)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = QLatin1Char('?');
  return QStringLiteral("[tovlin-server] %1 %2 %3 %4 ms")
      .arg(QString::fromLatin1(method), clean)
      .arg(status)
      .arg(QString::number(milliseconds, 'f', 2));
}

LogSink stdoutLog() {
  return [](const QString& line) {
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  };
}

}  // namespace tovlin::server
