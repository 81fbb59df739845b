/*
 * Implements the view modifiers: a View method wraps the view's node in a new node that holds the
 * modifier's parameters and leaves the old view as it was. In layout a modifier node turns its own
 * proposal into one for its content, measures it, and places it inside its frame; measuring,
 * placing and guides must derive the same child proposal or they would disagree. Effects such as
 * opacity, scale, clip and mask act when the placed tree is painted. Ids, transitions and pops
 * also draw on the animation store, and a refresh updates their placed nodes without a new layout.
 */
#include "ui/view.h"

#include "ui/animation_store.h"
#include "ui/input_node.h"
#include "ui/node.h"
#include "ui/raster.h"

#include <QImage>

namespace tovlin::ui {

using namespace detail;

namespace {

// The cast is unchecked: the caller must already know that the node is an N, as sameParams()
// assumes of its argument.
template <class N> const N& as(const Node& o) { return static_cast<const N&>(o); }

// An open proposal stays open and a finite one stops at zero: 10 less 16 gives 0, not -6. A
// negative amount, from negative padding, makes the offer larger.
std::optional<qreal> minus(std::optional<qreal> v, qreal d) {
  if (!v) return v;
  return std::max<qreal>(0, *v - d);
}

// Takes its insets off the offer and adds them back to the answer. Offered 100 wide with 14 on
// either side, the content is offered 72; if it answers 60, the node is 88 wide.
class PaddingNode final : public ModifierNode {
 public:
  PaddingNode(NodePtr c, Edges e) : ModifierNode(std::move(c)), e_(e) {}
  NodeKind kind() const override { return NodeKind::Padding; }
  bool internable() const override { return true; }
  bool sameParams(const Node& o) const override { return e_ == as<PaddingNode>(o).e_; }
  size_t paramsHash() const override { return qHashMulti(0, e_.top, e_.leading, e_.bottom, e_.trailing); }
  void place(LayoutNode& out, const Proposal& p, LayoutContext& ctx) const override {
    const Proposal cp = childProposal(p);
    const QSizeF cs = content_->size(cp, ctx);
    out.children.push_back(placeNode(*content_, QRectF(out.frame.topLeft() + QPointF(e_.leading, e_.top), cs), cp, ctx));
  }
  // The content's guide is asked for with the content's offset inside the padding, the same one
  // place() uses, so a baseline matches where the text is drawn.
  std::optional<qreal> explicitGuide(Guide g, QSizeF, const Proposal& p, LayoutContext& ctx) const override {
    const Proposal cp = childProposal(p);
    return contentGuide(g, *content_, content_->size(cp, ctx), cp, QPointF(e_.leading, e_.top), ctx);
  }

 protected:
  QSizeF measure(const Proposal& p, LayoutContext& ctx) const override {
    const QSizeF cs = content_->size(childProposal(p), ctx);
    // Negative insets can outweigh the content: 10 wide with insets summing to -16 would give -6,
    // so the size stops at zero.
    return {std::max<qreal>(0, cs.width() + e_.width()), std::max<qreal>(0, cs.height() + e_.height())};
  }

 private:
  Proposal childProposal(const Proposal& p) const { return {minus(p.width, e_.width()), minus(p.height, e_.height())}; }
  Edges e_;
};

// A frame offers its content a size of its choosing and places the answer by
// its alignment inside its own size; the two kinds differ only in those choices.
class AlignedFrameNode : public ModifierNode {
 public:
  AlignedFrameNode(NodePtr c, Alignment a) : ModifierNode(std::move(c)), a_(a) {}
  NodeKind kind() const override { return NodeKind::Frame; }
  bool internable() const override { return true; }
  bool sameParams(const Node& o) const override { return a_ == as<AlignedFrameNode>(o).a_ && sameFrame(o); }
  size_t paramsHash() const override { return qHashMulti(frameHash(), int(a_.horizontal), int(a_.vertical)); }
  void place(LayoutNode& out, const Proposal& p, LayoutContext& ctx) const override {
    const Proposal cp = childProposal(p);
    const QSizeF cs = content_->size(cp, ctx);
    // The content keeps the size it answered even when that is larger than the frame. It then
    // sticks out, and nothing here cuts it off.
    out.children.push_back(placeNode(*content_, QRectF(out.frame.topLeft() + alignedOffset(out.frame.size(), cs, a_), cs), cp, ctx));
  }
  std::optional<qreal> explicitGuide(Guide g, QSizeF s, const Proposal& p, LayoutContext& ctx) const override {
    const Proposal cp = childProposal(p);
    const QSizeF cs = content_->size(cp, ctx);
    return contentGuide(g, *content_, cs, cp, alignedOffset(s, cs, a_), ctx);
  }

 protected:
  // Called by place(), explicitGuide() and the subclasses' measure(), so it must depend on nothing
  // but the proposal and the node's own fields.
  virtual Proposal childProposal(const Proposal& p) const = 0;
  // The limits of the frame, of a node of the same class.
  virtual bool sameFrame(const Node& o) const = 0;
  // Covers the same limits as sameFrame(), since frames that compare equal must also hash equal;
  // the alignment is added by paramsHash().
  virtual size_t frameHash() const = 0;

 private:
  Alignment a_;
};

// A given width or height is both what the content is offered and what the node reports, whatever
// the content answers. With width 40 and content that insists on 55, the node is still 40 wide. An
// axis that is not given passes the proposal down and the content's answer up.
class FixedFrameNode final : public AlignedFrameNode {
 public:
  FixedFrameNode(NodePtr c, std::optional<qreal> w, std::optional<qreal> h, Alignment a)
      : AlignedFrameNode(std::move(c), a), w_(sane(w)), h_(sane(h)) {}

 protected:
  QSizeF measure(const Proposal& p, LayoutContext& ctx) const override {
    const QSizeF cs = content_->size(childProposal(p), ctx);
    return {w_.value_or(cs.width()), h_.value_or(cs.height())};
  }
  Proposal childProposal(const Proposal& p) const override { return {w_ ? w_ : p.width, h_ ? h_ : p.height}; }
  bool sameFrame(const Node& o) const override {
    const auto& f = as<FixedFrameNode>(o);
    return w_ == f.w_ && h_ == f.h_;
  }
  size_t frameHash() const override { return qHashMulti(0, hashOf(w_), hashOf(h_)); }

 private:
  std::optional<qreal> w_, h_;
};

class FlexFrameNode final : public AlignedFrameNode {
 public:
  FlexFrameNode(NodePtr c, FlexFrame f) : AlignedFrameNode(std::move(c), f.alignment), f_(f) {
    f_.minWidth = sane(f_.minWidth); f_.idealWidth = sane(f_.idealWidth); f_.maxWidth = sane(f_.maxWidth);
    f_.minHeight = sane(f_.minHeight); f_.idealHeight = sane(f_.idealHeight); f_.maxHeight = sane(f_.maxHeight);
    // A minimum beats a smaller maximum: min 80 with max 50 becomes 80 and 80. offer() and
    // resolve() rely on the limits being in order, so that clamping to one cannot break the other.
    if (f_.minWidth && f_.maxWidth && *f_.maxWidth < *f_.minWidth) f_.maxWidth = f_.minWidth;
    if (f_.minHeight && f_.maxHeight && *f_.maxHeight < *f_.minHeight) f_.maxHeight = f_.minHeight;
  }

 protected:
  QSizeF measure(const Proposal& p, LayoutContext& ctx) const override {
    const QSizeF cs = content_->size(childProposal(p), ctx);
    return {resolve(cs.width(), p.width, f_.minWidth, f_.idealWidth, f_.maxWidth),
            resolve(cs.height(), p.height, f_.minHeight, f_.idealHeight, f_.maxHeight)};
  }
  Proposal childProposal(const Proposal& p) const override {
    return {offer(p.width, f_.minWidth, f_.idealWidth, f_.maxWidth),
            offer(p.height, f_.minHeight, f_.idealHeight, f_.maxHeight)};
  }
  bool sameFrame(const Node& o) const override {
    const FlexFrame& g = as<FlexFrameNode>(o).f_;
    return f_.minWidth == g.minWidth && f_.idealWidth == g.idealWidth && f_.maxWidth == g.maxWidth &&
           f_.minHeight == g.minHeight && f_.idealHeight == g.idealHeight && f_.maxHeight == g.maxHeight;
  }
  size_t frameHash() const override {
    return qHashMulti(0, hashOf(f_.minWidth), hashOf(f_.idealWidth), hashOf(f_.maxWidth), hashOf(f_.minHeight),
                      hashOf(f_.idealHeight), hashOf(f_.maxHeight));
  }

 private:
  // What the content is offered on one axis: the proposal, or else the ideal, kept within the
  // limits. Offered 300 with min 100 and max 200, it gets 200. With neither a proposal nor an
  // ideal the offer stays open, even if limits are set.
  static std::optional<qreal> offer(std::optional<qreal> p, std::optional<qreal> mn, std::optional<qreal> ideal,
                                    std::optional<qreal> mx) {
    std::optional<qreal> v = p ? p : ideal;
    if (!v) return v;
    qreal x = *v;
    if (mx) x = std::min(x, *mx);
    if (mn) x = std::max(x, *mn);
    return x;
  }
  // The frame's own length on one axis. A minimum lets the frame shrink below its content towards
  // the proposal, a maximum lets it grow beyond it. Content of 120 offered 80 with min 50 gives
  // 80; content of 50 offered 300 with an infinite maximum gives 300.
  static qreal resolve(qreal child, std::optional<qreal> p, std::optional<qreal> mn, std::optional<qreal> ideal,
                       std::optional<qreal> mx) {
    // Without limits the frame hugs its content, and the ideal counts only when nothing was
    // proposed.
    if (!mn && !mx) return (!p && ideal) ? *ideal : child;
    // With no proposal and no ideal the reference is the content's own length, so the two steps
    // below merely clamp it to the limits.
    const qreal ref = p ? *p : (ideal ? *ideal : child);
    qreal w = child;
    if (mn) w = std::max(*mn, std::min(w, ref));
    if (mx) w = std::min(*mx, std::max(w, ref));
    return w;
  }
  FlexFrame f_;
};

// Hides the proposal from its content on the chosen axes, so that the content takes its ideal
// length there. Offered 400 by 100 with just the horizontal axis fixed, the content sees an open
// width and a height of 100. The result may be larger than what the parent offered.
class FixedSizeNode final : public ModifierNode {
 public:
  FixedSizeNode(NodePtr c, bool h, bool v) : ModifierNode(std::move(c)), h_(h), v_(v) {}
  NodeKind kind() const override { return NodeKind::FixedSize; }
  bool internable() const override { return true; }
  bool sameParams(const Node& o) const override {
    const auto& f = as<FixedSizeNode>(o);
    return h_ == f.h_ && v_ == f.v_;
  }
  size_t paramsHash() const override { return qHashMulti(0, h_, v_); }
  void place(LayoutNode& out, const Proposal& p, LayoutContext& ctx) const override {
    const Proposal cp = childProposal(p);
    const QSizeF cs = content_->size(cp, ctx);
    // The node reports the content's own size, so centring moves it only where the frame it was
    // given differs from that size.
    out.children.push_back(placeNode(*content_, QRectF(out.frame.topLeft() + alignedOffset(out.frame.size(), cs, Center), cs), cp, ctx));
  }
  std::optional<qreal> explicitGuide(Guide g, QSizeF s, const Proposal& p, LayoutContext& ctx) const override {
    const Proposal cp = childProposal(p);
    const QSizeF cs = content_->size(cp, ctx);
    return contentGuide(g, *content_, cs, cp, alignedOffset(s, cs, Center), ctx);
  }

 protected:
  QSizeF measure(const Proposal& p, LayoutContext& ctx) const override { return content_->size(childProposal(p), ctx); }

 private:
  Proposal childProposal(const Proposal& p) const {
    return {h_ ? std::nullopt : p.width, v_ ? std::nullopt : p.height};
  }
  bool h_, v_;
};

// Leaves size and drawing alone and just carries a number that the surrounding container can read
// through priority(). NaN becomes 0: it is unequal even to itself, so two such nodes could never
// compare as the same.
class PriorityNode final : public ModifierNode {
 public:
  PriorityNode(NodePtr c, double p) : ModifierNode(std::move(c)), p_(std::isnan(p) ? 0 : p) {}
  NodeKind kind() const override { return NodeKind::Priority; }
  bool internable() const override { return true; }
  bool sameParams(const Node& o) const override { return p_ == as<PriorityNode>(o).p_; }
  size_t paramsHash() const override { return ::qHash(p_); }
  double priority() const override { return p_; }

 private:
  double p_;
};

// Children are [content, decoration]; paint order puts a background first.
class BackgroundNode final : public ModifierNode {
 public:
  // One class serves background and overlay, told apart by the flag. The decoration is interned
  // here because it is a second child, beside the content the base class holds.
  BackgroundNode(NodePtr c, NodePtr deco, Alignment a, bool overlay)
      : ModifierNode(std::move(c)), deco_(intern(std::move(deco))), a_(a), overlay_(overlay) {}
  NodeKind kind() const override { return overlay_ ? NodeKind::Overlay : NodeKind::Background; }
  bool internable() const override { return true; }
  // The decoration is not compared here: childAt() exposes it as a child next to the content, and
  // these are the remaining parameters.
  bool sameParams(const Node& o) const override {
    const auto& b = as<BackgroundNode>(o);
    return a_ == b.a_ && overlay_ == b.overlay_;
  }
  size_t paramsHash() const override { return qHashMulti(0, int(a_.horizontal), int(a_.vertical), overlay_); }
  size_t childCount() const override { return 2; }
  const Node* childAt(size_t i) const override { return i == 0 ? content_.get() : deco_.get(); }
  void place(LayoutNode& out, const Proposal& p, LayoutContext& ctx) const override {
    // The content goes first and gets the node's proposal and frame unchanged. The decoration is
    // then offered the finished frame's size, so it follows the content and has no say in the
    // layout around it.
    out.children.push_back(placeNode(*content_, out.frame, p, ctx));
    ScopedContext scope(ctx);
    // The decoration does not stand in the surrounding stack's row or column, so it must not see
    // that stack's axis. The content was placed before this and still did.
    ctx.stackAxis.reset();
    const Proposal dp(out.frame.size());
    const QSizeF ds = deco_->size(dp, ctx);
    out.children.push_back(placeNode(*deco_, QRectF(out.frame.topLeft() + alignedOffset(out.frame.size(), ds, a_), ds), dp, ctx));
  }
  // Reports on the child that is painted first: the decoration of a background, at index 1, or the
  // content under an overlay, at index 0. With a single child, that one counts either way.
  QRectF firstOpaqueArea(const LayoutNode& n) const override {
    if (n.children.empty()) return {};
    return opaqueArea(n.children[n.children.size() >= 2 && !overlay_ ? 1 : 0]);
  }
  void paint(const LayoutNode& n, PaintContext& pc) const override {
    if (n.children.size() < 2) return paintChildren(n, pc);
    if (overlay_) {
      paintNode(n.children[0], pc);
      paintNode(n.children[1], pc);
    } else {
      paintNode(n.children[1], pc);
      paintNode(n.children[0], pc);
    }
    // Children beyond the pair are painted last, above both, whichever way round the pair is.
    for (size_t i = 2; i < n.children.size(); ++i) paintNode(n.children[i], pc);
  }

 private:
  NodePtr deco_;
  Alignment a_;
  bool overlay_;
};

// What a node's content draws on, before its own effect: its frame and its
// children's bounds (their effects applied, worked out by layout: no walk of
// the subtree every frame).
QRectF subtreeBounds(const LayoutNode& n) {
  QRectF r = n.frame;
  // These kinds draw nothing outside their frame, so whatever their children reach to cannot widen
  // the bounds.
  if (confinesToFrame(n.kind)) return r;
  for (const LayoutNode& c : n.children) r = r.united(c.bounds);
  return r;
}

// Counts the leaves that draw, giving up once stopAt is reached. A caller that only needs to know
// whether there are at least two passes 2: after one leaf is found the next child gets a budget of
// 1, and a second leaf ends the walk.
int drawingLeaves(const LayoutNode& n, int stopAt) {
  if (n.children.empty()) return n.kind == NodeKind::Empty || n.kind == NodeKind::Spacer ? 0 : 1;
  int count = 0;
  for (const LayoutNode& c : n.children) {
    count += drawingLeaves(c, stopAt - count);
    if (count >= stopAt) break;
  }
  return count;
}

// True when the few shape fills below draw on pixels apart from each other
// (two glows at either end of a wide shape), through containers that change
// nothing of how they draw: faded each on its own, they make the picture a
// layer would, without the layer.
bool fillsApart(const LayoutNode& n, std::array<QRectF, 4>& areas, int& count) {
  if (n.kind == NodeKind::Empty || n.kind == NodeKind::Spacer) return true;
  if (n.children.empty()) {
    // Anything but a filled shape refuses, and so does a fifth fill, since the array holds four.
    // Refusing costs a layer but never changes the picture.
    if (n.kind != NodeKind::Shape || !n.node || !n.node->filledShape() || count == int(areas.size())) return false;
    // A device pixel between them, at any scale we draw at.
    const QRectF a = n.node->paintedArea(n).adjusted(-1, -1, 1, 1);
    // Both rectangles were grown by 1, so the gap must hold both margins. Fills spanning 0 to 10
    // and 11 to 20 become -1 to 11 and 10 to 21 and count as touching; one starting at 13 becomes
    // 12 and passes.
    for (int i = 0; i < count; ++i)
      if (areas[size_t(i)].intersects(a)) return false;
    areas[size_t(count++)] = a;
    return true;
  }
  // The kinds listed merely arrange or carry their children. Others, such as a clip or a scale,
  // may change where or how the fills below land, so they refuse.
  switch (n.kind) {
    case NodeKind::Stack: case NodeKind::ZStack: case NodeKind::Id: case NodeKind::Environment:
    case NodeKind::Reader: case NodeKind::Frame: case NodeKind::Padding: case NodeKind::Input: break;
    default: return false;
  }
  for (const LayoutNode& c : n.children)
    if (!fillsApart(c, areas, count)) return false;
  return true;
}

// Starts at the children because the node asking is itself an effect, which fillsApart() would
// refuse. One array and count serve all the children, so a fill in one is also tested against the
// fills in the others.
bool paintsApart(const LayoutNode& n) {
  std::array<QRectF, 4> areas;
  int count = 0;
  for (const LayoutNode& c : n.children)
    if (!fillsApart(c, areas, count)) return false;
  return true;
}

// True when everything below draws inside `path` already: a fill of the same
// shape in the same frame, or leaves whose bounds the path contains.
bool insideClip(const LayoutNode& n, const Shape& shape, const QRectF& frame, const QPainterPath& path,
                const std::array<QRectF, 4>& corners) {
  if (n.kind == NodeKind::Empty || n.kind == NodeKind::Spacer) return true;
  if (n.children.empty()) {
    // Tested before the bounds: a fill of the clip's own shape ends exactly at the clip's edge,
    // yet the corners of its bounding rectangle lie outside a curved path and would fail the test
    // below.
    if (n.node)
      if (auto s = n.node->filledShape(); s && *s == shape && n.frame == frame) return true;
    const QRectF& b = n.bounds;
    if (b.isEmpty()) return true;
    // The shape is the frame but for its curved corners' boxes: a rectangle
    // well inside the frame and clear of them is inside.
    const bool within = b.left() > frame.left() && b.top() > frame.top() && b.right() < frame.right() &&
                        b.bottom() < frame.bottom();
    // The cheap rectangle tests come first, sparing most of the work on the path for leaves in the
    // middle of the frame.
    if (within && std::none_of(corners.begin(), corners.end(), [&](const QRectF& c) { return c.intersects(b); }))
      return true;
    // Our shapes are convex: a rectangle is inside when its corners are.
    return path.contains(b.topLeft()) && path.contains(b.topRight()) && path.contains(b.bottomLeft()) &&
           path.contains(b.bottomRight());
  }
  // Last first: a background, the likeliest to reach the corners, is placed
  // after its content (the notch's black fill is found before the card's leaves).
  for (auto c = n.children.end(); c != n.children.begin();)
    if (!insideClip(*--c, shape, frame, path, corners)) return false;
  return true;
}

// Cuts its content to a shape, trying the cheaper ways first: a plain clip rectangle, then no clip
// at all when the content stays inside, then clipping in place, then masked layers for the
// corners, and last a single masked layer for the whole frame.
class ClipNode final : public ModifierNode {
 public:
  ClipNode(NodePtr c, Shape s) : ModifierNode(std::move(c)), shape_(s) {}
  NodeKind kind() const override { return NodeKind::Clip; }
  bool internable() const override { return true; }
  bool sameParams(const Node& o) const override { return shape_ == as<ClipNode>(o).shape_; }
  size_t paramsHash() const override { return hashOf(shape_); }
  std::optional<QPainterPath> outline(const LayoutNode& n) const override { return shape_.path(n.frame); }
  // The content's, inside the frame less a band along the edges the curved
  // corners sit on (those are cut out of what was there before).
  QRectF firstOpaqueArea(const LayoutNode& n) const override {
    if (n.children.empty()) return {};
    const QRectF inside = opaqueArea(n.child(0)) & n.frame;
    // A rectangle cuts nothing off inside the frame, so the content's opaque area stands as it is.
    if (inside.isEmpty() || shape_.kind() == Shape::Kind::Rectangle) return inside;
    if (shape_.kind() != Shape::Kind::RoundedRectangle) return {};
    const CornerRadii e = shape_.cornerExtents(n.frame);
    const QRectF f = n.frame;
    // Two rectangles miss the curved corners: one at full width between the top and bottom
    // corners, one at full height between the side corners. The larger is kept. For a 200 by 60
    // frame with corner extents of 20, across is 200 by 20 and down is 160 by 60, so down is used.
    const QRectF across = f.adjusted(0, std::max(e.topLeading, e.topTrailing), 0, -std::max(e.bottomLeading, e.bottomTrailing));
    const QRectF down = f.adjusted(std::max(e.topLeading, e.bottomLeading), 0, -std::max(e.topTrailing, e.bottomTrailing), 0);
    // Where the corners meet or overlap, a band has no width or height left. It counts as 0 here,
    // since multiplying two negative sides would make it look large.
    auto area = [](const QRectF& r) { return r.isEmpty() ? 0 : r.width() * r.height(); };
    return inside & (area(across) >= area(down) ? across : down);
  }
  void paint(const LayoutNode& n, PaintContext& pc) const override {
    if (shape_.kind() == Shape::Kind::Rectangle) {
      pc.painter->save();
      // Intersecting keeps a clip set further out in force; replacing it would let the content
      // show outside an outer clip.
      pc.painter->setClipRect(n.frame, Qt::IntersectClip);
      paintChildren(n, pc);
      pc.painter->restore();
      return;
    }
    // Clip paths are not antialiased, so curved clips go through masked layers,
    // only as large as the curved corners; the rest is clipped to rectangles.
    const QPainterPath path = shape_.path(n.frame);
    if (insideClip(n.child(0), shape_, n.frame, path, shape_.cornerBoxes(n.frame))) return paintChildren(n, pc);
    if (paintClippedInPlace(*pc.painter, shape_, n.frame, pc.cull, [&] { paintChildren(n, pc); })) return;
    // Used for the whole-frame layer and for the corner layers alike. The path stays in the
    // frame's coordinates and the transform passed in fits it to the layer at hand, so a corner
    // layer gets just its part of the curve.
    auto maskToPath = [&](QImage& layer, const QTransform& t) {
      applyMask(layer, t, [&](QPainter& mp) { mp.fillPath(path, Qt::black); });
    };
    QPainter& p = *pc.painter;
    const QTransform m = p.deviceTransform();
    const QRectF f = n.frame;
    const std::array<QRectF, 4> boxes = shape_.cornerBoxes(f);
    // From here the work is in device pixels, rounded outward to whole ones, so that the frame can
    // be divided into corner boxes and a remainder without a fraction of a pixel between them.
    const QRect devFrame = m.mapRect(f).toAlignedRect();
    QRegion rest(devFrame);
    QRect devBoxes[4];
    for (int i = 0; i < 4; ++i) {
      if (boxes[i].isEmpty()) continue;
      // The box is kept inside the frame and then taken out of the remainder, so the two do not
      // share pixels. Boxes skipped above stay default rectangles, which are empty, and the last
      // loop passes over them.
      devBoxes[i] = m.mapRect(boxes[i]).toAlignedRect() & devFrame;
      rest -= QRegion(devBoxes[i]);
    }
    // A single layer for the whole frame is used when the split does not pay or does not hold:
    // under rotation or shear a mapped rectangle is no longer a rectangle, more than six pieces
    // would paint the children too many times, and an empty remainder means the corners cover
    // everything.
    if (m.type() > QTransform::TxScale || rest.rectCount() > 6 || rest.isEmpty()) {
      paintLayer(pc, n.frame, 1, [&](PaintContext& lc) { paintChildren(n, lc); }, maskToPath);
      return;
    }
    const QTransform toWorld = m.inverted() * p.worldTransform();
    const QRect outerCull = pc.cull;
    for (const QRect& r : rest) {
      // A null cull means that nothing limits painting, so the piece itself becomes the limit.
      // Otherwise it is cut to the caller's, and a piece with nothing in common with that is
      // skipped.
      const QRect cull = outerCull.isNull() ? r : (r & outerCull);
      if (cull.isEmpty()) continue;
      p.save();
      p.setClipRect(toWorld.mapRect(QRectF(r)), Qt::IntersectClip);
      pc.cull = cull;
      paintChildren(n, pc);
      p.restore();
    }
    // The loop above narrowed the cull to one piece at a time. The corner layers, and whatever
    // paints after this node, need the caller's back.
    pc.cull = outerCull;
    for (const QRect& d : devBoxes) {
      if (d.isEmpty() || (!outerCull.isNull() && !d.intersects(outerCull))) continue;
      paintLayer(pc, m.inverted().mapRect(QRectF(d)), 1, [&](PaintContext& lc) { paintChildren(n, lc); }, maskToPath);
    }
  }

 private:
  Shape shape_;
};

// Paints the content into a layer and keeps it as far as the paint is opaque. With a band, the
// paint governs just that height at the top, and the content below it is kept whole.
class MaskNode final : public ModifierNode {
 public:
  MaskNode(NodePtr c, Paint p, std::optional<qreal> band = std::nullopt)
      : ModifierNode(std::move(c)), paint_(std::move(p)), band_(band) {}
  NodeKind kind() const override { return NodeKind::Mask; }
  bool internable() const override { return true; }
  bool sameParams(const Node& o) const override {
    const auto& m = as<MaskNode>(o);
    return paint_ == m.paint_ && band_ == m.band_;
  }
  size_t paramsHash() const override { return qHashMulti(0, hashOf(paint_), hashOf(band_)); }
  void paint(const LayoutNode& n, PaintContext& pc) const override {
    const QBrush brush = brushFor(paint_.resolved(n.env.colorScheme()), n.frame, n.env);
    paintLayer(pc, n.frame, 1, [&](PaintContext& lc) { paintChildren(n, lc); },
               [&](QImage& layer, const QTransform& t) {
                 applyMask(layer, t, [&](QPainter& mp) {
                   if (!band_) return mp.fillRect(n.frame, brush);
                   // The split is held inside the frame. With the top at 10, a height of 100 and a
                   // band of 20, the paint covers 10 to 30 and black 30 to 110; a band of 150
                   // stops at 110 and leaves the black part with no height.
                   const qreal split = std::clamp(n.frame.top() + *band_, n.frame.top(), n.frame.bottom());
                   mp.fillRect(QRectF(n.frame.left(), n.frame.top(), n.frame.width(), split - n.frame.top()), brush);
                   // Black is fully opaque, so in this part the mask takes nothing away. Left
                   // unfilled, the content below the band would vanish.
                   mp.fillRect(QRectF(n.frame.left(), split, n.frame.width(), n.frame.bottom() - split), Qt::black);
                 });
               });
  }

 private:
  Paint paint_;
  std::optional<qreal> band_;
};

// Picks the cheapest way to fade. Next to nothing is not painted, next to full is painted plainly,
// and a lone leaf or fills that do not touch fade through the painter's opacity. Anything else
// goes through a layer. OpacityNode and TransitionNode both use it.
void paintWithOpacity(const LayoutNode& n, PaintContext& pc, qreal a) {
  if (a <= 0.001) return;
  if (a >= 0.999) return paintChildren(n, pc);
  if (drawingLeaves(n, 2) < 2 || paintsApart(n)) {
    pc.painter->save();
    // Multiplied with what is set already, so nested fades add up: 0.5 inside 0.5 paints at 0.25.
    pc.painter->setOpacity(pc.painter->opacity() * a);
    paintChildren(n, pc);
    pc.painter->restore();
    return;
  }
  // Overlapping children fade as one picture, not each on its own.
  paintLayer(pc, subtreeBounds(n), a, [&](PaintContext& lc) { paintChildren(n, lc); });
}

class OpacityNode final : public ModifierNode {
 public:
  // NaN means fully opaque and other values are held to 0 to 1, so that painting, comparing and
  // hashing all see a plain number.
  OpacityNode(NodePtr c, qreal a) : ModifierNode(std::move(c)), a_(std::isnan(a) ? 1 : qBound(0.0, a, 1.0)) {}
  NodeKind kind() const override { return NodeKind::Opacity; }
  bool internable() const override { return true; }
  bool sameParams(const Node& o) const override { return a_ == as<OpacityNode>(o).a_; }
  size_t paramsHash() const override { return ::qHash(a_); }
  void paint(const LayoutNode& n, PaintContext& pc) const override { paintWithOpacity(n, pc, a_); }

 private:
  qreal a_;
};

// Qt applies the factors from left to right: the anchor moves to the origin, the scale acts, the
// anchor moves back. With the anchor at x 10 and a scale of 2, x 15 goes to 5, 10 and then 20,
// while 10 itself stays put.
QTransform scaleAbout(QPointF anchor, qreal sx, qreal sy) {
  return QTransform::fromTranslate(-anchor.x(), -anchor.y()) * QTransform::fromScale(sx, sy) *
         QTransform::fromTranslate(anchor.x(), anchor.y());
}

void paintTransformed(const LayoutNode& n, PaintContext& pc, const QTransform& t) {
  if (t.isIdentity()) return paintChildren(n, pc);
  pc.painter->save();
  // The second argument adds the transform to the one in place. Replacing it would drop the device
  // scale and any effect further out.
  pc.painter->setTransform(t, true);
  paintChildren(n, pc);
  pc.painter->restore();
}

// Scales the picture about a point of the frame; the frame itself keeps its size, so neighbours do
// not move. A NaN factor becomes 1, which leaves that axis alone.
class ScaleNode final : public ModifierNode {
 public:
  ScaleNode(NodePtr c, qreal sx, qreal sy, UnitPoint a)
      : ModifierNode(std::move(c)), sx_(std::isnan(sx) ? 1 : sx), sy_(std::isnan(sy) ? 1 : sy), a_(a) {}
  NodeKind kind() const override { return NodeKind::Scale; }
  bool internable() const override { return true; }
  bool sameParams(const Node& o) const override {
    const auto& n = as<ScaleNode>(o);
    return sx_ == n.sx_ && sy_ == n.sy_ && a_ == n.a_;
  }
  size_t paramsHash() const override { return qHashMulti(0, sx_, sy_, a_.x, a_.y); }
  // paint() uses this same matrix, so what is reported about the content's position and what is
  // drawn cannot drift apart.
  QTransform transform(const LayoutNode& n) const override { return scaleAbout(a_.in(n.frame), sx_, sy_); }
  void paint(const LayoutNode& n, PaintContext& pc) const override { paintTransformed(n, pc, transform(n)); }

 private:
  qreal sx_, sy_;
  UnitPoint a_;
};

// Shifts the picture and leaves the frame where it was, as a scale does. NaN becomes 0, no shift.
class OffsetNode final : public ModifierNode {
 public:
  OffsetNode(NodePtr c, qreal x, qreal y) : ModifierNode(std::move(c)), x_(std::isnan(x) ? 0 : x), y_(std::isnan(y) ? 0 : y) {}
  NodeKind kind() const override { return NodeKind::Offset; }
  bool internable() const override { return true; }
  bool sameParams(const Node& o) const override {
    const auto& n = as<OffsetNode>(o);
    return x_ == n.x_ && y_ == n.y_;
  }
  size_t paramsHash() const override { return qHashMulti(0, x_, y_); }
  QTransform transform(const LayoutNode&) const override { return QTransform::fromTranslate(x_, y_); }
  void paint(const LayoutNode& n, PaintContext& pc) const override { paintTransformed(n, pc, transform(n)); }

 private:
  qreal x_, y_;
};

// Draws nothing, while its content is still laid out and takes up its room. It has no parameters
// of its own, so two of these differ only in their content.
class HiddenNode final : public ModifierNode {
 public:
  explicit HiddenNode(NodePtr c) : ModifierNode(std::move(c)) {}
  NodeKind kind() const override { return NodeKind::Hidden; }
  bool internable() const override { return true; }
  bool sameParams(const Node&) const override { return true; }
  bool isHidden() const override { return true; }
  void paint(const LayoutNode&, PaintContext&) const override {}
};

class IdNode final : public ModifierNode {
 public:
  IdNode(NodePtr c, QString id) : ModifierNode(std::move(c)), id_(std::move(id)) {}
  NodeKind kind() const override { return NodeKind::Id; }
  bool internable() const override { return true; }
  bool sameParams(const Node& o) const override { return id_ == as<IdNode>(o).id_; }
  size_t paramsHash() const override { return ::qHash(id_); }
  const QString& id() const { return id_; }
  void place(LayoutNode& out, const Proposal& p, LayoutContext& ctx) const override {
    ScopedContext scope(ctx);
    // Paths join the ids from the outside in: an id "row" inside "list" gives "list/row". The
    // content sees the longer path; the scope puts the old one back, so that siblings do not
    // inherit it.
    ctx.idPath = ctx.idPath.isEmpty() ? id_ : ctx.idPath + QLatin1Char('/') + id_;
    out.id = id_;
    out.idPath = ctx.idPath;
    out.children.push_back(placeNode(*content_, out.frame, p, ctx));
    // Views that have left under this path but are still fading come from the store as ready-made
    // nodes, set from this frame's corner. They follow the content, so child 0 remains the
    // content, which refresh() relies on.
    if (ctx.store)
      for (LayoutNode& g : ctx.store->ghostsUnder(ctx.idPath, out.frame.topLeft())) {
        out.children.push_back(std::move(g));
        ++ctx.dynamic;  // a leaving view's fade is not kept
      }
  }
  // The content refreshed, and the views leaving under this id as they are
  // this frame: a fade that ended is no longer there.
  bool refresh(LayoutNode& n, LayoutContext& ctx) const override {
    if (n.children.empty()) return false;
    // The content is refreshed in this node's own list; the list before is
    // put back when nothing changed.
    const LayoutChildren kept = n.children;
    // Content that is not live has nothing to update and is left alone. A false from below is
    // passed up: this node cannot be brought up to date by a refresh.
    if (kept.front().live && !refreshNode(n.children.front(), ctx)) return false;
    std::vector<LayoutNode> ghosts = ctx.store->ghostsUnder(n.idPath, n.frame.topLeft());
    // No ghosts now and a list of one means that there were none last time either, so the list can
    // stay unless the content itself changed.
    if (ghosts.empty() && kept.size() == 1) {
      if (!refreshChanged(kept.front(), std::as_const(n.children).front())) n.children = kept;
    } else {
      // Last frame's ghosts are dropped and this frame's added. That also covers the frame in
      // which the last fade ended: the ghosts are then empty, the old list was longer than one,
      // and only the content goes back in.
      LayoutNode content = std::move(n.children.front());
      n.children.clear();
      n.children.push_back(std::move(content));
      for (LayoutNode& g : ghosts) n.children.push_back(std::move(g));
    }
    const LayoutChildren& now = std::as_const(n.children);
    // Worked out afresh because the ghosts behind either flag may have come or gone since the last
    // frame.
    n.live = std::any_of(now.begin(), now.end(), [](const LayoutNode& c) { return c.live; });
    n.readsBackdrop = std::any_of(now.begin(), now.end(), [](const LayoutNode& c) { return c.readsBackdrop; });
    return true;
  }

 private:
  QString id_;
};

// Fades or scales its content in and out. The progress, 0 for absent and 1 for present, comes from
// the store every time the node is placed or refreshed and is kept in the placed node's value,
// which painting reads.
class TransitionNode final : public ModifierNode {
 public:
  TransitionNode(NodePtr c, Transition t) : ModifierNode(std::move(c)), t_(t) {}
  NodeKind kind() const override { return NodeKind::Transition; }
  bool internable() const override { return true; }
  bool sameParams(const Node& o) const override { return t_ == as<TransitionNode>(o).t_; }
  size_t paramsHash() const override { return qHashMulti(0, t_.fades, t_.scales, t_.scaleFrom); }
  bool readsStore() const override { return true; }
  void place(LayoutNode& out, const Proposal& p, LayoutContext& ctx) const override {
    // Without a store there is no progress to follow, so the content is placed as if the
    // transition were not there.
    if (!ctx.store) {
      out.children.push_back(placeNode(*content_, out.frame, p, ctx));
      return;
    }
    appear(out, ctx, [&] { out.children.push_back(placeNode(*content_, out.frame, p, ctx)); });
  }
  bool refresh(LayoutNode& n, LayoutContext& ctx) const override {
    // The outcome is carried out of the callback, so that appear() runs to its end, restoring the
    // entering flag and recording the node, even when the children could not be refreshed.
    bool held = true;
    appear(n, ctx, [&] { held = refreshChildren(n, ctx); });
    return held;
  }
  // A ghost is on its way out and any value but 1 is still moving, so in both cases the picture is
  // not at rest.
  bool restless(const LayoutNode& n) const override { return n.ghost || n.value != 1; }
  void hold(const LayoutNode& n, LayoutContext& ctx) const override { ctx.store->hold(key(n.idPath)); }
  // Uses the limits paint() uses, so two values that draw the same picture also report the same:
  // 0.9995 counts as 1, and for a fade 0.0005 counts as 0.
  qreal paintedValue(const LayoutNode& n) const override {
    const qreal p = qBound(0.0, n.value, 1.0);
    if (p >= 0.999) return 1;
    return t_.fades && p <= 0.001 ? 0 : p;
  }
  void paint(const LayoutNode& n, PaintContext& pc) const override {
    const qreal p = qBound(0.0, n.value, 1.0);
    if (p >= 0.999) return paintChildren(n, pc);
    QTransform t;
    if (t_.scales) {
      // Runs from scaleFrom up to full size: with scaleFrom 0.8, half way gives 0.8 + 0.2 * 0.5 =
      // 0.9. The progress was bounded first, so a spring that overshoots does not scale past full
      // size.
      const qreal s = t_.scaleFrom + (1 - t_.scaleFrom) * p;
      t = scaleAbout(t_.anchor.in(n.frame), s, s);
    }
    // A transition that only scales stays opaque all the way.
    const qreal a = t_.fades ? p : 1;
    if (a <= 0.001) return;
    // Appearing or leaving, the content stays as it is: one layer, scaled and
    // faded (fills apart need none).
    if ((t_.scales || !paintsApart(n)) && paintCachedLayer(n, pc, subtreeBounds(n), t, a)) return;
    // Reached when no cached layer was needed or none could be made. The same transform and
    // opacity are then applied directly.
    pc.painter->save();
    pc.painter->setTransform(t, true);
    paintWithOpacity(n, pc, a);
    pc.painter->restore();
  }
  // Matches the scale in paint(), including the point from which the content counts as fully
  // present; without a scale it is the identity.
  QTransform transform(const LayoutNode& n) const override {
    if (!t_.scales || n.value >= 0.999) return {};
    const qreal s = t_.scaleFrom + (1 - t_.scaleFrom) * qBound(0.0, n.value, 1.0);
    return scaleAbout(t_.anchor.in(n.frame), s, s);
  }

 private:
  // Takes this frame's progress from the store around `content` (placing or
  // refreshing what is inside), then records the node for its fade out.
  // Its store key: its content's id path when the content is an id, else its own.
  QString key(const QString& idPath) const {
    // With the path "list" and content whose id is "row" the key is "list/row", the path that
    // content will have once placed. Content without an id uses the path it stands in.
    if (content_->kind() != NodeKind::Id) return idPath;
    const QString& inner = static_cast<const IdNode&>(*content_).id();
    return idPath.isEmpty() ? inner : idPath + QLatin1Char('/') + inner;
  }
  template <class F>
  void appear(LayoutNode& out, LayoutContext& ctx, F content) const {
    const QString key = this->key(out.idPath);
    // The parent is the path under which the view is looked for once it has left, so it must be an
    // id that stays behind. When the content carries the id, that is the path here. When the id is
    // further out it leaves too, so its last part is cut: "list/row" gives "list", and "row" alone
    // gives an empty path.
    QString parent = out.idPath;
    if (content_->kind() != NodeKind::Id) {
      const int slash = parent.lastIndexOf(QLatin1Char('/'));
      parent = slash < 0 ? QString() : parent.left(slash);
    }
    // Views inside one that enters now enter with it, as part of its picture:
    // their own transitions run only when they come and go on their own.
    const bool entering = !t_.isIdentity() && ctx.store->isEntering(key);
    // The flag passed on says whether a view further out is entering. This view's own entering is
    // set below, for its content alone.
    out.value = ctx.store->appearProgress(key, t_, ctx.entering);
    // Saved and put back around the content, so that siblings placed later are not taken for part
    // of this entrance.
    const bool outer = ctx.entering;
    ctx.entering = outer || entering;
    content();
    ctx.entering = outer;
    // Placed afresh its bounds are not worked out yet: a ghost left without
    // them would never be repainted as it fades.
    updateBounds(out);
    ctx.store->rememberTransitionNode(key, parent, QPointF(), out);
  }
  Transition t_;
};

// Scales its content about the centre when the token changes, with the current scale taken from
// the store and kept in the placed node's value. The frame does not change, so a pop moves nothing
// around it.
class PopNode final : public ModifierNode {
 public:
  PopNode(NodePtr c, QString token, qreal from, Spring s)
      : ModifierNode(std::move(c)), token_(std::move(token)), from_(from), spring_(s) {}
  NodeKind kind() const override { return NodeKind::Pop; }
  bool internable() const override { return true; }
  bool sameParams(const Node& o) const override {
    const auto& n = as<PopNode>(o);
    return token_ == n.token_ && from_ == n.from_ && spring_ == n.spring_;
  }
  size_t paramsHash() const override { return qHashMulti(0, token_, from_); }
  bool readsStore() const override { return true; }
  bool refresh(LayoutNode& n, LayoutContext& ctx) const override {
    // The content comes first: if it cannot be refreshed, the node gives up before asking the
    // store for a scale.
    if (!refreshChildren(n, ctx)) return false;
    n.value = ctx.store->pop(n.idPath + QStringLiteral("#pop"), token_, from_, spring_);
    return true;
  }
  void place(LayoutNode& out, const Proposal& p, LayoutContext& ctx) const override {
    out.children.push_back(placeNode(*content_, out.frame, p, ctx));
    // The suffix keeps this entry apart from a transition's under the same path: "list/row" and
    // "list/row#pop". Two pops with no id between them would share one entry, so each needs an id
    // of its own. refresh() must build the same key.
    if (ctx.store) out.value = ctx.store->pop(ctx.idPath + QStringLiteral("#pop"), token_, from_, spring_);
  }
  QTransform transform(const LayoutNode& n) const override {
    // The exact value 1 means at rest and gives the identity, which lets paintTransformed() skip
    // saving and restoring the painter.
    return n.value == 1 ? QTransform() : scaleAbout(n.frame.center(), n.value, n.value);
  }
  bool restless(const LayoutNode& n) const override { return n.value != 1; }
  void paint(const LayoutNode& n, PaintContext& pc) const override { paintTransformed(n, pc, transform(n)); }

 private:
  QString token_;
  qreal from_;
  Spring spring_;
};

// One key set to one value: what an environment modifier that sets a single
// key derives its environment from. Interned, so equal settings are one node,
// and the environment derived from it is the same object in every rebuilt
// tree (what layouts keep is found by it). Never laid out.
class SettingNode final : public Node {
 public:
  SettingNode(const void* key, std::any value, bool (*same)(const std::any&, const std::any&))
      : key_(key), value_(std::move(value)), same_(same) {}
  NodeKind kind() const override { return NodeKind::Environment; }
  bool internable() const override { return true; }
  bool sameParams(const Node& o) const override {
    const auto& n = as<SettingNode>(o);
    // The key is compared by address, and the values by the function that came with them, as
    // std::any has no comparison of its own. Without such a function two settings never count as
    // the same.
    return key_ == n.key_ && same_ && same_(value_, n.value_);
  }
  // Just the key is hashed. Settings of one key with different values share a hash, and
  // sameParams() tells them apart.
  size_t paramsHash() const override { return ::qHash(quintptr(key_)); }

 protected:
  QSizeF measure(const Proposal&, LayoutContext&) const override { return {0, 0}; }

 private:
  const void* key_;
  std::any value_;
  bool (*same_)(const std::any&, const std::any&);
};

// Changes the environment its content sees and nothing else. Measuring, placing and guides must
// all derive it first; if one of them did not, the content could be measured with one font and
// placed with another.
class EnvNode final : public ModifierNode {
 public:
  EnvNode(NodePtr c, std::function<Environment(const Environment&)> f, NodePtr setting = nullptr)
      : ModifierNode(std::move(c)), f_(std::move(f)), setting_(intern(std::move(setting))) {}
  NodeKind kind() const override { return NodeKind::Environment; }
  // Any other change is a closure, which nothing can compare.
  bool internable() const override { return setting_ != nullptr; }
  // Settings are interned, so comparing the pointers is enough: equal settings are the same node.
  // Without one, nothing compares equal.
  bool sameParams(const Node& o) const override { return setting_ && setting_ == as<EnvNode>(o).setting_; }
  size_t paramsHash() const override { return ::qHash(quintptr(setting_.get())); }
  bool paintsLike(const Node&) const override { return true; }  // what it sets is in its children's placements
  void place(LayoutNode& out, const Proposal& p, LayoutContext& ctx) const override {
    ScopedContext scope(ctx);
    ctx.env = ctx.derive(deriver(), f_);
    out.children.push_back(placeNode(*content_, out.frame, p, ctx));
  }
  std::optional<qreal> explicitGuide(Guide g, QSizeF s, const Proposal& p, LayoutContext& ctx) const override {
    ScopedContext scope(ctx);
    ctx.env = ctx.derive(deriver(), f_);
    // The content fills this node's frame exactly, so its guide needs no shift and is passed on as
    // it is.
    return content_->explicitGuide(g, s, p, ctx);
  }

 protected:
  QSizeF measure(const Proposal& p, LayoutContext& ctx) const override {
    ScopedContext scope(ctx);
    ctx.env = ctx.derive(deriver(), f_);
    return content_->size(p, ctx);
  }

 private:
  // The node environments are derived by: the setting where there is one.
  const Node* deriver() const { return setting_ ? setting_.get() : this; }
  std::function<Environment(const Environment&)> f_;
  NodePtr setting_;
};

// Common path for the modifiers below: makes the node around the present one and returns a new
// view. The old view still holds its own node and can be used again.
template <class N, class... A> View wrap(const NodePtr& n, A&&... a) {
  return makeView(std::make_shared<N>(n, std::forward<A>(a)...));
}

}  // namespace

// A default view holds the empty node rather than null, so it can be wrapped and laid out like any
// other.
View::View() : node_(emptyNode()) {}
bool View::isEmpty() const { return !node_ || node_->isEmpty(); }

View View::padding(qreal all) const { return padding(Edges::all(std::isnan(all) ? 0 : all)); }
View View::padding(Edges e) const {
  // NaN would spread through every size computed from it and make the node unequal to itself, so
  // such an inset counts as none.
  auto fix = [](qreal v) { return std::isnan(v) ? 0 : v; };
  return wrap<PaddingNode>(node_, Edges{fix(e.top), fix(e.leading), fix(e.bottom), fix(e.trailing)});
}
View View::padding(Edge set, qreal v) const { return padding(edges(set, v)); }
View View::frame(std::optional<qreal> w, std::optional<qreal> h, Alignment a) const {
  return wrap<FixedFrameNode>(node_, w, h, a);
}
View View::frame(const FlexFrame& f) const { return wrap<FlexFrameNode>(node_, f); }
View View::fixedSize(bool h, bool v) const { return wrap<FixedSizeNode>(node_, h, v); }
View View::layoutPriority(double p) const { return wrap<PriorityNode>(node_, p); }
View View::background(const View& v, Alignment a) const { return wrap<BackgroundNode>(node_, v.node(), a, false); }
// The rectangle is offered the content's frame as a decoration, so the paint covers exactly the
// area behind the content.
View View::background(const Paint& p) const { return background(Rectangle().fill(p)); }
View View::overlay(const View& v, Alignment a) const { return wrap<BackgroundNode>(node_, v.node(), a, true); }
View View::clipShape(const Shape& s) const { return wrap<ClipNode>(node_, s); }
View View::clipped() const { return wrap<ClipNode>(node_, Rectangle()); }
View View::mask(const Paint& p) const { return wrap<MaskNode>(node_, p); }
View View::mask(const Paint& p, qreal band) const {
  // A negative, NaN or infinite band becomes 0, which leaves the paint no height and keeps the
  // content whole. To apply the paint to the full height, use the overload without a band.
  return wrap<MaskNode>(node_, p, std::optional<qreal>(std::isfinite(band) ? std::max<qreal>(0, band) : 0));
}
View View::opacity(qreal a) const { return wrap<OpacityNode>(node_, a); }
View View::scaleEffect(qreal s, UnitPoint anchor) const { return wrap<ScaleNode>(node_, s, s, anchor); }
View View::scaleEffect(qreal sx, qreal sy, UnitPoint anchor) const { return wrap<ScaleNode>(node_, sx, sy, anchor); }
View View::offset(qreal x, qreal y) const { return wrap<OffsetNode>(node_, x, y); }
// Passing false returns the view itself, with no node added.
View View::hidden(bool h) const { return h ? wrap<HiddenNode>(node_) : *this; }
View View::id(const QString& id) const { return wrap<IdNode>(node_, id); }
View View::transition(const Transition& t) const { return wrap<TransitionNode>(node_, t); }
View View::popOnChange(const QString& value, qreal from, Spring spring) const {
  return wrap<PopNode>(node_, value, from, spring);
}
// The function cannot be compared with another, so a node built this way is not shared between
// equal trees. A change that sets a single key does better with environmentSetting().
View View::environmentWith(std::function<Environment(const Environment&)> f) const {
  return wrap<EnvNode>(node_, std::move(f));
}
// Nodes with the same key and an equal value stand in for one another without a look at the
// function, so it must do nothing beyond setting that key to that value.
View View::environmentSetting(const void* key, std::any value, bool (*same)(const std::any&, const std::any&),
                              std::function<Environment(const Environment&)> f) const {
  return wrap<EnvNode>(node_, std::move(f), std::make_shared<SettingNode>(key, std::move(value), same));
}
View View::colorScheme(ColorScheme s) const { return environment<ColorSchemeKey>(s); }
View View::font(const Font& f) const { return environment<FontKey>(f); }
View View::foregroundColor(const Paint& p) const { return environment<ForegroundKey>(p); }
// Zero means no limit, so a negative count lifts the limit too.
View View::lineLimit(int lines) const { return environment<LineLimitKey>(std::max(0, lines)); }
View View::minimumScaleFactor(qreal f) const {
  // Kept above zero so that text cannot shrink away entirely, and at most 1 so that it never
  // grows; NaN means no shrinking.
  return environment<MinimumScaleFactorKey>(std::isnan(f) ? 1.0 : qBound(0.01, f, 1.0));
}
View View::allowsTightening(bool on) const { return environment<AllowsTighteningKey>(on); }
View View::multilineTextAlignment(TextAlignment a) const { return environment<MultilineTextAlignmentKey>(a); }
View View::truncationMode(TruncationMode m) const { return environment<TruncationModeKey>(m); }

View View::onTap(std::function<void()> action) const {
  auto n = std::make_shared<InputNode>(node_, InputNode::Type::Tap);
  // The handler is filled in before makeView() takes the node, because nodes in a view are not
  // changed afterwards. The input modifiers below follow the same order.
  n->tap = std::move(action);
  return makeView(n);
}
View View::onSecondaryTap(std::function<void(QPointF)> action) const {
  auto n = std::make_shared<InputNode>(node_, InputNode::Type::SecondaryTap);
  n->secondaryTap = std::move(action);
  return makeView(n);
}
View View::onHover(std::function<void(bool)> action) const {
  auto n = std::make_shared<InputNode>(node_, InputNode::Type::Hover);
  n->hover = std::move(action);
  return makeView(n);
}
View View::contentShape(const Shape& s) const {
  auto n = std::make_shared<InputNode>(node_, InputNode::Type::ContentShape);
  n->shape = s;
  return makeView(n);
}
View View::allowsHitTesting(bool on) const {
  auto n = std::make_shared<InputNode>(node_, InputNode::Type::HitTesting);
  n->hitTesting = on;
  return makeView(n);
}

View Button(const View& label, std::function<void()> action) {
  // The shape goes on before the tap, so the tap wraps a label whose content shape is already its
  // full rectangle, gaps between its parts included.
  return label.contentShape(Rectangle()).onTap(std::move(action));
}

}  // namespace tovlin::ui
