/*
 * Pairs each team's fixed attributes with its changing score, then assigns the two records to left
 * and right by who batted first.
 */
#include "island/score_row_sides.h"

#include "match/left_side.h"

namespace tovlin {

ScoreRowSides::ScoreRowSides(const FenwaLiveActivityAttributes& a,
                             const FenwaLiveActivityAttributes::ContentState& s) {
  // Code and image come from the attributes, the rest from the state; the braces follow
  // ScoreRowSide's field order.
  const ScoreRowSide local{a.localteamCode, a.localteamImagePath, s.localteamScore, s.localteamOvers,
                           s.localteamSuperOverLines};
  const ScoreRowSide visitor{a.visitorteamCode, a.visitorteamImagePath, s.visitorteamScore, s.visitorteamOvers,
                             s.visitorteamSuperOverLines};
  visitorOnLeft = tovlin::visitorOnLeft(s.battingFirstTeamCode, a.visitorteamCode);
  left = visitorOnLeft ? visitor : local;
  right = visitorOnLeft ? local : visitor;
  showsSuperOverLayout = s.isSuperOverInProgress.value_or(false) || local.hasLines() || visitor.hasLines();
}

}  // namespace tovlin
