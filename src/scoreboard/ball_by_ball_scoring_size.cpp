/*
 * Converts the two badge sizes to and from a one-letter text. Matching is exact, so a lower-case
 * "s" gives none.
 */
#include "scoreboard/ball_by_ball_scoring_size.h"

namespace tovlin {

QString rawValue(BallByBallScoringSize size) {
  return size == BallByBallScoringSize::s ? QStringLiteral("S") : QStringLiteral("L");
}

std::optional<BallByBallScoringSize> ballByBallScoringSize(const QString& raw) {
  if (raw == QLatin1StringView("S")) return BallByBallScoringSize::s;
  if (raw == QLatin1StringView("L")) return BallByBallScoringSize::l;
  return std::nullopt;
}

}  // namespace tovlin
