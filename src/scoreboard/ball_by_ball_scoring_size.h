#pragma once
// The two badge sizes and their geometry.

#include "design/radii.h"
#include "design/typography.h"

#include <QString>

#include <array>
#include <optional>

namespace tovlin {

enum class BallByBallScoringSize { s, l };

inline constexpr std::array<BallByBallScoringSize, 2> kAllBallByBallScoringSizes = {BallByBallScoringSize::s,
                                                                                   BallByBallScoringSize::l};

QString rawValue(BallByBallScoringSize size);  // "S", "L"
std::optional<BallByBallScoringSize> ballByBallScoringSize(const QString& raw);

struct BallBadgeMetrics {
  qreal height;          // also the minimum width
  qreal textPadding;     // each side, when the badge shows text
  ui::Font font;
  ui::Font iconFont;
  qreal cornerRadius;
};

constexpr BallBadgeMetrics ballBadgeMetrics(BallByBallScoringSize size) {
  return size == BallByBallScoringSize::s
             ? BallBadgeMetrics{20, 6, DesignTypography::scoreXSmall, kBallBadgeIconSmallFont, Radii::ballBadge}
             : BallBadgeMetrics{32, 8, DesignTypography::scoreSmall, kBallBadgeIconLargeFont, Radii::ballBadge};
}

}  // namespace tovlin
