/*
 * Encodes each line as UTF-8 and hands it, newline added, to the C stdout stream.
 */
#include "app/stdout_log.h"

#include <cstdio>

namespace tovlin {

void makeStdoutLineBuffered() { std::setvbuf(stdout, nullptr, _IOLBF, 0); }

void logLine(const QString& line) {
  const QByteArray utf8 = line.toUtf8();
  std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
  std::fputc('\n', stdout);
}

}  // namespace tovlin
