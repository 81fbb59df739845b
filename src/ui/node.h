#pragma once
// Internal: the node classes behind ui::View and the context layout runs in.
// Views never see these; builders in the public headers create them.

#include "ui/environment.h"
#include "ui/geometry.h"
#include "ui/layout_cache.h"
#include "ui/layout_node.h"
#include "ui/shape.h"
#include "ui/text_measurer.h"

#include <QHash>
#include <QSet>
#include <QUrl>
#include <QPainter>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace tovlin::ui {
class AnimationStore;
class View;
struct LayoutResult;
}  // namespace tovlin::ui

namespace tovlin::ui::detail {

class Node;

struct LayoutContext {
  TextMeasurer* measurer = nullptr;
  LayoutCacheData* cache = nullptr;  // what layouts keep for the next one (layout_cache.h); never null
  AnimationStore* store = nullptr;
  bool loadImages = true;
  Environment env;
  std::optional<Axis> stackAxis;  // axis of the stack whose direct children are asked
  // Canvas points worth placing (a scroll view's viewport and a margin); stacks
  // place no child outside it. None: everything.
  std::optional<QRectF> visible;
  QString idPath;
  QSet<QUrl> imageUrls;
  // Every image shown, in the order asked for (repeats too): a kept placement
  // records the part its own subtree asked for and asks it again when reused.
  QList<QUrl> imageLog;
  void noteImage(const QUrl& url) {
    imageUrls.insert(url);
    imageLog.append(url);
  }
  bool entering = false;       // inside a view whose transition starts this frame
  // Counts what a kept result cannot bring up to date in place (refresh in
  // layout.h): a guide read from content that moves, placements that depend on
  // a scrolled window.
  int unrefreshable = 0;
  // The proposal each animated reader was asked with: one asked two ways may
  // answer one of them differently as it moves (unrefreshable then).
  QHash<const Node*, Proposal> animatedAsked;
  // The value the last animated reader asked took from the store: the same
  // all pass long (the store's time does not move within one).
  const Node* valued = nullptr;
  qreal value = 0;
  // A refresh of the host's last layout: subtrees whose values are all at rest
  // are left as they are (their store entries stay for the frame).
  bool skipResting = false;
  // Id paths under which an animated reader placed its content again this
  // refresh: views under them may have left.
  QStringList replacedUnder;
  // A refresh of the last frame's placements (not of one kept from an older
  // layout). An animated reader placing its content again then sets `previous`
  // to the last frame's placement of the node being placed: a child that is
  // the same node placed the same way as that placement's child of the same
  // rank is that child, kept whole with only its moving parts refreshed.
  bool lastFrame = false;
  const LayoutNode* previous = nullptr;
  size_t previousNext = 0;  // rank of the next child placed under `previous`
  // Counts answers that follow from more than the tree, the proposal and the
  // environment (content built from time or images, leaving views): what was
  // worked out while it grew is not kept for the next layout.
  int dynamic = 0;
  bool animating = false;      // something wants frames at full rate
  bool slowlyAnimating = false;  // something wants a few frames a second
  QHash<SizeKey, QSizeF> sizes;  // sizes that depend on more than their inputs (see dynamic)
  // Views built at layout time from more than their inputs (time, images); pure
  // readers' content is kept across layouts in the cache.
  QHash<SizeKey, std::shared_ptr<const Node>> builds;
  QHash<SizeKey, std::shared_ptr<const void>> scratch;  // per-node results (stack distributions)

  // An environment derived by `node` from the current one; the same object for the
  // same inputs in every layout, so memoised sizes and kept layers stay valid.
  Environment derive(const Node* node, const std::function<Environment(const Environment&)>& f);
};

// The key under which a layout keeps what `node` worked out for proposal `p` in
// the current environment; `tag` tells apart what one node keeps for one proposal.
SizeKey memoKey(const Node* node, const LayoutContext& ctx, const Proposal& p, int tag = 0);

// The guides views line up on: every alignment of the layout protocol, on
// either axis.
enum class Guide { Leading, HorizontalCenter, Trailing, Top, VerticalCenter, Bottom, FirstTextBaseline, LastTextBaseline };
Guide guideOf(HAlign a);
Guide guideOf(VAlign a);
inline bool isVertical(Guide g) { return g >= Guide::Top; }

// Restores the context's environment, stack axis and id path on scope exit.
struct ScopedContext {
  LayoutContext& ctx;
  Environment env;
  std::optional<Axis> axis;
  QString idPath;
  explicit ScopedContext(LayoutContext& c) : ctx(c), env(c.env), axis(c.stackAxis), idPath(c.idPath) {}
  ~ScopedContext() { ctx.env = env; ctx.stackAxis = axis; ctx.idPath = idPath; }
};

struct PaintContext {
  QPainter* painter = nullptr;
  const LayoutResult* result = nullptr;
  QRect cull;  // device pixels outside which nothing needs painting; null: everywhere
};

// Computes n.bounds from its frame, its children and its own transform.
void updateBounds(LayoutNode& n);
// Clips and masks draw nothing of their content outside their frame.
inline bool confinesToFrame(NodeKind k) { return k == NodeKind::Clip || k == NodeKind::Mask; }

class Node : public std::enable_shared_from_this<Node> {
 public:
  Node() = default;
  Node(const Node&) : std::enable_shared_from_this<Node>() {}  // a copy is a node of its own, not interned
  Node& operator=(const Node&) = delete;
  virtual ~Node();
  virtual NodeKind kind() const = 0;

  // Interning. Views are built afresh on every change of what they show; a node
  // whose parameters are all values (no closures) says so here, and when a
  // parent adopts it, or a layout starts from it, a live node of its class with
  // equal parameters and the same children stands in for it (`intern`). What
  // layouts keep by node (sizes, fitted texts, placements, environments) and
  // what painting keeps (layers, the damage between two layouts) then find the
  // unchanged parts of a rebuilt tree, and only what changed is measured.
  virtual bool internable() const { return false; }
  // Its own parameters, children aside, equal those of `other`, a node of the
  // same class: in the same placement both draw the same.
  virtual bool sameParams(const Node& other) const { return false; }
  // Equal parameters hash alike.
  virtual size_t paramsHash() const { return 0; }
  // In the same placement both draw the same, children aside: equal parameters,
  // or any two of a class that draws only its children and holds closures for
  // layout or input alone (readers, environments, actions).
  virtual bool paintsLike(const Node& other) const { return sameParams(other); }
  virtual size_t childCount() const { return 0; }
  virtual const Node* childAt(size_t) const { return nullptr; }

  // Memoised per layout by proposal, environment and stack axis (for nodes whose
  // answer costs more than a lookup).
  QSizeF size(const Proposal& p, LayoutContext& ctx) const;
  virtual bool memoized() const { return true; }
  // Fills out.children; out.frame, out.node and out.env are already set.
  virtual void place(LayoutNode& out, const Proposal& p, LayoutContext& ctx) const {}
  // Containers' placements are kept for the next layout of the same node in the
  // same place of the tree, unless something inside depends on more than its inputs.
  virtual bool retainsPlacement() const { return false; }
  // True for nodes whose placement takes a value from the animation store.
  virtual bool readsStore() const { return false; }
  // Brings a kept placement up to date with the store (a live node: its values,
  // and the store's record that it is still there); false when it no longer holds.
  virtual bool refresh(LayoutNode& n, LayoutContext& ctx) const;
  // Its value is still moving: a pop or a transition on its way, a spring not
  // at its target, a spinner. A value at rest stays there while only time
  // moves (it moves again only with a change of the tree).
  virtual bool restless(const LayoutNode& n) const { return false; }
  // A refresh keeps this placement as the last frame left it, unvisited while
  // at rest: what the store must still know is there (a transition's entry)
  // is marked so, leavers being the views nothing marked.
  virtual void hold(const LayoutNode& n, LayoutContext& ctx) const {}
  virtual void paint(const LayoutNode& n, PaintContext& pc) const;
  // What of n.value painting reads: two placements that differ only in values
  // with the same answer draw the same pixels (a clamped progress, a spinner's step).
  virtual qreal paintedValue(const LayoutNode& n) const { return n.value; }
  // How far past its bounds (points) painting reads what lies under it (a
  // backdrop blur); negative when it reads nothing.
  virtual qreal backdropReach() const { return -1; }

  // Drawing transform (scale and offset effects) about the node's frame.
  virtual QTransform transform(const LayoutNode& n) const { return {}; }
  // The hit-testing outline, when the node defines one (content shape, clip).
  virtual std::optional<QPainterPath> outline(const LayoutNode& n) const { return std::nullopt; }

  // The shape a plain shape fill covers (clips that match it change nothing).
  virtual std::optional<Shape> filledShape() const { return std::nullopt; }
  // Where a leaf's pixels can fall (points): its bounds, or less (a glow fills
  // only its circle's box).
  virtual QRectF paintedArea(const LayoutNode& n) const { return n.bounds; }
  // Where the first thing the node paints covers every pixel with an opaque
  // one, whatever lay there (points; empty: nowhere known). Nodes that pass
  // their first child's painting through are walked by opaqueArea() below.
  virtual QRectF firstOpaqueArea(const LayoutNode& n) const { return {}; }

  virtual double priority() const { return 0; }
  virtual bool isEmpty() const { return false; }
  virtual bool isSpacer() const { return false; }
  virtual bool isHidden() const { return false; }
  // Where guide `g` sits in a frame of `size` (the answer to `p`), from its top
  // or leading edge, when the view sets it: a text its baselines, a container
  // or wrapper what its content sets, moved to where it puts the content. None:
  // the frame's own (`guide`).
  virtual std::optional<qreal> explicitGuide(Guide g, QSizeF size, const Proposal& p, LayoutContext& ctx) const {
    return std::nullopt;
  }
  // The explicit guide, else the frame's: its edges and centres, and its bottom
  // edge for a baseline.
  qreal guide(Guide g, QSizeF size, const Proposal& p, LayoutContext& ctx) const;

 protected:
  virtual QSizeF measure(const Proposal& p, LayoutContext& ctx) const = 0;

 private:
  friend NodePtr intern(NodePtr n);
  mutable std::atomic<bool> interned_{false};  // in the registry (set under its lock)
  mutable size_t internHash_ = 0;
};

// The live interned node equal to `n` (same class, parameters and children),
// else `n`, interned from now on. Nodes that are not internable come back as they are.
NodePtr intern(NodePtr n);
// How many interned nodes are alive.
size_t internedNodes();
// Whether two nodes draw the same in the same placement: one node, or equal
// parameters (their children are compared on their own).
bool drawsAlike(const Node* a, const Node* b);

// Hashes of parameter types, for paramsHash.
inline size_t hashOf(std::optional<qreal> v) { return v ? ::qHash(*v, 1) : 0; }
inline size_t hashOf(const QColor& c) { return ::qHash(c.rgba()); }
size_t hashOf(const Paint& p);
size_t hashOf(const Shape& s);

// Lays out `node` in `frame`, proposed `p`: the LayoutNode with its subtree.
LayoutNode placeNode(const Node& node, const QRectF& frame, const Proposal& p, LayoutContext& ctx);
// Refreshes the live children of a kept placement (Node::refresh's default).
// A child list is copied only where a child's refresh changed something: the
// rest stays shared with the placement it was kept from.
bool refreshChildren(LayoutNode& n, LayoutContext& ctx);
// Brings one live node up to date (Node::refresh, then its bounds).
bool refreshNode(LayoutNode& n, LayoutContext& ctx);
// Whether a refresh left `after` drawing or placing anything differently from `before`.
bool refreshChanged(const LayoutNode& before, const LayoutNode& after);

// `content`'s explicit guide `g`, for content of size `cs` proposed `cp` and
// placed at `at` inside its parent's frame: the guide as the parent sets it.
std::optional<qreal> contentGuide(Guide g, const Node& content, QSizeF cs, const Proposal& cp, QPointF at,
                                  LayoutContext& ctx);

// A container's guide from its children's (`child(i)`, asked in order): the
// first child that sets it, the last one for a last baseline.
std::optional<qreal> guideOfChildren(Guide g, size_t count, const std::function<std::optional<qreal>(size_t)>& child);

// Painting helpers shared by nodes.
void paintNode(const LayoutNode& n, PaintContext& pc);
void paintChildren(const LayoutNode& n, PaintContext& pc);
// Where what n paints first covers the pixels opaquely (points): what lay
// under them is never seen there, so a target need not be cleared there first.
QRectF opaqueArea(const LayoutNode& n);
// Paints `content` into an offscreen layer covering `bounds` (canvas points),
// lets `finish` work on the layer's painter (masks), then composites it with `opacity`.
void paintLayer(PaintContext& pc, const QRectF& bounds, qreal opacity,
                const std::function<void(PaintContext&)>& content,
                const std::function<void(QImage& layer, const QTransform& toLayer)>& finish = {});
// Paints n's children once into a layer kept while they stay the same, and draws
// the layer through `effect` (a transform about the content) with `opacity`: a
// moving or fading subtree is not painted again, nor its glyphs rasterised, at
// every frame. False when the target does not allow it (rotation, huge layers).
bool paintCachedLayer(const LayoutNode& n, PaintContext& pc, const QRectF& bounds, const QTransform& effect,
                      qreal opacity);
// Drops the layers kept for the next frame (the host calls it once it is idle).
void releaseFrameMemory();
// Drops only the pictures of whole results kept to be copied when painted again.
void releaseKeptPictures();

// Modifier nodes wrap one child and forward the traits stacks read.
class ModifierNode : public Node {
 public:
  explicit ModifierNode(NodePtr content) : content_(intern(std::move(content))) {}
  size_t childCount() const override { return 1; }
  const Node* childAt(size_t) const override { return content_.get(); }
  double priority() const override { return content_->priority(); }
  bool isSpacer() const override { return content_->isSpacer(); }
  // The content fills the modifier's frame unless the modifier says otherwise.
  std::optional<qreal> explicitGuide(Guide g, QSizeF s, const Proposal& p, LayoutContext& ctx) const override {
    return content_->explicitGuide(g, s, p, ctx);
  }
  const NodePtr& content() const { return content_; }
  // A modifier's answer is one call to its child, which memoises if it needs to.
  bool memoized() const override { return false; }
  void place(LayoutNode& out, const Proposal& p, LayoutContext& ctx) const override {
    out.children.push_back(placeNode(*content_, out.frame, p, ctx));
  }

 protected:
  QSizeF measure(const Proposal& p, LayoutContext& ctx) const override { return content_->size(p, ctx); }
  NodePtr content_;
};

// The node of the empty view, shared by all of them.
const std::shared_ptr<const Node>& emptyNode();

}  // namespace tovlin::ui::detail
