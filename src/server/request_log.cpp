/*
 * Turns a finished request into one line of text and hands out a sink that prints such lines.
 * Method, path and note each pass through the same filter before they join the line.
 */
#include "server/request_log.h"

#include <cstdio>

namespace tovlin::server {

namespace {

bool unsafeInLog(char16_t c) {
  return c < 0x20 || (c >= 0x7f && c <= 0x9f)      // C0, DEL and C1 (NEL among them)
         || c == 0x2028 || c == 0x2029             // line and paragraph separators
         || (c >= 0x202a && c <= 0x202e)           // embeddings and overrides
         || (c >= 0x2066 && c <= 0x2069);          // isolates
}

}  // namespace

QString logSafe(const QString& text, qsizetype limit) {
  // Cut before the scan, so a very long text costs no more than the limit; one character becomes
  // one '?', so the length stays.
  QString clean = text.left(limit);
  for (QChar& c : clean)
    if (unsafeInLog(c.unicode())) c = QLatin1Char('?');
  return clean;
}

QString requestLogLine(const QByteArray& method, const QString& path, int status, double milliseconds,
                       const QString& note) {
  QString line = QStringLiteral("[tovlin-server] %1 %2 %3 %4 ms")
                     .arg(logSafe(QString::fromLatin1(method), 16), logSafe(path))
                     .arg(status)
                     .arg(QString::number(milliseconds, 'f', 2));
  // Joined after the numbered places are filled, so a percent sign in the note stays text.
  if (!note.isEmpty()) line += QStringLiteral(" (") + logSafe(note) + QLatin1Char(')');
  return line;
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
