#pragma once
// The live-activity score row: the two teams' lock-ups around the scores, or
// the fixture before the start.

#include "match/fenwa_live_activity_attributes.h"
#include "scoreboard/fenwa_test_score_block.h"
#include "scoreboard/score_block_team_side.h"
#include "ui/view.h"

namespace tovlin {

struct FenwaLockScreenScoreRow {
  FenwaLiveActivityAttributes attributes;
  FenwaLiveActivityAttributes::ContentState state;

  // The pre-game centre text, " vs " breaking after "vs".
  QString preGameText() const;
  // The multi-innings block of one side (its innings lines are the side's super-over lines).
  FenwaTestScoreBlock testBlock(ScoreBlockTeamSide side, bool compact) const;
  qreal dividerHeight(bool compact) const;
  // Ids inside: "leftTeam", "rightTeam", "preGame", "left", "right", "divider".
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT: a view value
};

}  // namespace tovlin
