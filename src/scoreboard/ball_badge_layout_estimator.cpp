/*
 * Estimates badge widths from grapheme counts and constants for each size, and adds them up to the
 * width of a one-line strip.
 */
#include "scoreboard/ball_badge_layout_estimator.h"

#include "design/graphemes.h"

#include <algorithm>

namespace tovlin {

namespace {

struct EstimateMetrics {
  qreal minimumWidth;
  qreal widthPerCharacter;
  qreal fixedExtra;
};

constexpr EstimateMetrics estimateMetrics(BallByBallScoringSize size) {
  return size == BallByBallScoringSize::s ? EstimateMetrics{20, 7.8, 4 + 12} : EstimateMetrics{32, 9.6, 4 + 16};
}

}  // namespace

qreal BallBadgeLayoutEstimator::estimatedBadgeWidth(BallByBallValueType type, const std::optional<QString>& override,
                                                    BallByBallScoringSize size) {
  const EstimateMetrics m = estimateMetrics(size);
  const std::optional<QString> text = resolvedDisplayText(type, override);
  // A badge without text gets the bare minimum, without the extra point added below.
  if (!text || text->isEmpty()) return m.minimumWidth;
  // Three graphemes at size s give 3 × 7.8 + 16 = 39.4, which is above the minimum of 20, so 40.4
  // is returned.
  const qreal estimate = qreal(graphemeCount(*text)) * m.widthPerCharacter + m.fixedExtra;
  return std::max(m.minimumWidth, estimate) + 1;
}

qreal BallBadgeLayoutEstimator::naturalRowWidth(const QList<BallBadgeStripItem>& items, BallByBallScoringSize size,
                                                qreal spacing) {
  if (items.isEmpty()) return 0;
  qreal sum = 0;
  for (const auto& item : items) sum += estimatedBadgeWidth(item.type, item.displayTextOverride, size);
  // n badges have n - 1 gaps; the early return keeps an empty list from counting -1.
  return (sum + spacing * qreal(items.size() - 1)) * 1.02;
}

}  // namespace tovlin
