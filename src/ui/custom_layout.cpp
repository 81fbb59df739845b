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

void LayoutSubview::place(QPointF position, UnitPoint anchor, const Proposal& p) const {
  if (!ref_->placement) return;
  const QSizeF s = ref_->node->size(p, *ref_->ctx);
  ref_->placement->frame = QRectF(position - QPointF(anchor.x * s.width(), anchor.y * s.height()), s);
  ref_->placement->proposal = p;
  ref_->placement->placed = true;
}

double LayoutSubview::priority() const { return ref_->node->priority(); }

namespace {

class CustomLayoutNode final : public Node {
 public:
  CustomLayoutNode(std::shared_ptr<const Layout> l, Views children) : layout_(std::move(l)) {
    for (View& v : children)
      if (!v.isEmpty()) children_.push_back(v.node());
  }
  NodeKind kind() const override { return NodeKind::CustomLayout; }

  void place(LayoutNode& out, const Proposal& p, LayoutContext& ctx) const override {
    if (!layout_) return;
    ScopedContext scope(ctx);
    ctx.stackAxis.reset();
    std::vector<SubviewRef> refs;
    std::vector<SubviewRef::Placement> placements(children_.size());
    for (size_t i = 0; i < children_.size(); ++i) refs.push_back({children_[i].get(), &ctx, &placements[i]});
    LayoutSubviews subs;
    for (SubviewRef& r : refs) subs.emplace_back(&r);
    layout_->placeSubviews(out.frame, p, subs);
    for (size_t i = 0; i < children_.size(); ++i) {
      SubviewRef::Placement& pl = placements[i];
      if (!pl.placed) {  // unplaced children sit at the centre at their ideal size
        const QSizeF s = children_[i]->size({}, ctx);
        pl.frame = QRectF(out.frame.center() - QPointF(s.width() / 2, s.height() / 2), s);
      }
      out.children.push_back(placeNode(*children_[i], pl.frame, pl.proposal, ctx));
    }
  }

 protected:
  QSizeF measure(const Proposal& p, LayoutContext& ctx) const override {
    if (!layout_) return {0, 0};
    ScopedContext scope(ctx);
    ctx.stackAxis.reset();
    std::vector<SubviewRef> refs;
    for (const NodePtr& c : children_) refs.push_back({c.get(), &ctx, nullptr});
    LayoutSubviews subs;
    for (SubviewRef& r : refs) subs.emplace_back(&r);
    return layout_->sizeThatFits(p, subs);
  }

 private:
  std::shared_ptr<const Layout> layout_;
  std::vector<NodePtr> children_;
};

}  // namespace

View CustomLayout(std::shared_ptr<const Layout> layout, Views children) {
  return makeView(std::make_shared<CustomLayoutNode>(std::move(layout), std::move(children)));
}

}  // namespace tovlin::ui
