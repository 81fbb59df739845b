#pragma once
// Badge widths estimated from character counts, so choosing between a scaled
// row and wrapped lines costs no text layout.

#include "scoreboard/ball_badge_strip_item.h"
#include "scoreboard/ball_by_ball_scoring_size.h"
#include "scoreboard/ball_by_ball_value_type.h"

#include <QList>
#include <QString>

#include <optional>

namespace tovlin {

struct BallBadgeLayoutEstimator {
  BallBadgeLayoutEstimator() = delete;

  // Errs on the wide side: a one-character small badge is 24.8, the real one 20.
  static qreal estimatedBadgeWidth(BallByBallValueType type, const std::optional<QString>& override,
                                   BallByBallScoringSize size);

  // All badges in one unscaled row with `spacing` between them, plus 2 %.
  static qreal naturalRowWidth(const QList<BallBadgeStripItem>& items, BallByBallScoringSize size, qreal spacing);
};

}  // namespace tovlin
