#pragma once
// Diagnostic lines go to standard output, one flushed line each.

#include <QString>

namespace tovlin {

// Line buffering on stdout, so every line is out as soon as it ends.
void makeStdoutLineBuffered();

// Writes `line` and a newline to standard output.
void logLine(const QString& line);

}  // namespace tovlin
