/*
 * Lays children out one after another along an axis with a fixed gap between them. Measuring and
 * placing both draw on one kept table of sizes, starts and ends; placing searches it for the
 * children that meet the visible window and places just those. The two builders at the end differ
 * in axis and in how an alignment becomes start, centre or end.
 */
#include "ui/lazy_stack.h"

#include "ui/node.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace tovlin::ui {

using namespace detail;

namespace {

// Equal stacks can share one node, which layouts on several threads may then use at once, so the
// kept table sits behind a mutex.
class LazyStackNode final : public Node {
 public:
  // `where`: 0 start, 1 centre, 2 end of the cross axis.
  LazyStackNode(Axis axis, qreal spacing, int where, Views children)
      : axis_(axis), spacing_(std::isnan(spacing) ? 0 : spacing), where_(where), children_(nodesOf(children)) {}
  NodeKind kind() const override { return NodeKind::Stack; }
  bool internable() const override { return true; }
  bool sameParams(const Node& o) const override {
    const auto& n = static_cast<const LazyStackNode&>(o);
    return axis_ == n.axis_ && spacing_ == n.spacing_ && where_ == n.where_;
  }
  size_t paramsHash() const override { return qHashMulti(0, int(axis_), spacing_, where_); }
  size_t childCount() const override { return children_.size(); }
  const Node* childAt(size_t i) const override { return children_[i].get(); }

  void place(LayoutNode& out, const Proposal& p, LayoutContext& ctx) const override {
    if (children_.empty()) return;
    ScopedContext scope(ctx);
    // Set before measuring, since a child's size is cached under the axis of the stack around it.
    ctx.stackAxis = axis_;
    const std::shared_ptr<const Sizes> s = sizes(p, ctx);
    const bool horizontal = axis_ == Axis::Horizontal;
    const qreal origin = horizontal ? out.frame.left() : out.frame.top();
    const qreal cross = horizontal ? out.frame.height() : out.frame.width();
    // The children that meet the window along the axis: starts are ascending.
    size_t first = 0, last = children_.size();
    // Negative spacing can put a start before the previous one, and the searches below need
    // ascending order, so then every child is placed.
    if (ctx.visible && spacing_ >= 0) {
      const QRectF& w = *ctx.visible;
      const bool across = horizontal ? out.frame.bottom() >= w.top() && out.frame.top() <= w.bottom()
                                     : out.frame.right() >= w.left() && out.frame.left() <= w.right();
      if (!across) return;
      // Window edges become distances from the stack's start. Widths 50, 50, 50 with spacing 10
      // give starts 0, 60, 120 and ends 50, 110, 170; a window from 55 to 100 gives first 1 and
      // last 2, so just the middle child.
      const qreal lo = (horizontal ? w.left() : w.top()) - origin;
      const qreal hi = (horizontal ? w.right() : w.bottom()) - origin;
      // The first child whose end reaches lo, then up to the first that starts past hi.
      first = size_t(std::partition_point(s->ends.begin(), s->ends.end(), [lo](qreal e) { return e < lo; }) -
                     s->ends.begin());
      last = size_t(std::partition_point(s->starts.begin(), s->starts.end(), [hi](qreal b) { return b <= hi; }) -
                    s->starts.begin());
    }
    const Proposal cp = childProposal(p);
    for (size_t i = first; i < last; ++i) {
      const QSizeF size = s->sizes[i];
      const qreal c = horizontal ? size.height() : size.width();
      // With a cross length of 40, a child of 30 sits at 0, 5 or 10; a child longer than the stack
      // gets a negative offset unless start-aligned.
      const qreal off = where_ == 0 ? 0 : where_ == 1 ? (cross - c) / 2 : cross - c;
      const QPointF at = horizontal ? QPointF(s->starts[i], off) : QPointF(off, s->starts[i]);
      // Once first is above 0, an index in out.children no longer matches children_.
      out.children.push_back(placeNode(*children_[i], QRectF(out.frame.topLeft() + at, size), cp, ctx));
    }
  }

 protected:
  QSizeF measure(const Proposal& p, LayoutContext& ctx) const override {
    if (children_.empty()) return {0, 0};
    ScopedContext scope(ctx);
    ctx.stackAxis = axis_;
    const std::shared_ptr<const Sizes> s = sizes(p, ctx);
    return axis_ == Axis::Horizontal ? QSizeF(s->main, s->cross) : QSizeF(s->cross, s->main);
  }

 private:
  struct Sizes {
    Environment env;
    const TextMeasurer* measurer = nullptr;
    std::optional<qreal> across;
    std::vector<QSizeF> sizes;
    std::vector<qreal> starts, ends;  // along the axis, from the stack's start
    qreal main = 0, cross = 0;
  };

  Proposal childProposal(const Proposal& p) const {
    return axis_ == Axis::Horizontal ? Proposal(std::nullopt, p.height) : Proposal(p.width, std::nullopt);
  }

  // The children's sizes, kept while what they follow from stays the same.
  std::shared_ptr<const Sizes> sizes(const Proposal& p, LayoutContext& ctx) const {
    const std::optional<qreal> across = p.across(axis_);
    {
      std::lock_guard lock(mutex_);
      // Environments are compared by value, so a newly derived one with equal values still hits.
      if (kept_ && kept_->measurer == ctx.measurer && kept_->across == across && kept_->env.sameValues(ctx.env))
        return kept_;
    }
    // Measured outside the lock, so two threads may both do the work; each returns its own table,
    // and the last one stored is kept.
    auto s = std::make_shared<Sizes>();
    s->env = ctx.env;
    s->measurer = ctx.measurer;
    s->across = across;
    const Proposal cp = childProposal(p);
    const size_t n = children_.size();
    s->sizes.resize(n);
    s->starts.resize(n);
    s->ends.resize(n);
    qreal pos = 0;
    for (size_t i = 0; i < n; ++i) {
      const QSizeF size = children_[i]->size(cp, ctx);
      const qreal len = axis_ == Axis::Horizontal ? size.width() : size.height();
      s->sizes[i] = size;
      s->starts[i] = pos;
      s->ends[i] = pos + len;
      pos += len + spacing_;
      s->cross = std::max(s->cross, axis_ == Axis::Horizontal ? size.height() : size.width());
    }
    // The loop adds a gap after the last child too: lengths 50 and 50 with spacing 10 end at 120,
    // giving 110. The clamp covers negative spacing that outweighs the lengths.
    s->main = std::max<qreal>(0, pos - spacing_);
    std::lock_guard lock(mutex_);
    kept_ = s;
    return s;
  }

  Axis axis_;
  qreal spacing_;
  int where_;
  std::vector<NodePtr> children_;
  mutable std::mutex mutex_;
  mutable std::shared_ptr<const Sizes> kept_;
};

}  // namespace

View LazyHStack(qreal spacing, VAlign alignment, Views children) {
  const int where = alignment == VAlign::Top ? 0 : alignment == VAlign::Bottom ? 2 : 1;
  return makeView(std::make_shared<LazyStackNode>(Axis::Horizontal, spacing, where, std::move(children)));
}

View LazyVStack(qreal spacing, HAlign alignment, Views children) {
  const int where = alignment == HAlign::Leading ? 0 : alignment == HAlign::Trailing ? 2 : 1;
  return makeView(std::make_shared<LazyStackNode>(Axis::Vertical, spacing, where, std::move(children)));
}

}  // namespace tovlin::ui
