#pragma once
// A layout object of your own, for arrangements stacks cannot express (a
// wrapping row of badges). It measures children with sizeThatFits and places
// them in placeSubviews; both may be called several times per frame.

#include "ui/view.h"

namespace tovlin::ui {

namespace detail { struct SubviewRef; }

class LayoutSubview {
 public:
  explicit LayoutSubview(detail::SubviewRef* ref) : ref_(ref) {}
  QSizeF sizeThatFits(const Proposal& p) const;
  // Puts the child with its `anchor` point at `position` (in the bounds' coordinates),
  // proposing `p` (unspecified: the child's ideal size).
  void place(QPointF position, UnitPoint anchor = UnitPoint::topLeading(), const Proposal& p = {}) const;
  double priority() const;

 private:
  detail::SubviewRef* ref_;
};

using LayoutSubviews = std::vector<LayoutSubview>;

class Layout {
 public:
  virtual ~Layout() = default;
  virtual QSizeF sizeThatFits(const Proposal& proposal, const LayoutSubviews& subviews) const = 0;
  virtual void placeSubviews(const QRectF& bounds, const Proposal& proposal,
                             const LayoutSubviews& subviews) const = 0;
};

View CustomLayout(std::shared_ptr<const Layout> layout, Views children);

}  // namespace tovlin::ui
