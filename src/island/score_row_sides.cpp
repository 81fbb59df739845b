#include "island/score_row_sides.h"

namespace tovlin {

namespace {

bool hasLines(const std::optional<QList<FenwaLiveActivityAttributes::SuperOverScoreLine>>& l) {
  return l && !l->isEmpty();
}

}  // namespace

ScoreRowSides::ScoreRowSides(const FenwaLiveActivityAttributes& a,
                             const FenwaLiveActivityAttributes::ContentState& s) {
  const ScoreRowSide local{a.localteamCode, a.localteamImagePath, s.localteamScore, s.localteamOvers,
                           s.localteamSuperOverLines};
  const ScoreRowSide visitor{a.visitorteamCode, a.visitorteamImagePath, s.visitorteamScore, s.visitorteamOvers,
                             s.visitorteamSuperOverLines};
  visitorOnLeft = s.battingFirstTeamCode && !s.battingFirstTeamCode->isEmpty() &&
                  *s.battingFirstTeamCode == a.visitorteamCode;
  left = visitorOnLeft ? visitor : local;
  right = visitorOnLeft ? local : visitor;
  showsSuperOverLayout =
      s.isSuperOverInProgress.value_or(false) || hasLines(s.localteamSuperOverLines) || hasLines(s.visitorteamSuperOverLines);
}

}  // namespace tovlin
