#pragma once
// The one-line summary in the picks window's footer.

#include <QString>

namespace tovlin {

QString picksSummary(qsizetype pickedTeams, qsizetype pickedLeagues);

}  // namespace tovlin
