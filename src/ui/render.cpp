#include "ui/render.h"

#include "ui/animation_store.h"
#include "ui/font_registry.h"
#include "ui/layout.h"
#include "ui/node.h"
#include "ui/raster.h"

#include <QPainter>

#include <list>
#include <unordered_map>

namespace tovlin::ui {

namespace detail {

void paintLayer(PaintContext& pc, const QRectF& bounds, qreal opacity, const std::function<void(PaintContext&)>& content,
                const std::function<void(QImage&, const QTransform&)>& finish) {
  QPainter& p = *pc.painter;
  const QTransform m = p.deviceTransform();
  QRect pixels = m.mapRect(bounds).toAlignedRect();
  if (QPaintDevice* dev = p.device()) pixels &= QRect(0, 0, dev->width() * dev->devicePixelRatio(), dev->height() * dev->devicePixelRatio());
  if (!pc.cull.isNull()) pixels &= pc.cull;
  if (pixels.isEmpty()) return;
  QImage layer = takeImage(pixels.size());
  layer.fill(Qt::transparent);
  const QTransform toLayer = m * QTransform::fromTranslate(-pixels.x(), -pixels.y());
  {
    QPainter lp(&layer);
    lp.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    lp.setTransform(toLayer);
    PaintContext lc = pc;
    lc.painter = &lp;
    lc.cull = QRect(QPoint(0, 0), pixels.size());
    content(lc);
  }
  if (finish) finish(layer, toLayer);
  p.save();
  p.setWorldTransform(QTransform());
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.setRenderHint(QPainter::Antialiasing, false);
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1;
  p.setOpacity(p.opacity() * opacity);
  layer.setDevicePixelRatio(dpr);  // drawn pixel for pixel
  inBands(p, QRectF(QPointF(pixels.topLeft()) / dpr, QSizeF(pixels.size()) / dpr),
          [&] { p.drawImage(QPointF(pixels.topLeft()) / dpr, layer); });
  p.restore();
  giveImage(std::move(layer));
}

QRectF opaqueArea(const LayoutNode& n) {
  if (!n.node || n.ghost || !n.node->transform(n).isIdentity()) return {};
  switch (n.kind) {
    // These paint their children as they are, in order: the first child first.
    case NodeKind::Stack: case NodeKind::ZStack: case NodeKind::CustomLayout: case NodeKind::Reader:
    case NodeKind::Padding: case NodeKind::Frame: case NodeKind::FixedSize: case NodeKind::Priority:
    case NodeKind::Id: case NodeKind::Environment: case NodeKind::Input:
      return n.children.empty() ? QRectF() : opaqueArea(n.children[0]);
    default: return n.node->firstOpaqueArea(n);
  }
}

namespace {

// The hashes of kept child lists (placements kept from layout to layout), by
// list and origin: a held list never changes, so an opening's frames hash the
// card's kept subtree once. Looked up by address: a frame asks for dozens.
struct ListKey {
  const void* list;
  qreal x, y;
  bool operator==(const ListKey&) const = default;
};
struct ListKeyHash {
  size_t operator()(const ListKey& k) const { return qHashMulti(0, quintptr(k.list), k.x, k.y); }
};
struct ListHash {
  std::shared_ptr<const void> list;  // held, so the address is not reused
  size_t hash;
  quint64 used;
};
constexpr size_t kListHashes = 64;

std::unordered_map<ListKey, ListHash, ListKeyHash>& listHashes() {
  thread_local auto* hashes = new std::unordered_map<ListKey, ListHash, ListKeyHash>();  // never destroyed: used until thread exit
  return *hashes;
}

void hashSubtree(const LayoutNode& n, QPointF origin, size_t& h);

// What n's children draw; a held list is hashed once.
void hashChildren(const LayoutNode& n, QPointF origin, size_t& h) {
  if (!n.children.isShared()) {
    for (const LayoutNode& c : n.children) hashSubtree(c, origin, h);
    return;
  }
  auto& hashes = listHashes();
  thread_local quint64 uses = 0;
  std::shared_ptr<const void> list = n.children.share();
  const ListKey key{list.get(), origin.x(), origin.y()};
  auto it = hashes.find(key);
  if (it == hashes.end()) {
    size_t sub = 0;
    for (const LayoutNode& c : n.children) hashSubtree(c, origin, sub);
    if (hashes.size() >= kListHashes)  // the least recently used goes
      hashes.erase(std::min_element(hashes.begin(), hashes.end(),
                                    [](const auto& a, const auto& b) { return a.second.used < b.second.used; }));
    it = hashes.emplace(key, ListHash{std::move(list), sub, 0}).first;
  }
  it->second.used = ++uses;
  h = qHashMulti(h, it->second.hash);
}

// What a subtree draws, short of its pixels: the nodes, where they are relative to
// `origin`, their animated values and fitted texts. The same nodes in the same
// places draw the same picture.
void hashSubtree(const LayoutNode& n, QPointF origin, size_t& h) {
  const QRectF f = n.frame.translated(-origin);
  h = qHashMulti(h, quintptr(n.node.get()), f.x(), f.y(), f.width(), f.height(), n.value, n.ghost,
                 quintptr(n.textFit.get()), n.imageKey, quintptr(n.env.identity()));
  hashChildren(n, origin, h);
}

constexpr qint64 kCachedLayerBytes = 12 * 1024 * 1024;

struct CachedLayer {
  size_t signature;
  QImage image;        // device pixels, in its own pages or the top left of `storage`'s
  QTransform toLayer;  // content points -> layer pixels, as painted
  size_t owner;        // the node drawn through it, where in the tree, leaving or not
  QImage storage;      // null when `image` owns its pixels
  bool leaving = false;
  quint64 drawn = 0;   // the paint that last drew it
  std::weak_ptr<const Node> node;  // gone, nothing draws through the layer again
};

// Counts paints, so settling knows which layers the last frames drew.
quint64& paintCount() {
  thread_local quint64 count = 0;
  return count;
}

// Settled, a view that came in with a transition is shown whole, and its
// closing draws the same picture: the layer it last had stays, up to this.
constexpr qint64 kLayerKeptAtRestBytes = 2 * 1024 * 1024;

// A layer whose subtree changes every frame (glows sized by a growing shape)
// paints into its last pages again, even as it grows a little: fresh pages cost
// a fault each.
QImage layerStorage(QImage old, QSize size) {
  if (!old.isNull() && old.isDetached() && old.width() >= size.width() && old.height() >= size.height()) return old;
  constexpr int kSlack = 64;
  const QSize grown(std::max(size.width(), std::min(old.width() + kSlack, 4096)),
                    std::max(size.height(), std::min(old.height() + kSlack, 4096)));
  return QImage(old.isNull() ? size : grown, QImage::Format_ARGB32_Premultiplied);
}

std::list<CachedLayer>& cachedLayers() {
  thread_local std::list<CachedLayer>* layers = new std::list<CachedLayer>();  // never destroyed: used until thread exit
  return *layers;
}

}  // namespace

bool paintCachedLayer(const LayoutNode& n, PaintContext& pc, const QRectF& bounds, const QTransform& effect, qreal opacity) {
  QPainter& p = *pc.painter;
  const QTransform m = p.deviceTransform();
  if (m.type() > QTransform::TxScale || !effect.isInvertible()) return false;
  const QRect pixels = m.mapRect(bounds).toAlignedRect();
  if (pixels.isEmpty() || qint64(pixels.width()) * pixels.height() > 2048 * 1024) return false;
  // Kept across a moving origin (a clip growing around it): only the scale and
  // the subtree decide the pixels.
  size_t sig = qHashMulti(0, m.m11(), m.m22(), bounds.width(), bounds.height());
  hashChildren(n, bounds.topLeft(), sig);
  std::list<CachedLayer>& layers = cachedLayers();
  auto it = std::find_if(layers.begin(), layers.end(), [&](const CachedLayer& l) { return l.signature == sig; });
  if (it == layers.end()) {
    const size_t owner = qHashMulti(0, quintptr(n.node.get()), n.idPath, n.ghost);
    auto mine = std::find_if(layers.begin(), layers.end(), [&](const CachedLayer& l) { return l.owner == owner; });
    // Each opening builds its card anew: the pages of a card whose node is gone
    // are taken rather than fresh ones, which fault in as they are cleared.
    if (mine == layers.end()) {
      auto gone = std::find_if(layers.rbegin(), layers.rend(), [&](const CachedLayer& l) {
        const QImage& pages = l.storage.isNull() ? l.image : l.storage;
        return l.node.expired() && pages.width() >= pixels.width() && pages.height() >= pixels.height();
      });
      if (gone != layers.rend()) mine = std::prev(gone.base());
    }
    QImage pages;
    if (mine != layers.end()) {
      pages = mine->storage.isNull() ? std::move(mine->image) : std::move(mine->storage);
      layers.erase(mine);  // a view into the pages goes with it
    }
    pages = layerStorage(std::move(pages), pixels.size());
    CachedLayer l{sig, QImage(), m * QTransform::fromTranslate(-pixels.x(), -pixels.y()), owner, QImage(), n.ghost, 0, n.node};
    if (pages.size() == pixels.size()) {
      l.image = std::move(pages);
    } else {
      l.image = QImage(pages.bits(), pixels.width(), pixels.height(), pages.bytesPerLine(), pages.format());
      l.storage = std::move(pages);
    }
    l.image.fill(Qt::transparent);
    {
      QPainter lp(&l.image);
      lp.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
      lp.setTransform(l.toLayer);
      PaintContext lc = pc;
      lc.painter = &lp;
      lc.cull = QRect(QPoint(0, 0), pixels.size());
      paintChildren(n, lc);
    }
    layers.push_front(std::move(l));
    qint64 bytes = 0;
    for (auto i = layers.begin(); i != layers.end();) {  // a card, its glows and the row it replaces fit
      bytes += (i->storage.isNull() ? i->image : i->storage).sizeInBytes();
      i = bytes > kCachedLayerBytes && i != layers.begin() ? layers.erase(i) : std::next(i);
    }
    it = layers.begin();
  } else {
    it = touch(layers, it);
  }
  it->drawn = paintCount();
  // Layer pixels -> content points -> the effect -> device pixels.
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1;
  const QTransform toDevice = it->toLayer.inverted() * effect * m;
  const bool exact = toDevice.type() <= QTransform::TxTranslate && toDevice.dx() == std::round(toDevice.dx()) &&
                     toDevice.dy() == std::round(toDevice.dy());
  if (compositeOnto(p, it->image, toDevice, opacity)) return true;
  p.save();
  p.setWorldTransform(toDevice * QTransform::fromScale(1 / dpr, 1 / dpr));
  p.setRenderHint(QPainter::SmoothPixmapTransform, !exact);
  p.setOpacity(p.opacity() * opacity);
  inBands(p, QRectF(QPointF(0, 0), QSizeF(it->image.size())), [&] { p.drawImage(QPointF(0, 0), it->image); });
  p.restore();
  return true;
}

namespace {
// Whole results painted more than once unchanged: the picture is kept the second
// time one is painted and copied from then on. Kept only for a target image, at
// the same place and scale, with no clip or opacity set on the painter.
struct KeptFrame {
  size_t signature;
  QRect pixels;
  QImage image;  // null until the result is painted a second time
};

std::list<KeptFrame>& keptFrames() {
  thread_local std::list<KeptFrame>* frames = new std::list<KeptFrame>();  // never destroyed: used until thread exit
  return *frames;
}

bool paintKeptFrame(const LayoutResult& r, PaintContext& pc) {
  // An animation's frames differ from each other: hashing each whole tree would be for nothing.
  if (r.animating && r.frameIntervalMs < 100) return false;
  QPainter& p = *pc.painter;
  const QTransform m = p.deviceTransform();
  if (!paintedImage(p) || m.type() > QTransform::TxScale || p.hasClipping() || p.opacity() != 1 ||
      p.compositionMode() != QPainter::CompositionMode_SourceOver)
    return false;
  // Strokes and glyph overhangs reach a little past the frames.
  const QRect pixels = m.mapRect(r.bounds.adjusted(-4, -4, 4, 4)).toAlignedRect() & pc.cull;
  if (pixels.isEmpty() || qint64(pixels.width()) * pixels.height() > 2048 * 2048) return false;
  size_t sig = qHashMulti(0, m.m11(), m.m22(), m.dx(), m.dy(), pixels.x(), pixels.y(), pixels.width(), pixels.height());
  hashSubtree(r, QPointF(0, 0), sig);
  std::list<KeptFrame>& frames = keptFrames();
  auto it = std::find_if(frames.begin(), frames.end(), [&](const KeptFrame& f) { return f.signature == sig; });
  if (it == frames.end()) {  // first seen: painted directly, remembered
    frames.push_front({sig, pixels, {}});
    if (frames.size() > 4) frames.pop_back();
    return false;
  }
  it = touch(frames, it);
  if (it->image.isNull()) {
    QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter lp(&image);
      lp.setRenderHints(p.renderHints());
      lp.setTransform(m * QTransform::fromTranslate(-pixels.x(), -pixels.y()));
      PaintContext lc = pc;
      lc.painter = &lp;
      lc.cull = QRect(QPoint(0, 0), pixels.size());
      paintNode(r, lc);
    }
    it->image = std::move(image);
  }
  const qreal dpr = p.device()->devicePixelRatioF();
  p.save();
  p.setWorldTransform(QTransform());
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  it->image.setDevicePixelRatio(dpr);
  const QPointF at = QPointF(pixels.topLeft()) / dpr;
  inBands(p, QRectF(at, QSizeF(pixels.size()) / dpr), [&] { p.drawImage(at, it->image); });
  it->image.setDevicePixelRatio(1);
  p.restore();
  return true;
}
}  // namespace

void releaseFrameMemory() {
  releaseRasterMemory();
  // What stays: the layers of views that came in, drawn in the last frame that drew any.
  std::list<CachedLayer>& layers = cachedLayers();
  const quint64 last = layers.empty() ? 0 : layers.front().drawn;
  qint64 bytes = 0;
  for (auto i = layers.begin(); i != layers.end();) {
    const qint64 size = (i->storage.isNull() ? i->image : i->storage).sizeInBytes();
    const bool keep = !i->leaving && i->drawn == last && bytes + size <= kLayerKeptAtRestBytes;
    if (keep) bytes += size;
    i = keep ? std::next(i) : layers.erase(i);
  }
  keptFrames().clear();
  listHashes().clear();
}

void releaseKeptPictures() {
  keptFrames().clear();
  listHashes().clear();  // the lists they hold would outlive the layout cache's
}

}  // namespace detail

namespace {

// Strokes and glyph overhangs reach a little past the bounds (as for culling).
constexpr qreal kPaintMargin = 4;

bool paintsAlike(const LayoutNode& a, const LayoutNode& b) {
  if (!detail::drawsAlike(a.node.get(), b.node.get()) || a.kind != b.kind || a.frame != b.frame || a.ghost != b.ghost ||
      a.children.size() != b.children.size() || a.textFit != b.textFit || a.env.identity() != b.env.identity() ||
      a.imageKey != b.imageKey)
    return false;
  return !a.node || a.node->paintedValue(a) == b.node->paintedValue(b);
}

// Whole subtrees that differ in themselves, children alike in place recursed
// into: what a node draws follows from its own placement and its children's.
void collectDamage(const LayoutNode& a, const LayoutNode& b, const QTransform& parent, QRectF& out) {
  if (!paintsAlike(a, b)) {
    out |= parent.mapRect(a.bounds) | parent.mapRect(b.bounds);
    return;
  }
  // One list: the same subtree (a shared list never changes), drawn the same.
  // A hidden one draws nothing, whatever moves inside (the closing notch's card).
  if (a.children.share() == b.children.share() || b.kind == NodeKind::Hidden) return;
  const QTransform t = (b.node ? b.node->transform(b) : QTransform()) * parent;
  if (detail::confinesToFrame(b.kind)) {  // what changes beyond a clip's frame shows nowhere
    QRectF inside;
    for (size_t i = 0; i < a.children.size(); ++i) collectDamage(a.children[i], b.children[i], t, inside);
    if (!inside.isEmpty()) out |= inside & parent.mapRect(b.frame);
    return;
  }
  for (size_t i = 0; i < a.children.size(); ++i) collectDamage(a.children[i], b.children[i], t, out);
}

// A view that reads what lies under it repaints whole when damage reaches it,
// with all it reads.
bool widenForBackdrops(const LayoutNode& n, const QTransform& parent, QRectF& damage) {
  bool grew = false;
  if (!n.readsBackdrop) return false;
  if (n.node) {
    const qreal reach = n.node->backdropReach();
    if (reach >= 0) {
      const QRectF b = parent.mapRect(n.bounds).adjusted(-reach - kPaintMargin, -reach - kPaintMargin,
                                                         reach + kPaintMargin, reach + kPaintMargin);
      if (b.intersects(damage) && !damage.contains(b)) {
        damage |= b;
        grew = true;
      }
    }
  }
  const QTransform t = (n.node ? n.node->transform(n) : QTransform()) * parent;
  for (const LayoutNode& c : n.children) grew = widenForBackdrops(c, t, damage) || grew;
  return grew;
}

}  // namespace

QRectF paintDamage(const LayoutNode& before, const LayoutNode& after) {
  QRectF damage;
  collectDamage(before, after, QTransform(), damage);
  if (damage.isEmpty()) return {};
  damage.adjust(-kPaintMargin, -kPaintMargin, kPaintMargin, kPaintMargin);
  for (int i = 0; i < 4 && widenForBackdrops(after, QTransform(), damage); ++i) {}
  return damage;
}

void paint(const LayoutResult& result, QPainter& painter) {
  ++detail::paintCount();
  painter.save();
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
  detail::PaintContext pc;
  pc.painter = &painter;
  pc.result = &result;
  if (QPaintDevice* dev = painter.device())  // what lies off the target is skipped
    pc.cull = QRect(0, 0, int(std::ceil(dev->width() * dev->devicePixelRatioF())),
                    int(std::ceil(dev->height() * dev->devicePixelRatioF())));
  if (!detail::paintKeptFrame(result, pc)) detail::paintNode(result, pc);
  painter.restore();
}

QImage renderToImage(const View& view, QSizeF size, qreal scale, const Environment& env, AnimationStore* store) {
  ensureFontsLoaded();
  scale = scale > 0 && std::isfinite(scale) ? scale : 1;
  // Absurd sizes from outside must not become an impossible allocation.
  constexpr qreal kMaxPixels = 16384;
  size = QSizeF(std::min(sane(size.width()), kMaxPixels / scale), std::min(sane(size.height()), kMaxPixels / scale));
  LayoutOptions o;
  o.environment = env.withDisplayScale(scale);
  o.store = store;
  const LayoutResult r = layout(view, size, o);
  QImage img(QSize(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale))),
             QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(scale);
  img.fill(Qt::transparent);
  if (img.isNull()) return img;
  QPainter p(&img);
  paint(r, p);
  return img;
}

}  // namespace tovlin::ui
