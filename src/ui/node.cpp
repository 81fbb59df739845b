#include "ui/node.h"

#include "ui/animation_store.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <typeinfo>
#include <unordered_map>
#include <utility>

namespace tovlin::ui::detail {

namespace {
quint64 bits(const std::optional<qreal>& v) {
  if (!v) return 0x7ff8dead00000000ULL;  // a NaN pattern no proposal carries
  quint64 b;
  const double d = *v;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

class EmptyNode final : public Node {
 public:
  NodeKind kind() const override { return NodeKind::Empty; }
  bool isEmpty() const override { return true; }

 protected:
  QSizeF measure(const Proposal&, LayoutContext&) const override { return {0, 0}; }
};

}  // namespace

namespace {
// Every interned node alive, by hash. Nodes leave it as they are destroyed, so
// it holds no more than the trees that exist; any thread builds and frees views.
struct Registry {
  std::mutex mutex;
  std::unordered_multimap<size_t, const Node*> nodes;
};
Registry& registry() {
  static Registry* r = new Registry();  // never destroyed: static views die after it would
  return *r;
}

bool sameNode(const Node& a, const Node& b) {
  if (typeid(a) != typeid(b) || !a.sameParams(b)) return false;
  const size_t n = a.childCount();
  if (b.childCount() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (a.childAt(i) != b.childAt(i)) return false;
  return true;
}
}  // namespace

Node::~Node() {
  if (!interned_.load(std::memory_order_relaxed)) return;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto [it, end] = r.nodes.equal_range(internHash_);
  for (; it != end; ++it)
    if (it->second == this) {
      r.nodes.erase(it);
      break;
    }
}

NodePtr intern(NodePtr n) {
  if (!n || n->interned_.load(std::memory_order_acquire) || !n->internable()) return n;
  // Children are interned when their parent is made: equal subtrees share them,
  // so their addresses stand for them.
  size_t h = qHashMulti(0, quintptr(&typeid(*n)), n->paramsHash());
  for (size_t i = 0, count = n->childCount(); i < count; ++i) h = qHashMulti(h, quintptr(n->childAt(i)));
  NodePtr found;
  // Released after the lock: the last reference to a node may go with them,
  // and a node leaving takes the lock.
  std::vector<NodePtr> looked;
  {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto [it, end] = r.nodes.equal_range(h);
    for (; it != end; ++it) {
      NodePtr c = it->second->weak_from_this().lock();  // null while it is being destroyed
      if (!c) continue;
      if (sameNode(*c, *n)) {
        found = std::move(c);
        break;
      }
      looked.push_back(std::move(c));
    }
    if (!found) {
      n->internHash_ = h;
      n->interned_.store(true, std::memory_order_release);
      r.nodes.emplace(h, n.get());
    }
  }
  return found ? found : n;
}

size_t internedNodes() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return r.nodes.size();
}

bool drawsAlike(const Node* a, const Node* b) {
  if (a == b) return true;
  return a && b && typeid(*a) == typeid(*b) && a->paintsLike(*b);
}

size_t hashOf(const Paint& p) { return qHashMulti(0, int(p.kind()), p.color().rgba()); }
size_t hashOf(const Shape& s) { return qHashMulti(0, int(s.kind()), s.radii().topLeading, s.radii().bottomTrailing); }

const NodePtr& emptyNode() {
  static const NodePtr n = std::make_shared<EmptyNode>();
  return n;
}

SizeKey memoKey(const Node* node, const LayoutContext& ctx, const Proposal& p, int tag) {
  return {node, ctx.env.identity(), bits(p.width), bits(p.height), tag};
}

Environment LayoutContext::derive(const Node* node, const std::function<Environment(const Environment&)>& f) {
  const EnvKey key{node, env.identity()};
  if (const Environment* e = cache->envs.find(key, cache->generation)) return *e;
  return cache->envs.insert(key, f(env), node->shared_from_this(), env, cache->generation);
}

LayoutCacheData& threadLayoutCache() {
  thread_local LayoutCacheData* cache = new LayoutCacheData();  // never destroyed: used until thread exit
  return *cache;
}

QSizeF Node::size(const Proposal& raw, LayoutContext& ctx) const {
  const Proposal p{sane(raw.width), sane(raw.height)};
  if (!memoized()) {
    QSizeF s = measure(p, ctx);
    if (std::isnan(s.width()) || s.width() < 0) s.setWidth(0);
    if (std::isnan(s.height()) || s.height() < 0) s.setHeight(0);
    return s;
  }
  const SizeKey key = memoKey(this, ctx, p, ctx.stackAxis ? int(*ctx.stackAxis) + 1 : 0);
  if (const QSizeF* kept = ctx.cache->sizes.find(key, ctx.cache->generation)) return *kept;
  auto it = ctx.sizes.constFind(key);
  if (it != ctx.sizes.constEnd()) {
    ++ctx.dynamic;  // only sizes that depend on more than their inputs are kept here
    return it.value();
  }
  const int dynamic = ctx.dynamic;
  QSizeF s = measure(p, ctx);
  if (std::isnan(s.width()) || s.width() < 0) s.setWidth(0);
  if (std::isnan(s.height()) || s.height() < 0) s.setHeight(0);
  if (ctx.dynamic == dynamic) ctx.cache->sizes.insert(key, s, shared_from_this(), ctx.env, ctx.cache->generation);
  else ctx.sizes.insert(key, s);
  return s;
}

Guide guideOf(HAlign a) {
  switch (a) {
    case HAlign::Leading: return Guide::Leading;
    case HAlign::Center: return Guide::HorizontalCenter;
    case HAlign::Trailing: return Guide::Trailing;
  }
  return Guide::HorizontalCenter;
}

Guide guideOf(VAlign a) {
  switch (a) {
    case VAlign::Top: return Guide::Top;
    case VAlign::Center: return Guide::VerticalCenter;
    case VAlign::Bottom: return Guide::Bottom;
    case VAlign::FirstTextBaseline: return Guide::FirstTextBaseline;
    case VAlign::LastTextBaseline: return Guide::LastTextBaseline;
  }
  return Guide::VerticalCenter;
}

qreal Node::guide(Guide g, QSizeF size, const Proposal& p, LayoutContext& ctx) const {
  if (auto v = explicitGuide(g, size, p, ctx)) return *v;
  switch (g) {
    case Guide::Leading: case Guide::Top: return 0;
    case Guide::HorizontalCenter: return size.width() / 2;
    case Guide::VerticalCenter: return size.height() / 2;
    case Guide::Trailing: return size.width();
    case Guide::Bottom: case Guide::FirstTextBaseline: case Guide::LastTextBaseline: return size.height();
  }
  return 0;
}

std::optional<qreal> contentGuide(Guide g, const Node& content, QSizeF cs, const Proposal& cp, QPointF at,
                                  LayoutContext& ctx) {
  const std::optional<qreal> v = content.explicitGuide(g, cs, cp, ctx);
  if (!v) return v;
  return *v + (isVertical(g) ? at.y() : at.x());
}

std::optional<qreal> guideOfChildren(Guide g, size_t count, const std::function<std::optional<qreal>(size_t)>& child) {
  std::optional<qreal> found;
  for (size_t i = 0; i < count; ++i) {
    const std::optional<qreal> v = child(i);
    if (!v) continue;
    if (g != Guide::LastTextBaseline) return v;
    found = v;
  }
  return found;
}

void Node::paint(const LayoutNode& n, PaintContext& pc) const { paintChildren(n, pc); }

namespace {
void translate(LayoutNode& n, QPointF d) {
  n.frame.translate(d);
  n.bounds.translate(d);
  for (LayoutNode& c : n.children) translate(c, d);
}

}  // namespace

namespace {
bool restlessOf(const LayoutNode& n) {
  if (n.node && n.node->restless(n)) return true;
  const LayoutChildren& cs = std::as_const(n.children);
  return std::any_of(cs.begin(), cs.end(), [](const LayoutNode& c) { return c.restless; });
}
}  // namespace

bool refreshNode(LayoutNode& n, LayoutContext& ctx) {
  if (!n.node->refresh(n, ctx)) return false;
  updateBounds(n);
  n.restless = restlessOf(n);
  return true;
}

bool refreshChanged(const LayoutNode& a, const LayoutNode& b) {
  return a.value != b.value || a.bounds != b.bounds || a.children.share() != b.children.share() ||
         a.live != b.live || a.readsBackdrop != b.readsBackdrop || a.restless != b.restless;
}

bool Node::refresh(LayoutNode& n, LayoutContext& ctx) const { return refreshChildren(n, ctx); }

namespace {
// What the store keeps for the views in a subtree kept from the last frame
// stays: everything under an id by its path, unvisited; on the way to the ids,
// each view's own.
void hold(const LayoutNode& n, LayoutContext& ctx) {
  if (n.kind == NodeKind::Id) return ctx.store->holdUnder(n.idPath);
  n.node->hold(n, ctx);
  for (const LayoutNode& c : std::as_const(n.children))
    if (c.live && !c.ghost) hold(c, ctx);
}

}  // namespace

bool refreshChildren(LayoutNode& n, LayoutContext& ctx) {
  // The live children are refreshed where they are, in this node's own copy
  // of the list (the list before is held, so the first change copies it);
  // when none changed the list before is put back, still shared with the
  // placement it was kept from. A score at rest copies nothing.
  const LayoutChildren kept = n.children;
  bool changed = false;
  for (size_t i = 0; i < kept.size(); ++i) {
    const LayoutNode& was = kept[i];
    if (!was.live) continue;
    // Left as it is, at rest: the store still has it there (a leaver is what is not).
    if (ctx.skipResting && !was.restless) {
      if (!was.ghost) hold(was, ctx);
      continue;
    }
    LayoutNode& c = n.children[i];
    if (!refreshNode(c, ctx)) return false;
    changed = changed || refreshChanged(was, c);
  }
  if (!changed) n.children = kept;
  return true;
}

namespace {
bool sameRect(const QRectF& a, const QRectF& b) {
  return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

// Whether `last` was placed where the id path was `path` (an id's own path is that and its id).
bool placedUnder(const LayoutNode& last, const QString& path) {
  if (last.kind != NodeKind::Id) return last.idPath == path;
  if (path.isEmpty()) return last.idPath == last.id;
  return last.idPath.size() == path.size() + 1 + last.id.size() && last.idPath.startsWith(path) &&
         last.idPath[path.size()] == QLatin1Char('/');
}

// The last frame's placement `last` kept for this one: what moves inside is
// refreshed, the rest is left as it is and held in the store.
bool keepLastFrame(LayoutNode& out, LayoutContext& ctx) {
  if (!out.live) return true;
  hold(out, ctx);
  if (!out.restless) return true;
  const bool skip = std::exchange(ctx.skipResting, true);
  const LayoutNode* previous = std::exchange(ctx.previous, nullptr);
  const bool held = refreshNode(out, ctx);
  ctx.skipResting = skip;
  ctx.previous = previous;
  return held;
}
}  // namespace

LayoutNode placeNode(const Node& node, const QRectF& frame, const Proposal& raw, LayoutContext& ctx) {
  const Proposal p{sane(raw.width), sane(raw.height)};
  // In content an animated reader places again: the last frame's child of the
  // same rank, if it is this node placed the same way, is this placement
  // (only moving values change it, and its refresh takes them). Not inside a
  // scrolled window, nor inside a view entering now (its views enter with it).
  const LayoutNode* last = nullptr;
  if (ctx.previous) {
    const LayoutChildren& cs = std::as_const(ctx.previous->children);
    if (ctx.previousNext < cs.size() && !cs[ctx.previousNext].ghost) last = &cs[ctx.previousNext];
    ++ctx.previousNext;
  }
  if (last && last->node.get() == &node && !ctx.visible && !ctx.entering && sameRect(last->frame, frame) &&
      last->proposal == p && last->env.identity() == ctx.env.identity() && last->stackAxis == ctx.stackAxis &&
      placedUnder(*last, ctx.idPath)) {
    LayoutNode out = *last;
    if (keepLastFrame(out, ctx)) return out;
  }
  // Placed again as it was last time, only moved, and with the store's values
  // brought up to date: nothing inside is measured or placed again. Not inside
  // a scrolled window, whose placements depend on where the window is.
  const bool retain = node.retainsPlacement() && !ctx.visible;
  PlaceKey key;
  if (retain) {
    key = {&node, ctx.env.identity(), bits(frame.width()), bits(frame.height()), bits(p.width), bits(p.height),
           ctx.stackAxis ? int(*ctx.stackAxis) + 1 : 0, ctx.store != nullptr, ctx.idPath};
    if (const KeptPlacement* kept = ctx.cache->placements.find(key, ctx.cache->generation)) {
      LayoutNode out = kept->node;
      if (out.frame.topLeft() != frame.topLeft()) translate(out, frame.topLeft() - out.frame.topLeft());
      // Kept from some layout, not necessarily the last frame's: every live value is taken again.
      const bool lastFrame = std::exchange(ctx.lastFrame, false);
      const LayoutNode* previous = std::exchange(ctx.previous, nullptr);
      const bool held = !out.live || refreshNode(out, ctx);
      ctx.lastFrame = lastFrame;
      ctx.previous = previous;
      if (held) {
        for (const QUrl& url : kept->images) ctx.noteImage(url);
        return out;
      }
    }
  }
  const int dynamic = ctx.dynamic;
  const qsizetype images = ctx.imageLog.size();
  LayoutNode out;
  out.frame = frame;
  out.kind = node.kind();
  out.node = node.shared_from_this();
  out.env = ctx.env;
  out.idPath = ctx.idPath;
  out.proposal = p;
  out.stackAxis = ctx.stackAxis;
  {
    // Its children are matched against those of its own last placement.
    const LayoutNode* previous = std::exchange(ctx.previous, last && last->kind == out.kind ? last : nullptr);
    const size_t previousNext = std::exchange(ctx.previousNext, 0);
    node.place(out, p, ctx);
    ctx.previous = previous;
    ctx.previousNext = previousNext;
  }
  updateBounds(out);
  out.live = ctx.store && node.readsStore();
  out.readsBackdrop = node.backdropReach() >= 0;
  out.restless = out.live && node.restless(out);
  for (const LayoutNode& c : std::as_const(out.children)) {
    out.live = out.live || c.live;
    out.readsBackdrop = out.readsBackdrop || c.readsBackdrop;
    out.restless = out.restless || c.restless;
  }
  // A refresh's placements are found by the next frame in the last one; what
  // the next layout finds is what the layout before it kept.
  if (retain && ctx.dynamic == dynamic && !ctx.lastFrame) {
    QList<QUrl> shown = ctx.imageLog.mid(images);
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    ctx.cache->placements.insert(key, {out, std::move(shown)}, node.shared_from_this(), ctx.env, ctx.cache->generation);
  }
  return out;
}

void updateBounds(LayoutNode& n) {
  QRectF b = n.frame;
  // Nothing of a clipped or masked subtree draws outside its frame: what lies
  // beyond (a strip running past it, a leaving view) is neither culled in nor
  // repainted when it changes.
  if (!confinesToFrame(n.kind))
    for (const LayoutNode& c : std::as_const(n.children)) b |= c.bounds;
  if (n.node) {
    const QTransform t = n.node->transform(n);
    if (!t.isIdentity()) b = t.mapRect(b);
  }
  n.bounds = b;
}

void paintNode(const LayoutNode& n, PaintContext& pc) {
  if (!n.node) return;
  if (!pc.cull.isNull()) {
    // Strokes and glyph overhangs reach a little past the frames.
    const QRect d = pc.painter->deviceTransform().mapRect(n.bounds.adjusted(-4, -4, 4, 4)).toAlignedRect();
    if (!d.intersects(pc.cull)) return;
  }
  n.node->paint(n, pc);
}

void paintChildren(const LayoutNode& n, PaintContext& pc) {
  for (const LayoutNode& c : n.children) paintNode(c, pc);
}

}  // namespace tovlin::ui::detail
