#pragma once
// A team's score above its overs, with optional super-over lines and a
// "batting" marker; it leans towards the centre between two blocks.

#include "scoreboard/score_block_appearance.h"
#include "scoreboard/score_block_size.h"
#include "scoreboard/score_block_team_side.h"
#include "scoreboard/super_over_row.h"
#include "ui/view.h"

#include <QList>

#include <optional>

namespace tovlin {

struct ScoreBlock {
  ScoreBlockTeamSide teamSide = ScoreBlockTeamSide::left;
  QString score;
  QString overs;
  ScoreBlockAppearance appearance = ScoreBlockAppearance::active;
  std::optional<QList<SuperOverRow>> superOverRows;
  ScoreBlockSize size = ScoreBlockSize::defaultSize;
  bool isBatting = false;
  bool compact = false;
  bool centerContent = false;

  qreal width() const;
  ui::HAlign huggingEdge() const;
  // Ids inside: "score", "overs", "superOvers", "battingMarker".
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT: a view value
};

inline constexpr qreal kBattingMarkerDrop = 20;

}  // namespace tovlin
