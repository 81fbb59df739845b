#include "ui/host.h"

#include "ui/font_registry.h"
#include "ui/image_cache.h"
#include "ui/input_node.h"
#include "ui/node.h"
#include "ui/render.h"
#include "ui/scroll_view.h"

#include <QBackingStore>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <malloc.h>

#include <cmath>
#include <cstring>

namespace tovlin::ui {

using detail::InputNode;

namespace {

constexpr int kFrameMs = 16;
constexpr int kIdleMs = 0;  // what frames kept goes on the next turn of the loop, off the paint path

bool isModifier(NodeKind k) { return k >= NodeKind::Padding; }

std::optional<QPainterPath> outlineDown(const LayoutNode& n) {
  const LayoutNode* m = &n;
  while (m) {
    if (m->node)
      if (auto o = m->node->outline(*m)) return o;
    m = (isModifier(m->kind) || m->kind == NodeKind::Reader) && !m->children.empty() ? &m->children.front() : nullptr;
  }
  return std::nullopt;
}


}  // namespace

Host::Host(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_TranslucentBackground);
  frameTimer_.setSingleShot(true);
  frameTimer_.setInterval(kFrameMs);
  connect(&frameTimer_, &QTimer::timeout, this, &Host::nextFrame);
  idle_.setSingleShot(true);
  idle_.setInterval(kIdleMs);
  connect(&idle_, &QTimer::timeout, this, &Host::releaseMemory);
  layoutSoon_.setSingleShot(true);
  layoutSoon_.setInterval(0);
  // A hidden host lays out when it is shown and painted.
  connect(&layoutSoon_, &QTimer::timeout, this, [this] { if (isVisible()) layoutNow(); });
  connect(&ImageCache::instance(), &ImageCache::imageArrived, this, [this](const QUrl& url) {
    if (result_.imageUrls.contains(url)) invalidate();
  });
  clock_.start();
}

Host::~Host() = default;

void Host::setView(std::function<View()> build) {
  build_ = std::move(build);
  invalidate();
}

void Host::setEnvironment(const Environment& env) {
  env_ = env;
  layoutEnvScale_ = 0;
  invalidate();
}

// Laid out before anything is painted: a change that draws the same pixels
// (a refresh with the same content) paints nothing.
void Host::invalidate() {
  rebuild_ = true;
  dirty_ = true;
  // While frames run, a change (a crest arriving mid-opening, a poll) is laid
  // out by the next frame, not by a layout and a paint of its own between two.
  if (animating_ && frameTimer_.isActive() && frameTimer_.remainingTime() <= kFrameMs) return;
  if (!layoutSoon_.isActive()) layoutSoon_.start();
}

// Only time moved: the same tree, laid out with the springs' new values. A
// frame that draws what the last one drew (a spring past its clamp, a fade
// below a visible step) is not painted.
void Host::nextFrame() {
  dirty_ = true;
  if (isVisible()) layoutNow();
}

void Host::requestPaint(const QRectF& damage) {
  const QRect points = damage.toAlignedRect() & rect();
  if (points.isEmpty()) return;
  paintPending_ = true;
  // An animation frame is painted and flushed now, not on a later turn of the
  // loop; a layout done inside a paint widens that paint's area instead.
  if (animating_ && !painting_ && isVisible()) repaint(points); else update(points);
}

// What a settled layout of the same tree reads besides the tree.
Host::LaidWith Host::laidWith() const {
  return {detail::imageCacheChanges(), store_.numberChanges(), fontDatabaseGeneration(), measurer_, size(),
          devicePixelRatioF()};
}

void Host::layoutNow() {
  if (!dirty_) return;
  dirty_ = false;
  bool rebuilt = false;
  if (rebuild_) {
    View next = build_ ? build_() : View();
    rebuild_ = false;
    rebuilt = true;
    // The view gave back the tree it gave last (what it shows did not change:
    // the same scores again) and nothing else a layout reads moved: the
    // settled layout stands, and nothing is laid out or painted.
    if (next.node() && next.node() == tree_.node() && !animating_ && !store_.isAnimating() && !fullPaint_ &&
        layoutEnvScale_ == devicePixelRatioF() && result_.canvas == QSizeF(size()) && laidWith_ == laidWith())
      return;
    tree_ = std::move(next);
  }
  const qreal now = clock_.nsecsElapsed() / 1e9;
  store_.beginFrame(now);
  LayoutOptions o;
  o.measurer = measurer_;
  const bool sameScale = layoutEnvScale_ == devicePixelRatioF();
  if (!sameScale) {
    layoutEnvScale_ = devicePixelRatioF();
    layoutEnv_ = env_.withDisplayScale(layoutEnvScale_);
  }
  o.environment = layoutEnv_;
  o.store = &store_;
  o.cache = &cache_;
  const LayoutResult before = result_;  // shares its subtrees with result_
  // Only time moved: the last layout takes the store's new values in place.
  // The frame that settles is laid out whole, so what the layout cache keeps
  // is what the settled tree uses.
  bool refreshed = !rebuilt && sameScale && result_.canvas == QSizeF(size()) && ui::refresh(result_, o);
  if (refreshed && !result_.animating && !store_.isAnimating()) {
    result_ = before;
    refreshed = false;
  }
  if (!refreshed) {
    if (!rebuilt) store_.beginFrame(now);  // a refresh that did not hold may have touched part of it
    result_ = ui::layout(tree_, QSizeF(size()), o);
    ++renders_;
  }
  store_.endFrame(refreshed);
  laidWith_ = laidWith();
  ++frames_;
  const QRectF damage = fullPaint_ ? QRectF(rect()) : paintDamage(before, result_);
  // Areas are found when input needs them: frames laid out with no pointer
  // over the host (a moment opening the notch) never walk the tree for them.
  areas_.clear();
  areasStale_ = true;
  // Areas move under a still pointer (the notch opening): hover follows the new layout.
  if (pointer_) updateHover(pointer_);
  const bool wasAnimating = animating_;
  animating_ = result_.animating || store_.isAnimating();
  if (animating_) {
    frameTimer_.start(store_.isAnimating() ? kFrameMs : result_.frameIntervalMs);
    idle_.stop();
  }
  // Settled after an animation: the layers kept from frame to frame go, and
  // the allocator hands the freed pages back, once the last frame is painted.
  if (wasAnimating && !animating_) releasePending_ = true;
  // Before the paint: what follows the layout (the panel's shape) goes out with its frame.
  emit laidOut();
  requestPaint(damage);
  if (releasePending_ && !paintPending_ && !animating_) idle_.start();
}

// Once settled, on the turn of the loop after the last paint: never inside one.
void Host::releaseMemory() {
  if (animating_) return;  // its own settling comes back here
  // Lists of layouts gone would outlive them here.
  bareLists_.clear();
  bareHeld_.clear();
  if (releasePending_) {
    releasePending_ = false;
    detail::releaseFrameMemory();
    cache_.settle();
  } else {
    // A settled result is painted again seldom (an expose, a raise): a kept
    // copy of it would hold the panel's pixels (0.6 MB) between refreshes.
    detail::releaseKeptPictures();
    // What refreshes parsed and laid out is freed in pages the allocator kept
    // until the next animation settled (0.5 MB and more); a trim costs under a
    // millisecond, so at most one every 30 s.
    if (lastTrim_.isValid() && !lastTrim_.hasExpired(30000)) return;
  }
  malloc_trim(0);
  lastTrim_.start();
}

namespace {

// The pixels a widget's paint lands in and where the widget is in them: the
// raster backing store of its window, which keeps the last picture outside
// what Qt asks to repaint. Null for any other kind of window surface. An
// opaque store (offscreen) has the same 32-bit pixels and is painted as one.
const QImage* backingImage(const QWidget& w, QPoint* offset) {
  QBackingStore* store = w.backingStore();
  QPaintDevice* dev = store ? store->paintDevice() : nullptr;
  if (!dev || dev->devType() != QInternal::Image) return nullptr;
  const auto* img = static_cast<const QImage*>(dev);
  if (img->format() != QImage::Format_ARGB32_Premultiplied && img->format() != QImage::Format_RGB32) return nullptr;
  *offset = (QPointF(w.mapTo(w.window(), QPoint())) * w.devicePixelRatioF()).toPoint();
  return img;
}

// Device pixels `px` of `store`, as a premultiplied image over the store's own memory:
// constBits, so they are written where they are, never detached.
QImage pixelsOf(const QImage& store, const QRect& px) {
  return QImage(const_cast<uchar*>(store.constBits()) + qsizetype(px.y()) * store.bytesPerLine() + px.x() * 4,
                px.width(), px.height(), store.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
}

QRect devicePixels(const QRect& points, qreal dpr) {
  return QRectF(QPointF(points.topLeft()) * dpr, QSizeF(points.size()) * dpr).toAlignedRect();
}

// The device pixels wholly inside `points`.
QRect innerPixels(const QRectF& points, qreal dpr) {
  if (points.isEmpty()) return {};
  const QRectF d(points.topLeft() * dpr, points.size() * dpr);
  return QRect(QPoint(int(std::ceil(d.left())), int(std::ceil(d.top()))),
               QPoint(int(std::floor(d.right())) - 1, int(std::floor(d.bottom())) - 1));
}

// Clears `part` (the store's pixels `px`) to transparent but where `keep` lies.
void clearAround(QImage& part, const QRect& px, const QRect& keep) {
  const QRect k = keep & px;
  if (k.isEmpty()) return part.fill(Qt::transparent);
  auto clear = [&](const QRect& r) {
    if (r.isEmpty()) return;
    const QRect in = r.translated(-px.topLeft());
    for (int y = in.top(); y <= in.bottom(); ++y) std::memset(part.scanLine(y) + in.left() * 4, 0, size_t(in.width()) * 4);
  };
  clear(QRect(QPoint(px.left(), px.top()), QPoint(px.right(), k.top() - 1)));
  clear(QRect(QPoint(px.left(), k.bottom() + 1), QPoint(px.right(), px.bottom())));
  clear(QRect(QPoint(px.left(), k.top()), QPoint(k.left() - 1, k.bottom())));
  clear(QRect(QPoint(k.right() + 1, k.top()), QPoint(px.right(), k.bottom())));
}

}  // namespace

// Painted straight into the backing store, only where Qt asks (it has cleared
// there, and the display server may still be reading the rest): no picture of
// our own to copy from, and curved clips still repair their corners in place.
void Host::paintEvent(QPaintEvent* e) {
  painting_ = true;
  layoutNow();
  painting_ = false;
  paintPending_ = false;
  const qreal dpr = devicePixelRatioF();
  const QRect widget(QPoint(), QSize(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr))));
  QPoint offset;
  if (const QImage* target = backingImage(*this, &offset)) {
    const bool clearedByQt = target->hasAlphaChannel() && dpr == std::floor(dpr);
    // What the frame paints opaque first needs no clearing (most of an open notch).
    const QRect opaque = innerPixels(detail::opaqueArea(result_), dpr).translated(offset);
    for (const QRect& r : e->region()) {
      const QRect px = (devicePixels(r, dpr) & widget).translated(offset) & target->rect();
      if (px.isEmpty()) continue;
      QImage part = pixelsOf(*target, px);
      part.setDevicePixelRatio(dpr);
      // A store with alpha was cleared where Qt asks; at a fractional scale
      // the rounded rectangle may reach a row past what it cleared.
      if (!clearedByQt) clearAround(part, px, opaque);
      QPainter p(&part);
      p.translate(-QPointF(px.topLeft() - offset) / dpr);
      paint(result_, p);
    }
  } else {
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(e->rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    paint(result_, p);
  }
  fullPaint_ = false;
  if (!animating_) idle_.start();
  emit painted();
}

QImage Host::picture() const {
  QPoint offset;
  const QImage* target = backingImage(*this, &offset);
  if (!target) return {};
  const qreal dpr = devicePixelRatioF();
  const QRect px = QRect(offset, QSize(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)))) & target->rect();
  QImage shown = pixelsOf(*target, px).copy();
  shown.setDevicePixelRatio(dpr);
  return shown;
}

void Host::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  fullPaint_ = true;
  invalidate();
}

QPainterPath Host::shape(const QString& id) const {
  if (id != shapeId_) {
    shapeId_ = id;
    shapeRoute_.clear();
  }
  return result_.shapePath(id, shapeRoute_);
}

QRegion Host::region(const QString& id) const {
  const QPainterPath path = shape(id);
  if (path.isEmpty()) return {};
  return QRegion(path.toFillPolygon().toPolygon());
}

namespace {

bool isPointerArea(const InputNode* in) {
  return in->type == InputNode::Type::Tap || in->type == InputNode::Type::SecondaryTap ||
         in->type == InputNode::Type::Hover;
}

// An area's key: its id path, its kind and its place among areas of that path,
// the same in every layout of the same tree (counters per id path).
QString areaKey(const LayoutNode& n, const InputNode* in, QHash<QString, int>& counters) {
  return n.idPath + QLatin1Char('#') + QString::number(int(in->type)) + QLatin1Char('#') +
         QString::number(counters[n.idPath]++);
}

}  // namespace

// The areas of a layout, computed once, when input first asks after the
// layout: a pointer move only tests them, at any number of nodes. A child list
// that held no area last time and is shared with this layout (a refreshed
// frame copies only the lists on the path to what moved) holds none now: the
// frames of an opening under the pointer walk the path, not the card.
void Host::collectAreas() const {
  if (!areasStale_) return;
  areasStale_ = false;
  areas_.clear();
  QHash<QString, int> counters;  // per id path, so areas elsewhere do not shift the keys
  const std::unordered_set<const void*> wasBare = std::move(bareLists_);
  bareLists_.clear();
  std::vector<std::shared_ptr<const void>> held;  // what bareLists_ points at stays allocated
  std::function<bool(const LayoutNode&, const QTransform&)> walk = [&](const LayoutNode& n, const QTransform& parent) {
    if (n.ghost) return false;  // leaving views take no input
    const QTransform t = (n.node ? n.node->transform(n) : QTransform()) * parent;
    bool found = false;
    if (n.kind == NodeKind::Input) {
      const auto* in = static_cast<const InputNode*>(n.node.get());
      if (in->type == InputNode::Type::HitTesting && !in->hitTesting) return false;
      if (isPointerArea(in)) {
        QPainterPath shape;
        if (auto o = outlineDown(n)) shape = *o; else shape.addRect(n.frame);
        shape = t.map(shape);
        areas_.push_back({areaKey(n, in, counters), shape, shape.boundingRect(), in, {}});
        found = true;
      }
    }
    if (const std::optional<Axis> axis = scrollAxis(n)) {
      QPainterPath shape;
      shape.addRect(n.frame);
      shape = t.map(shape);
      const QString key = scrollKey(n.idPath);
      areas_.push_back({key, shape, shape.boundingRect(), nullptr, key, *axis});
      found = true;
    }
    if (n.children.empty()) return found;
    std::shared_ptr<const void> list = n.children.share();
    bool inside = false;
    if (!wasBare.count(list.get()))
      for (const LayoutNode& c : n.children) inside = walk(c, t) || inside;
    if (!inside) {
      bareLists_.insert(list.get());
      held.push_back(std::move(list));
    }
    return found || inside;
  };
  walk(result_, QTransform());
  bareHeld_ = std::move(held);
}

std::vector<const Host::Area*> Host::areasAt(QPointF pt) const {
  collectAreas();
  std::vector<const Area*> out;
  for (const Area& a : areas_)
    if (a.box.contains(pt) && a.shape.contains(pt)) out.push_back(&a);
  return out;
}

void Host::updateHover(std::optional<QPointF> p) {
  const std::vector<const Area*> now = p ? areasAt(*p) : std::vector<const Area*>{};
  QStringList keys;
  std::vector<std::function<void(bool)>> entered;
  for (const Area* a : now) {
    if (!a->input || a->input->type != InputNode::Type::Hover) continue;
    keys << a->key;
    if (!hovered_.contains(a->key)) entered.push_back(a->input->hover);
  }
  // Leaving handlers come from the previous layout's areas still present now.
  std::vector<std::function<void(bool)>> left;
  if (!hovered_.isEmpty()) {
    collectAreas();
    for (const Area& a : areas_)
      if (a.input && a.input->type == InputNode::Type::Hover && hovered_.contains(a.key) && !keys.contains(a.key))
        left.push_back(a.input->hover);
  }
  hovered_ = keys;
  for (auto& f : left) if (f) f(false);
  for (auto& f : entered) if (f) f(true);
}

// Input goes to the areas of the current state: a change not yet drawn is laid
// out first, so a press never lands on what the previous frame showed.
void Host::mouseMoveEvent(QMouseEvent* e) {
  layoutNow();
  pointer_ = e->position();
  updateHover(pointer_);
  if (!drag_ || !(e->buttons() & Qt::LeftButton)) return;
  const QPointF moved = e->position() - drag_->start;
  const qreal along = drag_->axis == Axis::Horizontal ? moved.x() : moved.y();
  if (!drag_->moving && std::abs(along) < kDragSlop) return;
  drag_->moving = true;
  // The scroll view keeps the offset within its content's overflow.
  store_.setNumber(drag_->key, drag_->startOffset - along);
  invalidate();
}
void Host::leaveEvent(QEvent*) {
  layoutNow();
  pointer_.reset();
  updateHover(std::nullopt);
}

void Host::mousePressEvent(QMouseEvent* e) {
  layoutNow();
  drag_.reset();
  const std::vector<const Area*> here = areasAt(e->position());
  if (e->button() == Qt::RightButton) {
    for (auto it = here.rbegin(); it != here.rend(); ++it)
      if ((*it)->input && (*it)->input->type == InputNode::Type::SecondaryTap) {
        const auto action = (*it)->input->secondaryTap;  // the handler may rebuild the tree
        if (action) action(e->globalPosition());
        return;
      }
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  pressedTap_.clear();
  for (auto it = here.rbegin(); it != here.rend(); ++it)
    if ((*it)->input && (*it)->input->type == InputNode::Type::Tap) { pressedTap_ = (*it)->key; break; }
  for (auto it = here.rbegin(); it != here.rend(); ++it)
    if (!(*it)->scrollKey.isEmpty()) {
      const QString& key = (*it)->scrollKey;
      drag_ = Drag{e->position(), key, (*it)->scrollAxis, store_.number(key).value_or(0), false};
      break;
    }
}

void Host::mouseReleaseEvent(QMouseEvent* e) {
  const bool dragged = drag_ && drag_->moving;
  drag_.reset();
  if (e->button() == Qt::LeftButton && dragged) pressedTap_.clear();  // a drag that ends over a pill does not press it
  if (e->button() != Qt::LeftButton || pressedTap_.isEmpty()) return;
  layoutNow();
  const QString pressed = pressedTap_;
  pressedTap_.clear();
  for (const Area* a : areasAt(e->position()))
    if (a->key == pressed && a->input && a->input->tap) {
      const auto action = a->input->tap;  // the handler may rebuild the tree
      action();
      return;
    }
}

void Host::wheelEvent(QWheelEvent* e) {
  layoutNow();
  const std::vector<const Area*> here = areasAt(e->position());
  for (auto it = here.rbegin(); it != here.rend(); ++it) {
    if ((*it)->scrollKey.isEmpty()) continue;
    const QString scrollKey = (*it)->scrollKey;
    const QPoint px = e->pixelDelta();
    const qreal delta = !px.isNull() ? -(px.x() != 0 ? px.x() : px.y()) : -(e->angleDelta().x() != 0 ? e->angleDelta().x() : e->angleDelta().y()) / 4.0;
    store_.setNumber(scrollKey, store_.number(scrollKey).value_or(0) + delta);
    invalidate();
    e->accept();
    return;
  }
  e->ignore();
}

}  // namespace tovlin::ui
