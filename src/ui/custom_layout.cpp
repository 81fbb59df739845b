/*
 * Lets a caller's Layout object size and arrange child views as one node of the tree. Each child
 * is wrapped in a SubviewRef, and the layout works through LayoutSubview handles pointing at
 * those, so its size requests go straight to the child. Measuring hands out refs without a
 * placement slot; placing and guide lookup both go through placeAll, which gathers a frame and
 * proposal for every child. The handles point into vectors local to each call, so a layout must
 * not keep them after it returns.
 */
#include "ui/custom_layout.h"

#include "ui/node.h"

namespace tovlin::ui {

using namespace detail;

namespace detail {
struct SubviewRef {
  const Node* node;
  LayoutContext* ctx;
  struct Placement { QRectF frame; Proposal proposal; bool placed = false; };
  Placement* placement = nullptr;  // only while placing
};
}  // namespace detail

QSizeF LayoutSubview::sizeThatFits(const Proposal& p) const { return ref_->node->size(p, *ref_->ctx); }

// Without a slot, that is while measuring, this does nothing. A second call for the same child
// overwrites the first.
void LayoutSubview::place(QPointF position, UnitPoint anchor, const Proposal& p) const {
  if (!ref_->placement) return;
  const QSizeF s = ref_->node->size(p, *ref_->ctx);
  // Shifts the frame so that the anchor lands on the position: a 40×20 child anchored at (0.5,
  // 0.5) on (100, 50) gets its top left at (80, 40).
  ref_->placement->frame = QRectF(position - QPointF(anchor.x * s.width(), anchor.y * s.height()), s);
  ref_->placement->proposal = p;
  ref_->placement->placed = true;
}

double LayoutSubview::priority() const { return ref_->node->priority(); }

namespace {

class CustomLayoutNode final : public Node {
 public:
  CustomLayoutNode(std::shared_ptr<const Layout> l, Views children)
      : layout_(std::move(l)), children_(nodesOf(children)) {}
  NodeKind kind() const override { return NodeKind::CustomLayout; }
  bool retainsPlacement() const override { return true; }
  // A layout object is code: only the same one is the same.
  bool internable() const override { return true; }
  bool sameParams(const Node& o) const override { return layout_ == static_cast<const CustomLayoutNode&>(o).layout_; }
  // Hashes the same pointer sameParams compares, so nodes equal there hash alike.
  size_t paramsHash() const override { return ::qHash(quintptr(layout_.get())); }
  bool paintsLike(const Node&) const override { return true; }  // where it puts them is in its children's placements
  size_t childCount() const override { return children_.size(); }
  const Node* childAt(size_t i) const override { return children_[i].get(); }

  void place(LayoutNode& out, const Proposal& p, LayoutContext& ctx) const override {
    if (!layout_) return;
    ScopedContext scope(ctx);
    ctx.stackAxis.reset();
    // The layout runs to its end before any child is placed, so children are appended in their own
    // order, whatever order it placed them in.
    const std::vector<SubviewRef::Placement> placements = placeAll(out.frame, p, ctx);
    for (size_t i = 0; i < children_.size(); ++i)
      out.children.push_back(placeNode(*children_[i], placements[i].frame, placements[i].proposal, ctx));
  }
  std::optional<qreal> explicitGuide(Guide g, QSizeF size, const Proposal& p, LayoutContext& ctx) const override {
    if (!layout_) return std::nullopt;
    ScopedContext scope(ctx);
    ctx.stackAxis.reset();
    // Runs the layout again in a rectangle at the origin, so the child offsets passed on are
    // relative to this node's top left.
    const std::vector<SubviewRef::Placement> placements = placeAll(QRectF(QPointF(), size), p, ctx);
    return guideOfChildren(g, children_.size(), [&](size_t i) {
      const SubviewRef::Placement& pl = placements[i];
      return contentGuide(g, *children_[i], pl.frame.size(), pl.proposal, pl.frame.topLeft(), ctx);
    });
  }

 protected:
  QSizeF measure(const Proposal& p, LayoutContext& ctx) const override {
    if (!layout_) return {0, 0};
    ScopedContext scope(ctx);
    ctx.stackAxis.reset();
    std::vector<SubviewRef> refs;
    for (const NodePtr& c : children_) refs.push_back({c.get(), &ctx, nullptr});
    LayoutSubviews subs;
    // Taken in a second loop because push_back may move the refs, which would leave earlier
    // handles dangling.
    for (SubviewRef& r : refs) subs.emplace_back(&r);
    return layout_->sizeThatFits(p, subs);
  }

 private:
  // Where the layout puts each child in `frame`; unplaced children sit at the
  // centre at their ideal size.
  std::vector<SubviewRef::Placement> placeAll(const QRectF& frame, const Proposal& p, LayoutContext& ctx) const {
    std::vector<SubviewRef> refs;
    std::vector<SubviewRef::Placement> placements(children_.size());
    for (size_t i = 0; i < children_.size(); ++i) refs.push_back({children_[i].get(), &ctx, &placements[i]});
    LayoutSubviews subs;
    for (SubviewRef& r : refs) subs.emplace_back(&r);
    layout_->placeSubviews(frame, p, subs);
    for (size_t i = 0; i < children_.size(); ++i) {
      SubviewRef::Placement& pl = placements[i];
      if (pl.placed) continue;
      // Measured with the unspecified proposal, which is also what the untouched slot still holds,
      // so the child is later placed with the proposal it was sized for.
      const QSizeF s = children_[i]->size({}, ctx);
      pl.frame = QRectF(frame.center() - QPointF(s.width() / 2, s.height() / 2), s);
    }
    return placements;
  }

  std::shared_ptr<const Layout> layout_;
  std::vector<NodePtr> children_;
};

}  // namespace

View CustomLayout(std::shared_ptr<const Layout> layout, Views children) {
  return makeView(std::make_shared<CustomLayoutNode>(std::move(layout), std::move(children)));
}

}  // namespace tovlin::ui
