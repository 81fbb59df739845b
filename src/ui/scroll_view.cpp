#include "ui/scroll_view.h"

#include "ui/animation_store.h"
#include "ui/node.h"

namespace tovlin::ui {

using namespace detail;

namespace {

class ScrollNode final : public ModifierNode {
 public:
  ScrollNode(NodePtr c, Axis a) : ModifierNode(std::move(c)), axis_(a) {}
  NodeKind kind() const override { return NodeKind::Scroll; }
  bool internable() const override { return true; }
  bool sameParams(const Node& o) const override { return axis_ == static_cast<const ScrollNode&>(o).axis_; }
  size_t paramsHash() const override { return ::qHash(int(axis_)); }
  bool retainsPlacement() const override { return true; }
  bool readsStore() const override { return true; }
  // Holds while the offset stays; the store keeps it for another frame.
  bool refresh(LayoutNode& n, LayoutContext& ctx) const override {
    if (n.children.empty()) return false;
    const QSizeF cs = std::as_const(n.children).front().frame.size();
    const qreal overflow = axis_ == Axis::Horizontal ? cs.width() - n.frame.width() : cs.height() - n.frame.height();
    const QString k = scrollKey(n.idPath);
    const qreal offset = qBound<qreal>(0, ctx.store->number(k).value_or(0), std::max<qreal>(0, overflow));
    ctx.store->setNumber(k, offset);
    return offset == n.value && refreshChildren(n, ctx);
  }

  void place(LayoutNode& out, const Proposal& p, LayoutContext& ctx) const override {
    ScopedContext scope(ctx);
    ctx.stackAxis.reset();
    const Proposal cp = childProposal(p);
    const QSizeF cs = content_->size(cp, ctx);
    // The offset is kept in range as the content or the bounds change.
    const qreal overflow = axis_ == Axis::Horizontal ? cs.width() - out.frame.width() : cs.height() - out.frame.height();
    qreal offset = 0;
    if (ctx.store) {
      offset = qBound<qreal>(0, ctx.store->number(key(ctx)).value_or(0), std::max<qreal>(0, overflow));
      ctx.store->setNumber(key(ctx), offset);
    }
    out.value = offset;
    QPointF at = out.frame.topLeft();
    if (axis_ == Axis::Horizontal) at += QPointF(-offset, alignedOffset(out.frame.size(), cs, Center).y());
    else at += QPointF(alignedOffset(out.frame.size(), cs, Center).x(), -offset);
    // Only what is in view, and half a view either side, is placed (and so painted and hit-tested).
    const std::optional<QRectF> outer = ctx.visible;
    const qreal mw = axis_ == Axis::Horizontal ? out.frame.width() / 2 : 0;
    const qreal mh = axis_ == Axis::Vertical ? out.frame.height() / 2 : 0;
    QRectF window = out.frame.adjusted(-mw, -mh, mw, mh);
    if (outer) window &= *outer;
    ctx.visible = window;
    out.children.push_back(placeNode(*content_, QRectF(at, cs), cp, ctx));
    ctx.visible = outer;
  }

  // Across its axis the content sits centred; along it, where the offset puts it:
  // a guide the scrolled content sets does not stay put, so the view sets none.
  std::optional<qreal> explicitGuide(Guide g, QSizeF s, const Proposal& p, LayoutContext& ctx) const override {
    if (isVertical(g) == (axis_ == Axis::Vertical)) return std::nullopt;
    ScopedContext scope(ctx);
    ctx.stackAxis.reset();
    const Proposal cp = childProposal(p);
    const QSizeF cs = content_->size(cp, ctx);
    return contentGuide(g, *content_, cs, cp, alignedOffset(s, cs, Center), ctx);
  }

  static QString key(const LayoutContext& ctx) { return scrollKey(ctx.idPath); }
  Axis axis() const { return axis_; }

 protected:
  QSizeF measure(const Proposal& p, LayoutContext& ctx) const override {
    ScopedContext scope(ctx);
    ctx.stackAxis.reset();
    const QSizeF cs = content_->size(childProposal(p), ctx);
    // Greedy along the scrolling axis, the content's size across it.
    if (axis_ == Axis::Horizontal) return {p.width && !std::isinf(*p.width) ? *p.width : cs.width(), cs.height()};
    return {cs.width(), p.height && !std::isinf(*p.height) ? *p.height : cs.height()};
  }

 private:
  Proposal childProposal(const Proposal& p) const {
    return axis_ == Axis::Horizontal ? Proposal(std::nullopt, p.height) : Proposal(p.width, std::nullopt);
  }
  Axis axis_;
};

}  // namespace

QString scrollKey(const QString& idPath) { return idPath + QStringLiteral("#scroll"); }

std::optional<Axis> scrollAxis(const LayoutNode& n) {
  if (n.kind != NodeKind::Scroll) return std::nullopt;
  const auto* scroll = dynamic_cast<const ScrollNode*>(n.node.get());
  if (!scroll) return std::nullopt;
  return scroll->axis();
}

View ScrollView(Axis axis, const View& content) { return makeView(std::make_shared<ScrollNode>(content.node(), axis)); }

}  // namespace tovlin::ui
