#pragma once
// One line per request: method, path, status and time taken. Never the
// query (it can carry a user id) and never a header (they carry the key).

#include <QByteArray>
#include <QString>

#include <functional>

namespace tovlin::server {

using LogSink = std::function<void(const QString& line)>;

// `note` says why a reply failed, when the server knows more than it sends.
QString requestLogLine(const QByteArray& method, const QString& path, int status, double milliseconds,
                       const QString& note = {});

// Outside text as it may stand in a log line: at most `limit` characters,
// every character that could end the line, move the cursor or turn the text's
// direction shown as '?'.
QString logSafe(const QString& text, qsizetype limit = 200);

// Writes lines to standard output, flushed per line.
LogSink stdoutLog();

}  // namespace tovlin::server
