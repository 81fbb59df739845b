#pragma once
// Reading a whole input file for a command, with the reason a person can act on.

#include <QByteArray>
#include <QString>

#include <optional>

namespace tovlin::tools {

// None when the file cannot be opened or read; `problem` then says
// "cannot read PATH: reason".
std::optional<QByteArray> readWholeFile(const QString& path, QString& problem);

}  // namespace tovlin::tools
