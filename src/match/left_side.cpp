/*
 * Compares the two codes exactly; an absent or empty batting-first code gives false, even against
 * an empty visitor code.
 */
#include "match/left_side.h"

namespace tovlin {

bool visitorOnLeft(const std::optional<QString>& battingFirstTeamCode, const QString& visitorCode) {
  return battingFirstTeamCode && !battingFirstTeamCode->isEmpty() && *battingFirstTeamCode == visitorCode;
}

}  // namespace tovlin
