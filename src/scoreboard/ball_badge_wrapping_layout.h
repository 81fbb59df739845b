#pragma once
// Badges at their ideal size, left to right, wrapping onto new lines.

#include "ui/custom_layout.h"

namespace tovlin {

class BallBadgeWrappingLayout : public ui::Layout {
 public:
  BallBadgeWrappingLayout(qreal spacing, qreal lineSpacing) : spacing_(spacing), lineSpacing_(lineSpacing) {}

  // Width is the proposed width (10000 when none usable), not the widest line.
  QSizeF sizeThatFits(const ui::Proposal& proposal, const ui::LayoutSubviews& subviews) const override;
  // Allows half a point of overrun at the right edge before wrapping.
  void placeSubviews(const QRectF& bounds, const ui::Proposal& proposal,
                     const ui::LayoutSubviews& subviews) const override;

  qreal spacing() const { return spacing_; }
  qreal lineSpacing() const { return lineSpacing_; }

 private:
  qreal spacing_;
  qreal lineSpacing_;
};

ui::View ballBadgeWrappingView(qreal spacing, qreal lineSpacing, ui::Views children);

}  // namespace tovlin
