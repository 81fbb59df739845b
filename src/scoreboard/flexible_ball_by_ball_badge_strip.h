#pragma once
// A row of ball badges fitted into whatever width its slot offers: one row
// shrunk uniformly down to `minUniformScale`, else full-size badges wrapped.

#include "scoreboard/ball_badge_strip_cluster_mode.h"
#include "scoreboard/ball_badge_strip_item.h"
#include "scoreboard/ball_by_ball_scoring_size.h"
#include "ui/view.h"

#include <QList>

namespace tovlin {

struct FlexibleBallByBallBadgeStrip {
  qreal spacing = 4;
  BallByBallScoringSize size = BallByBallScoringSize::s;
  qreal minUniformScale = 0.72;
  BallBadgeStripClusterMode clusterMode = BallBadgeStripClusterMode::trailing;
  QList<BallBadgeStripItem> items;

  // Estimated width of all badges in one unscaled row.
  qreal naturalWidth() const;
  // Below the first measured width (zero or none) an invisible row of badge height.
  ui::View resolvedStrip(qreal maxWidth) const;
  // Takes all the width offered; its slot width comes from layout.
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT: a view value
};

}  // namespace tovlin
