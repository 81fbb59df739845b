#pragma once

#include <QString>

namespace tovlin {

// A player name shortened to about `budget` user-perceived characters
// ("Virat Kohli" -> "V. Kohli" -> "Kohli" -> ...). A truncated result ends in
// "..." and is two characters over the budget.
QString cxAdaptiveName(const QString& name, int budget);

}  // namespace tovlin
