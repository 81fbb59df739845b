/*
 * Converts a side to text and back; the lookup compares against rawValue, so the spelling exists
 * once.
 */
#include "scoreboard/score_block_team_side.h"

namespace tovlin {

QString rawValue(ScoreBlockTeamSide side) {
  return side == ScoreBlockTeamSide::left ? QStringLiteral("Left") : QStringLiteral("Right");
}

std::optional<ScoreBlockTeamSide> scoreBlockTeamSide(const QString& raw) {
  for (ScoreBlockTeamSide s : kAllScoreBlockTeamSides)
    if (rawValue(s) == raw) return s;
  return std::nullopt;
}

}  // namespace tovlin
