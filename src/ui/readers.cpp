#include "ui/readers.h"

#include "ui/animation_store.h"
#include "ui/layout_cache.h"
#include "ui/node.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>


namespace tovlin::ui {

using namespace detail;

namespace {

// Content built during layout; built once per layout for the same inputs.
class BuilderNode : public Node {
 public:
  NodeKind kind() const override { return NodeKind::Reader; }
  bool retainsPlacement() const override { return true; }
  bool paintsLike(const Node&) const override { return true; }  // what it built is its child
  void place(LayoutNode& out, const Proposal& p, LayoutContext& ctx) const override {
    const NodePtr c = content(p, ctx);
    const Proposal cp = childProposal(p, ctx);
    const QSizeF cs = c->size(cp, ctx);
    out.children.push_back(placeNode(*c, QRectF(out.frame.topLeft() + alignedOffset(out.frame.size(), cs, TopLeading), cs), cp, ctx));
  }
  std::optional<qreal> explicitGuide(Guide g, QSizeF, const Proposal& p, LayoutContext& ctx) const override {
    const NodePtr c = content(p, ctx);
    const Proposal cp = childProposal(p, ctx);
    return contentGuide(g, *c, c->size(cp, ctx), cp, QPointF(), ctx);
  }

 protected:
  QSizeF measure(const Proposal& p, LayoutContext& ctx) const override {
    return content(p, ctx)->size(childProposal(p, ctx), ctx);
  }
  virtual View build(const Proposal& p, LayoutContext& ctx) const = 0;
  // The part of the proposal the content depends on (memo key).
  virtual Proposal buildKey(const Proposal& p, LayoutContext& ctx) const { return {}; }
  virtual Proposal childProposal(const Proposal& p, LayoutContext& ctx) const { return p; }

  NodePtr content(const Proposal& p, LayoutContext& ctx) const {
    const Proposal k = buildKey(p, ctx);
    const SizeKey key = memoKey(this, ctx, k);
    // What is built from the same key is the same in every layout; a builder
    // whose key moves (a spring's value) answers for itself anew each time.
    if (!pure()) ++ctx.dynamic;
    if (const NodePtr* n = ctx.cache->builds.find(key, ctx.cache->generation)) return *n;
    // Interned: the parts of a rebuilt content equal to the last one's are its nodes.
    return ctx.cache->builds.insert(key, intern(build(p, ctx).node()), shared_from_this(), ctx.env,
                                    ctx.cache->generation);
  }
  // False when the key follows something that moves between layouts.
  virtual bool pure() const { return true; }
};

class WidthReaderNode final : public BuilderNode {
 public:
  explicit WidthReaderNode(std::function<View(qreal)> f) : f_(std::move(f)) {}

 protected:
  QSizeF measure(const Proposal& p, LayoutContext& ctx) const override {
    const qreal w = width(p);
    return {w, content(p, ctx)->size(childProposal(p, ctx), ctx).height()};
  }
  View build(const Proposal& p, LayoutContext&) const override { return f_ ? f_(width(p)) : View(); }
  Proposal buildKey(const Proposal& p, LayoutContext&) const override { return {width(p), std::nullopt}; }
  Proposal childProposal(const Proposal& p, LayoutContext&) const override { return {width(p), p.height}; }

 private:
  static qreal width(const Proposal& p) {
    if (!p.width || std::isinf(*p.width)) return 0;
    return *p.width;
  }
  std::function<View(qreal)> f_;
};

class EnvironmentReaderNode final : public BuilderNode {
 public:
  explicit EnvironmentReaderNode(std::function<View(const Environment&)> f) : f_(std::move(f)) {}

 protected:
  View build(const Proposal&, LayoutContext& ctx) const override { return f_ ? f_(ctx.env) : View(); }

 private:
  std::function<View(const Environment&)> f_;
};

class MeasuringReaderNode final : public BuilderNode {
 public:
  explicit MeasuringReaderNode(std::function<View(TextMeasurer&, const Environment&)> f) : f_(std::move(f)) {}

 protected:
  View build(const Proposal&, LayoutContext& ctx) const override { return f_ ? f_(*ctx.measurer, ctx.env) : View(); }

 private:
  std::function<View(TextMeasurer&, const Environment&)> f_;
};

class AnimatedNode final : public BuilderNode {
 public:
  AnimatedNode(QString key, qreal target, Spring s, qreal lo, qreal hi, std::function<View(qreal)> f)
      : key_(std::move(key)), target_(target), spring_(s), lo_(lo), hi_(hi), f_(std::move(f)) {}

  // Live: a frame that moves only time brings a kept result up to date by
  // placing this content again, where it was, and nothing around it.
  bool readsStore() const override { return true; }
  void place(LayoutNode& out, const Proposal& p, LayoutContext& ctx) const override {
    if (ctx.visible) ++ctx.unrefreshable;  // placed for a scrolled window a refresh does not know
    asked(p, ctx);
    out.value = value(ctx);
    BuilderNode::place(out, p, ctx);
  }
  // The parent placed it by its size alone: while the content for the new
  // value takes the same size, nothing outside it moves.
  bool refresh(LayoutNode& n, LayoutContext& ctx) const override {
    if (!ctx.store || n.children.size() != 1) return false;
    ScopedContext scope(ctx);
    ctx.env = n.env;
    ctx.idPath = n.idPath;
    ctx.stackAxis = n.stackAxis;
    const qreal v = value(ctx);
    if (v == n.value) return refreshChildren(n, ctx);
    // Placed again whole: every view inside takes its value, and any that is
    // no longer there is found leaving.
    const bool skip = ctx.skipResting;
    ctx.skipResting = false;
    ctx.replacedUnder.append(n.idPath);
    const bool held = replace(n, v, ctx);
    ctx.skipResting = skip;
    return held;
  }
  bool restless(const LayoutNode& n) const override {
    const qreal rest = std::clamp(target_, lo_, hi_);
    // Held at a bound it overshoots, a lightly damped spring may still come back.
    return n.value != rest || ((rest == lo_ || rest == hi_) && !settlesPastBounds());
  }
  // The value only chooses the content, which draws everything: damage is
  // found in it, not the whole area it may take at any value.
  qreal paintedValue(const LayoutNode&) const override { return 0; }
  std::optional<qreal> explicitGuide(Guide g, QSizeF s, const Proposal& p, LayoutContext& ctx) const override {
    ++ctx.unrefreshable;  // a guide of moving content may move while the size stays
    return BuilderNode::explicitGuide(g, s, p, ctx);
  }

 protected:
  bool pure() const override { return false; }  // built from the spring's value, which moves
  View build(const Proposal&, LayoutContext& ctx) const override { return f_ ? f_(value(ctx)) : View(); }
  Proposal buildKey(const Proposal&, LayoutContext& ctx) const override { return {value(ctx), std::nullopt}; }
  QSizeF measure(const Proposal& p, LayoutContext& ctx) const override {
    asked(p, ctx);
    return BuilderNode::measure(p, ctx);
  }

 private:
  bool replace(LayoutNode& n, qreal v, LayoutContext& ctx) const {
    const NodePtr c = content(n.proposal, ctx);
    const Proposal cp = childProposal(n.proposal, ctx);
    const QSizeF cs = c->size(cp, ctx);
    const QRectF last = std::as_const(n.children).front().frame;
    if (cs != last.size()) return false;
    // The last frame's content is where a refresh of that frame finds what it can keep.
    const LayoutNode* previous = std::exchange(ctx.previous, ctx.lastFrame ? &n : nullptr);
    const size_t previousNext = std::exchange(ctx.previousNext, 0);
    LayoutNode placed = placeNode(*c, QRectF(last.topLeft(), cs), cp, ctx);
    ctx.previous = previous;
    ctx.previousNext = previousNext;
    n.readsBackdrop = placed.readsBackdrop;
    n.children.clear();
    n.children.push_back(std::move(placed));
    n.value = v;
    return true;
  }
  void asked(const Proposal& p, LayoutContext& ctx) const {
    const auto it = ctx.animatedAsked.constFind(this);
    if (it == ctx.animatedAsked.constEnd()) ctx.animatedAsked.insert(this, p);
    else if (!(it.value() == p)) ++ctx.unrefreshable;
  }

  qreal value(LayoutContext& ctx) const {
    if (!ctx.store) return std::clamp(target_, lo_, hi_);
    if (ctx.valued == this) return ctx.value;
    ctx.valued = this;
    ctx.value = storeValue(ctx);
    return ctx.value;
  }
  qreal storeValue(LayoutContext& ctx) const {
    // Overshooting past the bound it is heading for, a well damped spring shows
    // that bound until it has all but stopped (each swing is at most a
    // thirtieth of the one before, so it comes back into range by a thousandth
    // of its travel at most): it is at rest there now, and asks for no more frames.
    const qreal v = settlesPastBounds() ? ctx.store->animatedValue(key_, target_, spring_, lo_, hi_)
                                        : ctx.store->animatedValue(key_, target_, spring_);
    return std::clamp(v, lo_, hi_);
  }

  bool settlesPastBounds() const {
    const qreal zeta = spring_.dampingFraction;
    if (zeta >= 1) return true;
    if (zeta <= 0) return false;
    const qreal swing = std::exp(-M_PI * zeta / std::sqrt(1 - zeta * zeta));  // one extreme to the next
    return swing * swing < 1e-3;
  }

  QString key_;
  qreal target_;
  Spring spring_;
  qreal lo_, hi_;
  std::function<View(qreal)> f_;
};

}  // namespace

View WidthReader(std::function<View(qreal)> build) { return makeView(std::make_shared<WidthReaderNode>(std::move(build))); }
View EnvironmentReader(std::function<View(const Environment&)> build) {
  return makeView(std::make_shared<EnvironmentReaderNode>(std::move(build)));
}
View MeasuringReader(std::function<View(TextMeasurer&, const Environment&)> build) {
  return makeView(std::make_shared<MeasuringReaderNode>(std::move(build)));
}
View Animated(const QString& key, qreal target, Spring spring, std::function<View(qreal)> build) {
  constexpr qreal kAll = std::numeric_limits<qreal>::infinity();
  return Animated(key, target, spring, -kAll, kAll, std::move(build));
}
View Animated(const QString& key, qreal target, Spring spring, qreal lo, qreal hi, std::function<View(qreal)> build) {
  // Bounds that are not a range (a NaN, or upside down) bound nothing.
  if (!(lo <= hi)) {
    lo = -std::numeric_limits<qreal>::infinity();
    hi = std::numeric_limits<qreal>::infinity();
  }
  return makeView(std::make_shared<AnimatedNode>(key, std::isnan(target) ? 0 : target, spring, lo, hi, std::move(build)));
}

}  // namespace tovlin::ui
