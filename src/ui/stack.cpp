/*
 * Lays out children in a row, in a column or on top of each other, and provides the flexible gap
 * between them. In a row or column one distribution step settles each child's size and proposal.
 * Measuring, placing and guide lookups all start from that step, whose result is kept in the
 * layout context's scratch table, so they agree on the same numbers. Containers set or clear the
 * context's stack axis before they ask children for sizes, because a spacer reads it to know which
 * way to stretch.
 */
#include "ui/stack.h"

#include "ui/node.h"

#include <algorithm>
#include <numeric>

namespace tovlin::ui {

using namespace detail;

namespace {

// This and the helpers below let the layout be written once in terms of main and cross: main 30,
// cross 10 is 30 wide in a row and 30 high in a column.
QSizeF oriented(Axis a, qreal main, qreal cross) {
  return a == Axis::Horizontal ? QSizeF(main, cross) : QSizeF(cross, main);
}
qreal mainOf(Axis a, QSizeF s) { return a == Axis::Horizontal ? s.width() : s.height(); }
qreal crossOf(Axis a, QSizeF s) { return a == Axis::Horizontal ? s.height() : s.width(); }
Proposal proposal(Axis a, std::optional<qreal> main, std::optional<qreal> cross) {
  return a == Axis::Horizontal ? Proposal(main, cross) : Proposal(cross, main);
}

// A row or column. Its work is split in two: distribute decides sizes along the axis, crossOffsets
// decides positions across it.
class StackNode final : public Node {
 public:
  // For an HStack `alignment` is a VAlign, for a VStack an HAlign (as an int).
  StackNode(Axis axis, qreal spacing, int alignment, Views children)
      : axis_(axis), spacing_(std::isnan(spacing) ? 0 : spacing), align_(alignment), children_(nodesOf(children)) {}
  NodeKind kind() const override { return NodeKind::Stack; }
  bool retainsPlacement() const override { return true; }
  bool internable() const override { return true; }
  // Compares only the stack's own settings; the children are not looked at here, nor in the hash.
  bool sameParams(const Node& o) const override {
    const auto& n = static_cast<const StackNode&>(o);
    return axis_ == n.axis_ && spacing_ == n.spacing_ && align_ == n.align_;
  }
  size_t paramsHash() const override { return qHashMulti(0, int(axis_), spacing_, align_); }
  size_t childCount() const override { return children_.size(); }
  const Node* childAt(size_t i) const override { return children_[i].get(); }

  void place(LayoutNode& out, const Proposal& p, LayoutContext& ctx) const override {
    if (children_.empty()) return;
    ScopedContext scope(ctx);
    ctx.stackAxis = axis_;
    const Distribution d = distribute(p, ctx);
    // Alignment works against the frame actually given, which may differ from the size that was
    // proposed.
    const qreal cross = crossOf(axis_, out.frame.size());
    std::vector<qreal> offs = crossOffsets(d, cross, p, ctx);
    qreal pos = 0;
    for (size_t i = 0; i < children_.size(); ++i) {
      const QSizeF s = d.sizes[i];
      const QPointF at = axis_ == Axis::Horizontal ? QPointF(pos, offs[i]) : QPointF(offs[i], pos);
      const QRectF frame(out.frame.topLeft() + at, s);
      // The position advances before the visibility test, so a skipped child still takes its room
      // and later ones stay put. After a skip, indexes in out.children no longer match those in
      // children_.
      pos += mainOf(axis_, s) + spacing_;
      if (ctx.visible && !frame.intersects(*ctx.visible)) continue;  // scrolled far out of sight
      out.children.push_back(placeNode(*children_[i], frame, d.proposals[i], ctx));
    }
  }

  // Repeats the arithmetic of place without creating layout nodes, so the two must change
  // together. Heights 20 and 30 with spacing 8 put the first three children at 0, 28 and 66.
  std::optional<qreal> explicitGuide(Guide g, QSizeF size, const Proposal& p, LayoutContext& ctx) const override {
    if (children_.empty()) return std::nullopt;
    ScopedContext scope(ctx);
    ctx.stackAxis = axis_;
    const Distribution d = distribute(p, ctx);
    const std::vector<qreal> offs = crossOffsets(d, crossOf(axis_, size), p, ctx);
    std::vector<qreal> pos(children_.size(), 0);
    for (size_t i = 1; i < children_.size(); ++i) pos[i] = pos[i - 1] + mainOf(axis_, d.sizes[i - 1]) + spacing_;
    return guideOfChildren(g, children_.size(), [&](size_t i) {
      const QPointF at = axis_ == Axis::Horizontal ? QPointF(pos[i], offs[i]) : QPointF(offs[i], pos[i]);
      return contentGuide(g, *children_[i], d.sizes[i], d.proposals[i], at, ctx);
    });
  }

 protected:
  QSizeF measure(const Proposal& p, LayoutContext& ctx) const override {
    if (children_.empty()) return {0, 0};
    ScopedContext scope(ctx);
    ctx.stackAxis = axis_;
    const Distribution d = distribute(p, ctx);
    // Safe from unsigned wrap-around only because the empty stack has returned above. Children of
    // 40 and 60 with spacing 8 give 108; a strongly negative spacing is stopped at zero below.
    qreal main = spacing_ * qreal(children_.size() - 1);
    for (const QSizeF& s : d.sizes) main += mainOf(axis_, s);
    return oriented(axis_, std::max<qreal>(0, main), crossExtent(d, p, ctx));
  }

 private:
  // Both vectors are indexed in child order, not in the order in which children were offered
  // space.
  struct Distribution {
    std::vector<QSizeF> sizes;
    std::vector<Proposal> proposals;
  };

  // The axis is tested first because align_ holds an HAlign in a column, whose integers must not
  // be read as VAlign values.
  bool baselineAligned() const {
    return axis_ == Axis::Horizontal &&
           (align_ == int(VAlign::FirstTextBaseline) || align_ == int(VAlign::LastTextBaseline));
  }

  qreal childBaseline(size_t i, const Distribution& d, LayoutContext& ctx) const {
    return children_[i]->guide(guideOf(VAlign(align_)), d.sizes[i], d.proposals[i], ctx);
  }

  // With baselines the result can exceed the tallest child. One child 20 high with its baseline at
  // 16 and another 30 high with its baseline at 12 give ascent 16 and descent 18, so 34.
  qreal crossExtent(const Distribution& d, const Proposal& p, LayoutContext& ctx) const {
    if (baselineAligned()) {
      qreal ascent = 0, descent = 0;
      for (size_t i = 0; i < children_.size(); ++i) {
        const qreal b = childBaseline(i, d, ctx);
        ascent = std::max(ascent, b);
        descent = std::max(descent, d.sizes[i].height() - b);
      }
      return ascent + descent;
    }
    qreal c = 0;
    for (const QSizeF& s : d.sizes) c = std::max(c, crossOf(axis_, s));
    return c;
  }

  // Baseline rows start from the top and ignore `cross`: the child with the deepest baseline sits
  // at 0 and the others move down to meet it. Baselines at 16 and 12 give offsets 0 and 4.
  std::vector<qreal> crossOffsets(const Distribution& d, qreal cross, const Proposal& p, LayoutContext& ctx) const {
    std::vector<qreal> offs(children_.size(), 0);
    if (baselineAligned()) {
      qreal ascent = 0;
      std::vector<qreal> bs(children_.size());
      for (size_t i = 0; i < children_.size(); ++i) ascent = std::max(ascent, bs[i] = childBaseline(i, d, ctx));
      for (size_t i = 0; i < children_.size(); ++i) offs[i] = ascent - bs[i];
      return offs;
    }
    for (size_t i = 0; i < children_.size(); ++i) {
      const qreal c = crossOf(axis_, d.sizes[i]);
      // An alignment that is neither start nor end, including a baseline value, falls back to
      // centre.
      int where = 1;  // 0 start, 1 centre, 2 end
      if (axis_ == Axis::Horizontal) {
        where = align_ == int(VAlign::Top) ? 0 : align_ == int(VAlign::Bottom) ? 2 : 1;
      } else {
        where = align_ == int(HAlign::Leading) ? 0 : align_ == int(HAlign::Trailing) ? 2 : 1;
      }
      // A child of 30 in a cross size of 40 lands at 0, 5 or 10. A child larger than the stack
      // gets a negative offset when centred or end-aligned, so it sticks out.
      offs[i] = where == 0 ? 0 : where == 1 ? (cross - c) / 2 : cross - c;
    }
    return offs;
  }

  // Looks the result up by node, context and proposal before computing it, since measure, place
  // and explicitGuide may each ask for the same one. The cast relies on entries under this key
  // being Distributions, as stored below.
  Distribution distribute(const Proposal& p, LayoutContext& ctx) const {
    const SizeKey key = memoKey(this, ctx, p);
    auto it = ctx.scratch.constFind(key);
    if (it != ctx.scratch.constEnd()) return *static_cast<const Distribution*>(it.value().get());
    // Nested stacks add entries to the same table while this runs, so the iterator from the lookup
    // must not be used after it.
    Distribution d = compute(p, ctx);
    ctx.scratch.insert(key, std::make_shared<const Distribution>(d));
    return d;
  }

  // Callers must have ruled out an empty stack, because n - 1 is unsigned.
  Distribution compute(const Proposal& p, LayoutContext& ctx) const {
    const size_t n = children_.size();
    Distribution d;
    d.sizes.resize(n);
    d.proposals.resize(n);
    const std::optional<qreal> along = p.along(axis_), across = p.across(axis_);
    // With no finite length there is nothing to divide, so each child gets the stack's own
    // proposal and priorities play no part.
    if (!along || std::isinf(*along)) {
      for (size_t i = 0; i < n; ++i) {
        d.proposals[i] = proposal(axis_, along, across);
        d.sizes[i] = children_[i]->size(d.proposals[i], ctx);
      }
      return d;
    }
    const qreal available = *along - spacing_ * qreal(n - 1);
    std::vector<qreal> mins(n), flex(n);
    for (size_t i = 0; i < n; ++i) {
      // Each child is probed at zero and at infinity. A fixed 50-wide child has flexibility 0,
      // while one that takes all it is offered has infinite flexibility.
      mins[i] = mainOf(axis_, children_[i]->size(proposal(axis_, 0.0, across), ctx));
      flex[i] = mainOf(axis_, children_[i]->size(proposal(axis_, Infinity, across), ctx)) - mins[i];
    }
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Rigid children go first so that what they leave unused reaches the flexible ones. With 300
    // to share, a fixed 60 is offered 100 and leaves 240, so two flexible children get 120 each.
    // The stable sort keeps child order on ties.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      const double pa = children_[a]->priority(), pb = children_[b]->priority();
      if (pa != pb) return pa > pb;
      return flex[a] < flex[b];
    });
    qreal remaining = available;
    size_t g = 0;
    while (g < n) {
      const double prio = children_[order[g]]->priority();
      size_t end = g;
      while (end < n && children_[order[end]]->priority() == prio) ++end;
      // Lower priorities keep their minimum sizes out of this group's reach. With 100 remaining
      // and 30 reserved, the group shares 70.
      qreal reservedLower = 0;
      for (size_t k = end; k < n; ++k) reservedLower += mins[order[k]];
      // Spacers only take what the other children leave, so they go last and
      // their minimum lengths are held back until then.
      qreal spacerMins = 0;
      size_t nonSpacers = 0;
      for (size_t k = g; k < end; ++k) {
        if (children_[order[k]]->isSpacer()) spacerMins += mins[order[k]];
        else ++nonSpacers;
      }
      // `remaining` runs across the groups and drops only by what was used; this narrower figure
      // lasts for one group.
      qreal groupRemaining = remaining - reservedLower - spacerMins;
      size_t left = nonSpacers;
      for (int pass = 0; pass < 2; ++pass) {
        // The second pass serves the spacers and returns their held-back minimum. With 100 to
        // share, a fixed 40 and a spacer of minimum 8, the first pass starts at 92 and leaves 52,
        // so the spacer is offered 60.
        if (pass == 1) { groupRemaining += spacerMins; left = end - g - nonSpacers; }
        for (size_t k = g; k < end; ++k) {
          const size_t i = order[k];
          if (children_[i]->isSpacer() != (pass == 1)) continue;
          // `left` counts the children still to be served in this pass, so it is at least 1 here.
          // Once children have taken more than there was, the rest are offered zero rather than a
          // negative length.
          const qreal offer = std::max<qreal>(0, groupRemaining / qreal(left));
          d.proposals[i] = proposal(axis_, offer, across);
          d.sizes[i] = children_[i]->size(d.proposals[i], ctx);
          const qreal used = mainOf(axis_, d.sizes[i]);
          groupRemaining -= used;
          remaining -= used;
          --left;
        }
      }
      g = end;
    }
    return d;
  }

  Axis axis_;
  qreal spacing_;
  int align_;
  std::vector<NodePtr> children_;
};

// Each child receives the stack's whole proposal, not the union of sizes, so no child's size
// depends on its siblings.
class ZStackNode final : public Node {
 public:
  ZStackNode(Alignment a, Views children) : a_(a), children_(nodesOf(children)) {}
  NodeKind kind() const override { return NodeKind::ZStack; }
  bool retainsPlacement() const override { return true; }
  bool internable() const override { return true; }
  bool sameParams(const Node& o) const override { return a_ == static_cast<const ZStackNode&>(o).a_; }
  size_t paramsHash() const override { return qHashMulti(0, int(a_.horizontal), int(a_.vertical)); }
  size_t childCount() const override { return children_.size(); }
  const Node* childAt(size_t i) const override { return children_[i].get(); }
  void place(LayoutNode& out, const Proposal& p, LayoutContext& ctx) const override {
    ScopedContext scope(ctx);
    // Clears the axis inherited from an outer row or column; otherwise a spacer directly in here
    // would stretch one way only.
    ctx.stackAxis.reset();
    for (const NodePtr& c : children_) {
      const QSizeF s = c->size(p, ctx);
      out.children.push_back(placeNode(*c, QRectF(out.frame.topLeft() + alignedOffset(out.frame.size(), s, a_), s), p, ctx));
    }
  }
  std::optional<qreal> explicitGuide(Guide g, QSizeF size, const Proposal& p, LayoutContext& ctx) const override {
    ScopedContext scope(ctx);
    ctx.stackAxis.reset();
    return guideOfChildren(g, children_.size(), [&](size_t i) {
      const QSizeF s = children_[i]->size(p, ctx);
      return contentGuide(g, *children_[i], s, p, alignedOffset(size, s, a_), ctx);
    });
  }

 protected:
  QSizeF measure(const Proposal& p, LayoutContext& ctx) const override {
    ScopedContext scope(ctx);
    ctx.stackAxis.reset();
    QSizeF out(0, 0);
    for (const NodePtr& c : children_) out = out.expandedTo(c->size(p, ctx));
    return out;
  }

 private:
  Alignment a_;
  std::vector<NodePtr> children_;
};

// An empty length that is never smaller than its minimum while a stack axis is set.
class SpacerNode final : public Node {
 public:
  bool memoized() const override { return false; }
  explicit SpacerNode(qreal minLength) : min_(sane(minLength)) {}
  NodeKind kind() const override { return NodeKind::Spacer; }
  bool internable() const override { return true; }
  bool sameParams(const Node& o) const override { return min_ == static_cast<const SpacerNode&>(o).min_; }
  size_t paramsHash() const override { return ::qHash(min_); }
  bool isSpacer() const override { return true; }

 protected:
  QSizeF measure(const Proposal& p, LayoutContext& ctx) const override {
    // Without an axis it takes whatever is offered both ways, and the minimum plays no part.
    if (!ctx.stackAxis) return {p.width.value_or(0), p.height.value_or(0)};
    const Axis a = *ctx.stackAxis;
    // Offered 3 with minimum 8 it takes 8, and offered nothing it also takes 8. Offered infinity
    // it answers infinity, which marks it as fully flexible. The zero cross size keeps it from
    // thickening the stack.
    const qreal main = std::max(min_, p.along(a).value_or(min_));
    return oriented(a, main, 0);
  }

 private:
  qreal min_;
};

}  // namespace

// The node stores the alignment as a plain integer, so this builder and its VStack twin are where
// the axis is paired with the right enum.
View HStack(qreal spacing, VAlign alignment, Views children) {
  return makeView(std::make_shared<StackNode>(Axis::Horizontal, spacing, int(alignment), std::move(children)));
}
View HStack(qreal spacing, Views children) { return HStack(spacing, VAlign::Center, std::move(children)); }
View HStack(Views children) { return HStack(DefaultSpacing, VAlign::Center, std::move(children)); }
View VStack(qreal spacing, HAlign alignment, Views children) {
  return makeView(std::make_shared<StackNode>(Axis::Vertical, spacing, int(alignment), std::move(children)));
}
View VStack(qreal spacing, Views children) { return VStack(spacing, HAlign::Center, std::move(children)); }
View VStack(Views children) { return VStack(DefaultSpacing, HAlign::Center, std::move(children)); }
View ZStack(Alignment alignment, Views children) {
  return makeView(std::make_shared<ZStackNode>(alignment, std::move(children)));
}
View ZStack(Views children) { return ZStack(Center, std::move(children)); }
View Spacer(qreal minLength) { return makeView(std::make_shared<SpacerNode>(minLength)); }

}  // namespace tovlin::ui
