#include "ui/layout.h"

#include "ui/animation_store.h"
#include "ui/layout_cache.h"
#include "ui/node.h"

#include <algorithm>
#include <vector>

namespace tovlin::ui {

namespace {
// The node's shape (the first outline down its modifier chain, else its frame).
QPainterPath shapeOf(const LayoutNode& n, const QTransform& here) {
  const LayoutNode* m = &n;
  while (m) {
    if (m->node) {
      if (auto o = m->node->outline(*m)) return here.map(*o);
    }
    m = m->children.size() == 1 ? &m->children.front() : nullptr;
  }
  QPainterPath p;
  p.addRect(n.frame);
  return here.map(p);
}

bool findShape(const LayoutNode& n, const QString& id, const QTransform& t, QPainterPath& out, std::vector<int>& route) {
  const QTransform here = (n.node ? n.node->transform(n) : QTransform()) * t;
  if (n.id == id) {
    out = shapeOf(n, here);
    return true;
  }
  for (size_t i = 0; i < n.children.size(); ++i) {
    route.push_back(int(i));
    if (findShape(n.children[i], id, here, out, route)) return true;
    route.pop_back();
  }
  return false;
}

// Follows `route` alone: true when it ends at the node with the id and no node
// above it on the way has the id.
bool shapeAlong(const LayoutNode& root, const QString& id, const std::vector<int>& route, QPainterPath& out) {
  const LayoutNode* n = &root;
  QTransform t;
  for (const int i : route) {
    if (n->id == id || i >= int(n->children.size())) return false;
    t = (n->node ? n->node->transform(*n) : QTransform()) * t;
    n = &n->children[size_t(i)];
  }
  if (n->id != id) return false;
  out = shapeOf(*n, (n->node ? n->node->transform(*n) : QTransform()) * t);
  return true;
}
}  // namespace

LayoutCache::LayoutCache() : d_(std::make_unique<detail::LayoutCacheData>()) {}
LayoutCache::~LayoutCache() = default;
void LayoutCache::settle() { d_->end(true); }

QPainterPath LayoutResult::shapePath(const QString& id) const {
  std::vector<int> route;
  return shapePath(id, route);
}

QPainterPath LayoutResult::shapePath(const QString& id, std::vector<int>& route) const {
  QPainterPath out;
  if (!route.empty() && shapeAlong(*this, id, route, out)) return out;
  route.clear();
  if (!findShape(*this, id, QTransform(), out, route)) route.clear();
  return out;
}

LayoutResult layout(const View& view, QSizeF canvas, const LayoutOptions& options) {
  detail::LayoutContext ctx;
  ctx.sizes.reserve(512);
  ctx.measurer = options.measurer ? options.measurer : &defaultTextMeasurer();
  ctx.cache = options.cache ? &options.cache->data() : &detail::threadLayoutCache();
  ctx.cache->begin(ctx.measurer);
  ctx.store = options.store;
  ctx.loadImages = options.loadImages;
  ctx.env = options.environment;
  canvas = QSizeF(sane(canvas.width()), sane(canvas.height()));
  // A rebuilt tree starts from the nodes of the last one where it is the same.
  const detail::NodePtr rootNode = detail::intern(view.node());
  const detail::Node& root = *rootNode;
  const Proposal p(canvas);
  const QSizeF s = root.size(p, ctx);
  const QRectF frame(alignedOffset(canvas, s, Center), s);
  LayoutResult r;
  static_cast<LayoutNode&>(r) = detail::placeNode(root, frame, p, ctx);
  bool rootGhosts = false;
  if (ctx.store) {
    for (LayoutNode& g : ctx.store->ghostsUnder(QString(), QPointF())) {
      r.readsBackdrop = r.readsBackdrop || g.readsBackdrop;
      r.children.push_back(std::move(g));
      rootGhosts = true;
    }
    detail::updateBounds(r);
  }
  r.canvas = canvas;
  r.imageUrls = std::move(ctx.imageUrls);
  const bool fast = ctx.animating || (ctx.store && ctx.store->isAnimating());
  r.animating = fast || ctx.slowlyAnimating;
  r.frameIntervalMs = fast ? 16 : 100;
  // Leaving views under no id are the root's own children: laid out again.
  r.refreshable = ctx.store && !rootGhosts && ctx.unrefreshable == 0;
  ctx.cache->end();
  return r;
}

bool refresh(LayoutResult& r, const LayoutOptions& options) {
  if (!r.refreshable || !options.store || !r.node) return false;
  detail::LayoutContext ctx;
  ctx.measurer = options.measurer ? options.measurer : &defaultTextMeasurer();
  // The generation of the layout it came from: what that layout kept stays
  // kept, and a moved reader finds its content's parts there.
  ctx.cache = options.cache ? &options.cache->data() : &detail::threadLayoutCache();
  if (ctx.cache->measurer != ctx.measurer || ctx.cache->images != detail::imageCacheChanges()) return false;
  ctx.store = options.store;
  ctx.loadImages = options.loadImages;
  ctx.env = r.env;
  ctx.skipResting = true;
  ctx.lastFrame = true;
  LayoutResult next = r;  // shares every child list until a refresh changes one
  if (next.live && next.restless && !detail::refreshNode(next, ctx)) return false;
  // A view that left (an animated reader placed its content again without it)
  // has a fade to draw that only a layout places.
  if (!ctx.replacedUnder.isEmpty() && ctx.store->hasLeavers(ctx.replacedUnder)) return false;
  for (const QUrl& url : std::as_const(ctx.imageUrls)) next.imageUrls.insert(url);
  const bool fast = ctx.animating || ctx.store->isAnimating();
  next.animating = fast || ctx.slowlyAnimating;
  next.frameIntervalMs = fast ? 16 : 100;
  next.refreshable = ctx.unrefreshable == 0;
  r = std::move(next);
  return true;
}

LayoutResult layout(const View& view, QSizeF canvas, TextMeasurer& measurer, const Environment& env) {
  LayoutOptions o;
  o.measurer = &measurer;
  o.environment = env;
  return layout(view, canvas, o);
}

namespace {
// The last answers of sizeThatFits, by node (interned: the same view built
// again is the same node), proposal and environment, with the process's
// measurer and the images of one count of the image cache's changes.
struct Answer {
  detail::NodePtr node;
  Environment env;  // keeps the key's environment address taken
  Proposal proposal;
  QSizeF size;
};
struct Answers {
  std::vector<Answer> kept;  // most recent last
  quint64 images = 0;
};
constexpr size_t kKeptAnswers = 16;
}  // namespace

QSizeF sizeThatFits(const View& view, const Proposal& proposal, TextMeasurer& measurer, const Environment& env) {
  const detail::NodePtr node = detail::intern(view.node());
  // Never destroyed, as the thread's layout cache: views may hold what Qt frees at exit.
  thread_local Answers& answers = *new Answers();
  const bool keeps = &measurer == &defaultTextMeasurer();
  if (answers.images != detail::imageCacheChanges()) {
    answers.kept.clear();
    answers.images = detail::imageCacheChanges();
  }
  if (keeps) {
    for (auto it = answers.kept.begin(); it != answers.kept.end(); ++it)
      if (it->node == node && it->proposal == proposal && it->env.identity() == env.identity()) {
        std::rotate(it, it + 1, answers.kept.end());
        return answers.kept.back().size;
      }
  }
  detail::LayoutCacheData cache;  // a one-off question keeps nothing else
  cache.begin(&measurer);
  detail::LayoutContext ctx;
  ctx.measurer = &measurer;
  ctx.cache = &cache;
  ctx.env = env;
  ctx.loadImages = false;
  const QSizeF size = node->size(proposal, ctx);
  // An answer that followed from more than the view (content built from time or images) is not kept.
  if (keeps && ctx.dynamic == 0) {
    if (answers.kept.size() >= kKeptAnswers) answers.kept.erase(answers.kept.begin());
    answers.kept.push_back({node, env, proposal, size});
  }
  return size;
}

}  // namespace tovlin::ui
