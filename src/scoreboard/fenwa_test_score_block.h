#pragma once
// The multi-innings score of one side: its first innings in small type above
// the current innings.

#include "scoreboard/score_block_team_side.h"
#include "ui/view.h"

#include <QString>

#include <optional>

namespace tovlin {

struct FenwaTestScoreBlock {
  struct Innings {
    QString score;
    QString overs;
    bool operator==(const Innings&) const = default;
  };
  std::optional<Innings> firstInnings;
  QString currentScore;
  QString currentOvers;
  ScoreBlockTeamSide teamSide = ScoreBlockTeamSide::left;
  bool isActive = false;
  bool compact = false;

  qreal width() const { return compact ? 72 : 96; }
  // Ids inside: "firstInnings", "score", "overs".
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT: a view value
};

}  // namespace tovlin
