/*
 * Fits a list of ball badges into the width its slot offers. body waits for that width and passes
 * it to resolvedStrip, which compares it with the estimated natural width and either scales a
 * single row or wraps full-size badges.
 */
#include "scoreboard/flexible_ball_by_ball_badge_strip.h"

#include "design/color.h"
#include "scoreboard/ball_badge_layout_estimator.h"
#include "scoreboard/ball_badge_wrapping_layout.h"
#include "scoreboard/ball_by_ball_scoring.h"
#include "ui/readers.h"
#include "ui/stack.h"

namespace tovlin {

qreal FlexibleBallByBallBadgeStrip::naturalWidth() const {
  return BallBadgeLayoutEstimator::naturalRowWidth(items, size, spacing);
}

ui::View FlexibleBallByBallBadgeStrip::resolvedStrip(qreal maxWidth) const {
  const qreal available = std::max<qreal>(1, maxWidth);
  // The floor of 1 keeps the division below defined when the estimate is 0.
  const qreal natural = std::max<qreal>(naturalWidth(), 1);
  // Never enlarges. With 180 available, a natural width of 200 gives 0.9 and stays one row; 300
  // gives 0.6, under the default 0.72, and wraps.
  const qreal scale = std::min<qreal>(available / natural, 1);
  const qreal badgeHeight = ballBadgeMetrics(size).height;
  const ui::Alignment alignment = slotAlignment(clusterMode);

  ui::Views badges;
  badges.reserve(items.size());
  for (const BallBadgeStripItem& item : items)
    badges.push_back(BallByBallScoring{item.type, size, item.displayTextOverride}.body().id(QString::number(item.id)));

  if (scale >= minUniformScale) {
    // The frame reserves the scaled height: 20 at 0.9 takes 18.
    return ui::HStack(spacing, ui::VAlign::Center, std::move(badges))
        .scaleEffect(scale, scaleAnchor(clusterMode))
        .frame(available, scale * badgeHeight, alignment)
        .clipped();
  }
  // Height stays open, as the number of wrapped rows varies.
  return ballBadgeWrappingView(spacing, spacing, std::move(badges)).frame(available, std::nullopt, alignment);
}

ui::View FlexibleBallByBallBadgeStrip::body() const {
  // The closure keeps its own copy, so it does not depend on this object's lifetime.
  const FlexibleBallByBallBadgeStrip strip = *this;
  return ui::WidthReader([strip](qreal slotWidth) {
           ui::View content;
           // Tested before the width, so an empty strip never reserves a badge's height.
           if (strip.items.isEmpty()) {
             content = ui::Empty();
           } else if (slotWidth > 0) {
             content = strip.resolvedStrip(slotWidth);
           } else {
             content = ui::Color(kClear).frame(0, ballBadgeMetrics(strip.size).height);
           }
           return content.frame(
               {.minWidth = 0, .maxWidth = ui::Infinity, .alignment = slotAlignment(strip.clusterMode)});
         })
      .fixedSize(false, true)
      .clipped();
}

}  // namespace tovlin
