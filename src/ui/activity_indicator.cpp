/*
 * Draws eight spokes around a centre, fading behind a bright one that follows the animation
 * store's clock. place and refresh put the fraction of the current second in the layout node's
 * value, paintedValue turns that into a spoke number, and paint draws from the number alone.
 * Without a store the value is 0 and the spinner stands still.
 */
#include "ui/activity_indicator.h"

#include "ui/animation_store.h"
#include "ui/node.h"

#include <cmath>

namespace tovlin::ui {

using namespace detail;

namespace {

class IndicatorNode final : public Node {
 public:
  NodeKind kind() const override { return NodeKind::Indicator; }
  bool internable() const override { return true; }
  // The node has no fields, so two indicators cannot differ.
  bool sameParams(const Node&) const override { return true; }
  bool readsStore() const override { return true; }
  bool restless(const LayoutNode&) const override { return true; }
  // Needs a store in the context, where place can do without one.
  bool refresh(LayoutNode& n, LayoutContext& ctx) const override {
    n.value = std::fmod(ctx.store->now(), 1.0);
    ctx.slowlyAnimating = true;
    return true;
  }
  void place(LayoutNode& out, const Proposal&, LayoutContext& ctx) const override {
    // Eight spokes; the bright one steps round once a second while a host animates.
    if (ctx.store) {
      out.value = std::fmod(ctx.store->now(), 1.0);
      ctx.slowlyAnimating = true;
    } else {
      out.value = 0;
    }
  }
  // The fraction stays below 1, so the result is 0 to 7: 0.49 gives int(3.92), spoke 3. It changes
  // eight times a second, however often frames come.
  qreal paintedValue(const LayoutNode& n) const override { return int(n.value * 8) % 8; }
  void paint(const LayoutNode& n, PaintContext& pc) const override {
    QPainter& p = *pc.painter;
    const QColor base = foreground(n.env).color(n.env.colorScheme());
    const QPointF c = n.frame.center();
    const qreal r = std::min(n.frame.width(), n.frame.height()) / 2;
    const int lead = int(paintedValue(n));
    p.save();
    for (int i = 0; i < 8; ++i) {
      QColor col = base;
      // Adding 8 keeps the remainder from going negative. With lead 2, spoke 2 has full alpha,
      // spoke 1 about 0.84 of it and spoke 3, seven steps behind, about 0.38.
      col.setAlphaF(float(base.alphaF() * (0.25 + 0.75 * std::pow(0.78, (lead - i + 8) % 8))));
      QPen pen(col, r * 0.22, Qt::SolidLine, Qt::RoundCap);
      p.setPen(pen);
      // The quarter turn back puts spoke 0 at the top; with y growing downwards the numbers run
      // clockwise.
      const qreal a = i * M_PI / 4 - M_PI / 2;
      p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * r * 0.45, c + QPointF(std::cos(a), std::sin(a)) * r * 0.9);
    }
    p.restore();
  }

 protected:
  QSizeF measure(const Proposal&, LayoutContext&) const override { return {20, 20}; }
};

}  // namespace

View ActivityIndicator() { return makeView(std::make_shared<IndicatorNode>()); }

}  // namespace tovlin::ui
