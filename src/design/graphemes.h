#pragma once
// Text lengths as a reader counts them: user-perceived characters (grapheme
// clusters), not UTF-16 units.

#include <QString>

namespace tovlin {

qsizetype graphemeCount(const QString& text);
// The first `count` user-perceived characters (all of them when fewer).
QString graphemePrefix(const QString& text, qsizetype count);

}  // namespace tovlin
