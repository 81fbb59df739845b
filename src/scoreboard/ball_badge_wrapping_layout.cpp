/*
 * Flows badges into lines in two passes: sizeThatFits() adds up the height, and placeSubviews()
 * walks the children again to position them. Both measure each child with an unspecified proposal,
 * and a line is as tall as its tallest child.
 */
#include "scoreboard/ball_badge_wrapping_layout.h"

#include <cmath>

namespace tovlin {

namespace {

constexpr qreal kUnboundedLineWidth = 10000;
constexpr qreal kPlacementTolerance = 0.5;

}  // namespace

QSizeF BallBadgeWrappingLayout::sizeThatFits(const ui::Proposal& proposal, const ui::LayoutSubviews& subviews) const {
  qreal lineWidth = kUnboundedLineWidth;
  if (proposal.width && std::isfinite(*proposal.width) && *proposal.width > 0) lineWidth = *proposal.width;
  if (subviews.empty()) return {0, 0};

  qreal x = 0, rowHeight = 0, total = 0;
  for (const ui::LayoutSubview& child : subviews) {
    const QSizeF s = child.sizeThatFits(ui::Proposal::unspecified());
    // Only a line that already has width can wrap, so a child wider than the line does not leave
    // an empty line above it.
    if (x > 0) {
      // With width 100, spacing 4 and children 40 wide, x goes 40, 84, and then 128 exceeds 100,
      // so the third child starts a new line.
      if (x + spacing_ + s.width() > lineWidth) {
        total += rowHeight + lineSpacing_;
        x = s.width();
        rowHeight = std::max(s.height(), 0.0);
      } else {
        x += spacing_ + s.width();
        rowHeight = std::max(rowHeight, s.height());
      }
    } else {
      x += s.width();
      rowHeight = std::max(rowHeight, s.height());
    }
  }
  // total covers the finished lines and the gap after each; the last line is added here.
  return {lineWidth, total + rowHeight};
}

void BallBadgeWrappingLayout::placeSubviews(const QRectF& bounds, const ui::Proposal&,
                                            const ui::LayoutSubviews& subviews) const {
  qreal x = bounds.left(), y = bounds.top(), rowHeight = 0;
  for (const ui::LayoutSubview& child : subviews) {
    const QSizeF s = child.sizeThatFits(ui::Proposal::unspecified());
    if (x > bounds.left() && x + spacing_ + s.width() > bounds.right() + kPlacementTolerance) {
      y += rowHeight + lineSpacing_;
      x = bounds.left();
      rowHeight = 0;
    }
    if (x > bounds.left()) x += spacing_;
    child.place({x, y}, ui::UnitPoint::topLeading(), ui::Proposal(s));
    rowHeight = std::max(rowHeight, s.height());
    x += s.width();
  }
}

ui::View ballBadgeWrappingView(qreal spacing, qreal lineSpacing, ui::Views children) {
  return ui::CustomLayout(std::make_shared<BallBadgeWrappingLayout>(spacing, lineSpacing), std::move(children));
}

}  // namespace tovlin
