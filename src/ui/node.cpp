#include "ui/node.h"

#include "ui/animation_store.h"

#include <cstring>

namespace tovlin::ui {

namespace detail {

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

const NodePtr& emptyNode() {
  static const NodePtr n = std::make_shared<EmptyNode>();
  return n;
}
}  // namespace

const Environment& LayoutContext::derive(const Node* node,
                                         const std::function<Environment(const Environment&)>& f) {
  const auto key = qMakePair(static_cast<const void*>(node), env.identity());
  auto it = derivedEnvs.find(key);
  if (it == derivedEnvs.end()) it = derivedEnvs.insert(key, f(env));
  return it.value();
}

QSizeF Node::size(const Proposal& raw, LayoutContext& ctx) const {
  const Proposal p{sane(raw.width), sane(raw.height)};
  if (!memoized()) {
    QSizeF s = measure(p, ctx);
    if (std::isnan(s.width()) || s.width() < 0) s.setWidth(0);
    if (std::isnan(s.height()) || s.height() < 0) s.setHeight(0);
    return s;
  }
  const SizeKey key{this, ctx.env.identity(), bits(p.width), bits(p.height),
                    ctx.stackAxis ? int(*ctx.stackAxis) + 1 : 0};
  auto it = ctx.sizes.constFind(key);
  if (it != ctx.sizes.constEnd()) return it.value();
  QSizeF s = measure(p, ctx);
  if (std::isnan(s.width()) || s.width() < 0) s.setWidth(0);
  if (std::isnan(s.height()) || s.height() < 0) s.setHeight(0);
  ctx.sizes.insert(key, s);
  return s;
}

void Node::paint(const LayoutNode& n, PaintContext& pc) const { paintChildren(n, pc); }

LayoutNode placeNode(const Node& node, const QRectF& frame, const Proposal& raw, LayoutContext& ctx) {
  LayoutNode out;
  out.frame = frame;
  out.kind = node.kind();
  out.node = node.shared_from_this();
  out.env = ctx.env;
  out.idPath = ctx.idPath;
  node.place(out, Proposal{sane(raw.width), sane(raw.height)}, ctx);
  updateBounds(out);
  return out;
}

void updateBounds(LayoutNode& n) {
  QRectF b = n.frame;
  for (const LayoutNode& c : n.children) b |= c.bounds;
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

}  // namespace detail

View::View() : node_(detail::emptyNode()) {}
bool View::isEmpty() const { return !node_ || node_->isEmpty(); }

const LayoutNode& LayoutNode::child(int i) const {
  static const LayoutNode none;
  if (i < 0 || i >= int(children.size())) return none;
  return children[size_t(i)];
}

const LayoutNode* LayoutNode::findId(const QString& wanted) const {
  if (id == wanted) return this;
  for (const LayoutNode& c : children)
    if (const LayoutNode* f = c.findId(wanted)) return f;
  return nullptr;
}

const LayoutNode* LayoutNode::findText(const QString& wanted) const {
  if (kind == NodeKind::Text && text == wanted) return this;
  for (const LayoutNode& c : children)
    if (const LayoutNode* f = c.findText(wanted)) return f;
  return nullptr;
}

const LayoutNode* LayoutNode::findKind(NodeKind k) const {
  if (kind == k) return this;
  for (const LayoutNode& c : children)
    if (const LayoutNode* f = c.findKind(k)) return f;
  return nullptr;
}

std::vector<const LayoutNode*> LayoutNode::findAllKind(NodeKind k) const {
  std::vector<const LayoutNode*> out;
  std::function<void(const LayoutNode&)> walk = [&](const LayoutNode& n) {
    if (n.kind == k) out.push_back(&n);
    for (const LayoutNode& c : n.children) walk(c);
  };
  walk(*this);
  return out;
}

const LayoutNode& LayoutNode::leaf() const {
  const LayoutNode* n = this;
  while (n->children.size() == 1 && n->kind != NodeKind::Stack && n->kind != NodeKind::ZStack &&
         n->kind != NodeKind::CustomLayout)
    n = &n->children.front();
  return *n;
}

namespace {
bool findShape(const LayoutNode& n, const QString& id, const QTransform& t, QPainterPath& out) {
  const QTransform here = (n.node ? n.node->transform(n) : QTransform()) * t;
  if (n.id == id) {
    // The first outline down the modifier chain wins; else the frame.
    const LayoutNode* m = &n;
    while (m) {
      if (m->node) {
        if (auto o = m->node->outline(*m)) { out = here.map(*o); return true; }
      }
      m = m->children.size() == 1 ? &m->children.front() : nullptr;
    }
    QPainterPath p;
    p.addRect(n.frame);
    out = here.map(p);
    return true;
  }
  for (const LayoutNode& c : n.children)
    if (findShape(c, id, here, out)) return true;
  return false;
}
}  // namespace

QPainterPath LayoutResult::shapePath(const QString& id) const {
  QPainterPath out;
  findShape(*this, id, QTransform(), out);
  return out;
}

LayoutResult layout(const View& view, QSizeF canvas, const LayoutOptions& options) {
  detail::LayoutContext ctx;
  ctx.sizes.reserve(512);
  ctx.measurer = options.measurer ? options.measurer : &defaultTextMeasurer();
  ctx.store = options.store;
  ctx.loadImages = options.loadImages;
  ctx.env = options.environment;
  canvas = QSizeF(sane(canvas.width()), sane(canvas.height()));
  const detail::Node& root = *view.node();
  const Proposal p(canvas);
  const QSizeF s = root.size(p, ctx);
  const QRectF frame(alignedOffset(canvas, s, Center), s);
  LayoutResult r;
  static_cast<LayoutNode&>(r) = detail::placeNode(root, frame, p, ctx);
  if (ctx.store) {
    for (LayoutNode& g : ctx.store->ghostsUnder(QString(), QPointF())) r.children.push_back(std::move(g));
    detail::updateBounds(r);
  }
  r.canvas = canvas;
  r.imageUrls = std::move(ctx.imageUrls);
  const bool fast = ctx.animating || (ctx.store && ctx.store->isAnimating());
  r.animating = fast || ctx.slowlyAnimating;
  r.frameIntervalMs = fast ? 16 : 100;
  return r;
}

LayoutResult layout(const View& view, QSizeF canvas, TextMeasurer& measurer, const Environment& env) {
  LayoutOptions o;
  o.measurer = &measurer;
  o.environment = env;
  return layout(view, canvas, o);
}

QSizeF sizeThatFits(const View& view, const Proposal& proposal, TextMeasurer& measurer, const Environment& env) {
  detail::LayoutContext ctx;
  ctx.measurer = &measurer;
  ctx.env = env;
  ctx.loadImages = false;
  return view.node()->size(proposal, ctx);
}

}  // namespace tovlin::ui
