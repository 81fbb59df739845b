#pragma once
// A team's score above its overs, with optional super-over lines and a
// "batting" marker; it leans towards the centre between two blocks.

#include "scoreboard/score_block_appearance.h"
#include "scoreboard/score_block_size.h"
#include "scoreboard/score_block_team_side.h"
#include "design/typography.h"
#include "scoreboard/super_over_row.h"
#include "ui/text_measurer.h"
#include "ui/view.h"

#include <QList>
#include <QStringList>

#include <optional>
#include <vector>

namespace tovlin {

struct ScoreBlock {
  ScoreBlockTeamSide teamSide = ScoreBlockTeamSide::left;
  QString score;
  QString overs;
  ScoreBlockAppearance appearance = ScoreBlockAppearance::active;
  std::optional<QList<SuperOverRow>> superOverRows{};
  ScoreBlockSize size = ScoreBlockSize::defaultSize;
  bool isBatting = false;
  bool compact = false;
  bool centerContent = false;
  // Blocks side by side shrink together: the factor every block of the row
  // applies to its score and overs lines (see sharedTextScale).
  qreal scoreScale = 1;
  qreal oversScale = 1;

  qreal width() const;
  ui::Font scoreFont() const;
  ui::Font oversFont() const;
  ui::HAlign huggingEdge() const;
  // Ids inside: "score", "overs", "superOvers", "battingMarker".
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT: a view value
};

inline constexpr qreal kBattingMarkerDrop = 20;
// The least a score line may shrink before its block clips it.
inline constexpr qreal kScoreMinimumScale = 0.6;

// The one factor that lets every text fit `width` in `font` (1 when all fit,
// never below `minimum`), measured as the layout measures; texts drawn side by
// side share it so neither looks bigger than the other.
qreal sharedTextScale(const QStringList& texts, const ui::Font& font, qreal width, qreal minimum,
                      ui::TextMeasurer& measurer);

// Sets one shared score scale and one shared overs scale on the blocks of a row
// (from inside the layout: a ui::MeasuringReader hands over the measurer).
void shareScales(std::vector<ScoreBlock*> blocks, ui::TextMeasurer& measurer);

}  // namespace tovlin
