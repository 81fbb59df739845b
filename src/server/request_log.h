#pragma once
// One line per request: method, path, status and time taken. Never the
// query (it can carry a user id) and never a header (they carry the key).

#include <QByteArray>
#include <QString>

#include <functional>

namespace tovlin::server {

using LogSink = std::function<void(const QString& line)>;

QString requestLogLine(const QByteArray& method, const QString& path, int status, double milliseconds);

// Writes lines to standard output, flushed per line.
LogSink stdoutLog();

}  // namespace tovlin::server
