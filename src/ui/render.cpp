#include "ui/render.h"

#include "ui/animation_store.h"
#include "ui/font_registry.h"
#include "ui/node.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cstring>
#include <list>

namespace tovlin::ui {

namespace detail {

namespace {
QGradientStops stopsOf(const Gradient& g) {
  QGradientStops s;
  for (const GradientStop& st : g.stops) s.push_back({qBound(0.0, st.location, 1.0), st.color});
  if (s.isEmpty()) s.push_back({0, Qt::transparent});
  return s;
}

// A material is a tinted veil over what is behind; thicker ones hide more.
QColor materialTint(Material m, ColorScheme scheme) {
  static const qreal alpha[] = {0.35, 0.5, 0.65, 0.78, 0.9};
  QColor c = scheme == ColorScheme::Dark ? QColor(40, 40, 44) : QColor(246, 246, 248);
  c.setAlphaF(float(alpha[int(m)]));
  return c;
}
}  // namespace

QBrush brushFor(const Paint& paint, const QRectF& b, const Environment& env) {
  switch (paint.kind()) {
    case Paint::Kind::None: return QBrush(foreground(env).color(env.colorScheme()));
    case Paint::Kind::Solid: case Paint::Kind::Dynamic: return QBrush(paint.color(env.colorScheme()));
    case Paint::Kind::Linear: {
      QLinearGradient g(paint.start().in(b), paint.end().in(b));
      g.setStops(stopsOf(paint.gradient()));
      return QBrush(g);
    }
    case Paint::Kind::Radial: {
      const QPointF c = paint.center().in(b);
      const qreal r1 = std::max<qreal>(0.001, paint.endRadius());
      QRadialGradient g(c, r1, c, std::max<qreal>(0, std::min(paint.startRadius(), r1)));
      g.setStops(stopsOf(paint.gradient()));
      return QBrush(g);
    }
    case Paint::Kind::Material: return QBrush(materialTint(paint.material(), env.colorScheme()));
  }
  return QBrush();
}

namespace {

// Offscreen images come from one small pool per thread: fresh large images cost
// page faults every frame. Bounded by bytes, so a one-off large layer does not stay.
constexpr qint64 kPoolBytes = 8 * 1024 * 1024;
std::vector<QImage>& imagePool() {
  thread_local std::vector<QImage>* pool = new std::vector<QImage>();  // never destroyed: used until thread exit
  return *pool;
}
QImage takeImage(QSize size) {
  std::vector<QImage>& pool = imagePool();
  for (auto it = pool.begin(); it != pool.end(); ++it)
    if (it->size() == size) {
      QImage img = std::move(*it);
      pool.erase(it);
      return img;
    }
  return QImage(size, QImage::Format_ARGB32_Premultiplied);
}
void giveImage(QImage img) {
  if (img.isNull() || !img.isDetached()) return;
  std::vector<QImage>& pool = imagePool();
  img.setDevicePixelRatio(1);
  pool.push_back(std::move(img));
  qint64 bytes = 0;
  for (const QImage& i : pool) bytes += i.sizeInBytes();
  while (!pool.empty() && bytes > kPoolBytes) {  // the oldest go first
    bytes -= pool.front().sizeInBytes();
    pool.erase(pool.begin());
  }
}

// Gradient fills of rectangles, kept as images: gradients are slow to fill and the
// same glow is drawn every frame.
struct GradientTile {
  Paint paint;
  QRectF bounds;  // device pixels
  QRectF fill;    // device pixels
  QImage image;
  QPoint at;
};

// Moves a cache hit to the front, so the back is always the least recently used.
template <class List>
typename List::iterator touch(List& list, typename List::iterator it) {
  if (it != list.begin()) list.splice(list.begin(), list, it);
  return list.begin();
}

// Draws a device-pixel image at a device-pixel position, pixel for pixel:
// smoothing hints would only take the slow path.
void blitDevicePixels(QPainter& p, QImage& image, QPointF devicePos) {
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1;
  p.save();
  p.setWorldTransform(QTransform());
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.setRenderHint(QPainter::Antialiasing, false);
  image.setDevicePixelRatio(dpr);
  p.drawImage(devicePos / dpr, image);
  image.setDevicePixelRatio(1);
  p.restore();
}

bool drawCachedGradient(QPainter& p, const QRectF& fillRect, const QRectF& bounds, const QBrush& brush, const Paint& paint) {
  const QTransform m = p.deviceTransform();
  if (m.type() > QTransform::TxScale) return false;
  const QRectF devFill = m.mapRect(fillRect), devBounds = m.mapRect(bounds);
  const QRect aligned = devFill.toAlignedRect();
  if (aligned.isEmpty() || qint64(aligned.width()) * aligned.height() > 4096 * 2048) return false;
  thread_local std::list<GradientTile>* tiles = new std::list<GradientTile>();
  auto it = std::find_if(tiles->begin(), tiles->end(), [&](const GradientTile& t) {
    return t.fill == devFill && t.bounds == devBounds && t.paint == paint;
  });
  if (it == tiles->end()) {
    GradientTile t{paint, devBounds, devFill, QImage(aligned.size(), QImage::Format_ARGB32_Premultiplied), aligned.topLeft()};
    t.image.fill(Qt::transparent);
    QPainter gp(&t.image);
    gp.setRenderHint(QPainter::Antialiasing);
    gp.setTransform(m * QTransform::fromTranslate(-aligned.x(), -aligned.y()));
    gp.fillRect(fillRect, brush);
    gp.end();
    tiles->push_front(std::move(t));
    if (tiles->size() > 8) tiles->pop_back();
    it = tiles->begin();
  } else {
    it = touch(*tiles, it);
  }
  blitDevicePixels(p, it->image, QPointF(it->at));
  return true;
}

bool isPlainRect(const QPainterPath& path, QRectF* rect) {
  if (path.elementCount() != 5) return false;
  const QRectF b = path.boundingRect();
  for (int i = 0; i < 4; ++i) {
    const QPointF e = path.elementAt(i);
    if ((e.x() != b.left() && e.x() != b.right()) || (e.y() != b.top() && e.y() != b.bottom())) return false;
  }
  *rect = b;
  return true;
}

}  // namespace

void fillPath(QPainter& p, const QPainterPath& path, const QRectF& bounds, const Paint& paint, const Environment& env) {
  const QBrush brush = brushFor(paint, bounds, env);
  QRectF rect;
  const bool gradient = paint.kind() == Paint::Kind::Linear || paint.kind() == Paint::Kind::Radial;
  if (!gradient || !isPlainRect(path, &rect)) return p.fillPath(path, brush);
  if (paint.kind() == Paint::Kind::Radial && !paint.gradient().stops.isEmpty() &&
      paint.gradient().stops.back().color.alpha() == 0) {
    // Beyond its end radius a glow is clear: fill only the circle's box.
    const QPointF c = paint.center().in(bounds);
    const qreal r = paint.endRadius();
    rect &= QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r);
    if (rect.isEmpty()) return;
  }
  if (!drawCachedGradient(p, rect, bounds, brush, paint.resolved(env.colorScheme()))) p.fillRect(rect, brush);
}

QImage* paintedImage(QPainter& p) {
  QPaintDevice* d = p.device();
  if (!d || d->devType() != QInternal::Image) return nullptr;
  auto* img = static_cast<QImage*>(d);
  if (img->format() != QImage::Format_ARGB32_Premultiplied || !img->isDetached()) return nullptr;
  return img;
}

namespace {
// One box blur pass along rows (or columns) of premultiplied pixels.
void boxBlur(std::vector<QRgb>& px, int w, int h, int r, bool rows) {
  std::vector<QRgb> out(px.size());
  const int n = rows ? w : h, lines = rows ? h : w;
  for (int line = 0; line < lines; ++line) {
    auto at = [&](int i) -> QRgb& { return rows ? px[size_t(line * w + i)] : px[size_t(i * w + line)]; };
    auto put = [&](int i) -> QRgb& { return rows ? out[size_t(line * w + i)] : out[size_t(i * w + line)]; };
    int sum[4] = {0, 0, 0, 0};
    for (int i = -r; i <= r; ++i) {
      const QRgb c = at(qBound(0, i, n - 1));
      sum[0] += qRed(c); sum[1] += qGreen(c); sum[2] += qBlue(c); sum[3] += qAlpha(c);
    }
    const int span = 2 * r + 1;
    for (int i = 0; i < n; ++i) {
      put(i) = qRgba(sum[0] / span, sum[1] / span, sum[2] / span, sum[3] / span);
      const QRgb add = at(std::min(i + r + 1, n - 1)), sub = at(std::max(i - r, 0));
      sum[0] += qRed(add) - qRed(sub); sum[1] += qGreen(add) - qGreen(sub);
      sum[2] += qBlue(add) - qBlue(sub); sum[3] += qAlpha(add) - qAlpha(sub);
    }
  }
  px.swap(out);
}
}  // namespace

bool blurBackdrop(QPainter& p, const QPainterPath& path, qreal radiusPoints) {
  QImage* img = paintedImage(p);
  const QTransform m = p.deviceTransform();
  if (!img || m.type() > QTransform::TxScale) return false;
  const int r = std::max(1, int(std::lround(radiusPoints * m.m11() / 2)));
  const QRect area = m.mapRect(path.boundingRect()).toAlignedRect() & img->rect();
  if (area.isEmpty() || qint64(area.width()) * area.height() > 512 * 512) return false;
  const QRect src = area.adjusted(-2 * r, -2 * r, 2 * r, 2 * r) & img->rect();
  const int w = src.width(), h = src.height();
  std::vector<QRgb> px(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    std::memcpy(&px[size_t(y) * w], img->constScanLine(src.y() + y) + src.x() * 4, size_t(w) * 4);
  for (int pass = 0; pass < 2; ++pass) {  // two box passes each way look close to a gaussian
    boxBlur(px, w, h, r, true);
    boxBlur(px, w, h, r, false);
  }
  QImage cover(area.size(), QImage::Format_ARGB32_Premultiplied);
  cover.fill(Qt::transparent);
  {
    QPainter cp(&cover);
    cp.setRenderHint(QPainter::Antialiasing);
    cp.setTransform(m * QTransform::fromTranslate(-area.x(), -area.y()));
    cp.fillPath(path, Qt::black);
  }
  for (int y = 0; y < area.height(); ++y) {
    auto* out = reinterpret_cast<QRgb*>(img->scanLine(area.y() + y)) + area.x();
    const auto* c = reinterpret_cast<const QRgb*>(cover.constScanLine(y));
    const QRgb* b = &px[size_t(area.y() - src.y() + y) * w + size_t(area.x() - src.x())];
    for (int x = 0; x < area.width(); ++x) {
      const uint a = qAlpha(c[x]);
      if (a == 0) continue;
      auto mix = [a](uint o, uint n) { return (o * (255 - a) + n * a + 127) / 255; };
      const QRgb o = out[x], n = b[x];
      out[x] = qRgba(mix(qRed(o), qRed(n)), mix(qGreen(o), qGreen(n)), mix(qBlue(o), qBlue(n)), mix(qAlpha(o), qAlpha(n)));
    }
  }
  return true;
}

bool fillFromSprite(QPainter& p, const Shape& shape, const QRectF& frame, const Paint& paint, const Environment& env) {
  const QTransform m = p.deviceTransform();
  if (m.type() > QTransform::TxScale || paint.kind() == Paint::Kind::None) return false;
  const QRectF dev = m.mapRect(frame);
  if (dev.width() > 160 || dev.height() > 160 || dev.isEmpty()) return false;
  // Sprites are exact for positions within 1/16 of a device pixel.
  const qreal fx = std::floor(dev.x()), fy = std::floor(dev.y());
  const int qx = int(std::lround((dev.x() - fx) * 16)), qy = int(std::lround((dev.y() - fy) * 16));
  struct Sprite {
    Shape shape;
    QSizeF size;
    qreal sx, sy;
    int qx, qy;
    Paint paint;
    QImage image;
  };
  thread_local std::list<Sprite>* sprites = new std::list<Sprite>();
  const Paint resolved = paint.resolved(env.colorScheme());
  auto it = std::find_if(sprites->begin(), sprites->end(), [&](const Sprite& s) {
    return s.qx == qx && s.qy == qy && s.sx == m.m11() && s.sy == m.m22() && s.size == frame.size() &&
           s.shape == shape && s.paint == resolved;
  });
  if (it == sprites->end()) {
    const QSize px(int(std::ceil(dev.width() + qx / 16.0)) + 1, int(std::ceil(dev.height() + qy / 16.0)) + 1);
    Sprite s{shape, frame.size(), m.m11(), m.m22(), qx, qy, resolved, QImage(px, QImage::Format_ARGB32_Premultiplied)};
    s.image.fill(Qt::transparent);
    QPainter sp(&s.image);
    sp.setRenderHint(QPainter::Antialiasing);
    sp.setTransform(QTransform::fromScale(m.m11(), m.m22()) * QTransform::fromTranslate(qx / 16.0, qy / 16.0));
    const QRectF local(QPointF(0, 0), frame.size());
    sp.fillPath(shape.path(local), brushFor(resolved, local, env));
    sp.end();
    sprites->push_front(std::move(s));
    if (sprites->size() > 128) sprites->pop_back();
    it = sprites->begin();
  } else {
    it = touch(*sprites, it);
  }
  blitDevicePixels(p, it->image, QPointF(fx, fy));
  return true;
}

void applyMask(QImage& layer, const QTransform& toLayer, const std::function<void(QPainter&)>& draw) {
  QImage mask = takeImage(layer.size());
  mask.fill(Qt::transparent);
  {
    QPainter mp(&mask);
    mp.setRenderHint(QPainter::Antialiasing);
    mp.setPen(Qt::NoPen);
    mp.setTransform(toLayer);
    draw(mp);
  }
  // A plain multiply: the raster engine's other composition modes are much slower.
  for (int y = 0; y < layer.height(); ++y) {
    auto* d = reinterpret_cast<QRgb*>(layer.scanLine(y));
    const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    for (int x = 0; x < layer.width(); ++x) {
      const uint a = qAlpha(m[x]);
      if (a == 255) continue;
      if (a == 0) { d[x] = 0; continue; }
      const QRgb c = d[x];
      auto mul = [a](uint v) { uint t = v * a + 128; return (t + (t >> 8)) >> 8; };
      d[x] = qRgba(mul(qRed(c)), mul(qGreen(c)), mul(qBlue(c)), mul(qAlpha(c)));
    }
  }
  giveImage(std::move(mask));
}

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
  p.drawImage(QPointF(pixels.topLeft()) / dpr, layer);
  p.restore();
  giveImage(std::move(layer));
}

namespace {

// What a subtree draws, short of its pixels: the nodes, where they are relative to
// `origin`, their animated values and fitted texts. The same nodes in the same
// places draw the same picture.
void hashSubtree(const LayoutNode& n, QPointF origin, size_t& h) {
  const QRectF f = n.frame.translated(-origin);
  h = qHashMulti(h, quintptr(n.node.get()), f.x(), f.y(), f.width(), f.height(), n.value, n.ghost,
                 quintptr(n.textFit.get()), n.image.cacheKey(), quintptr(n.env.identity()));
  for (const LayoutNode& c : n.children) hashSubtree(c, origin, h);
}

constexpr qint64 kCachedLayerBytes = 12 * 1024 * 1024;

struct CachedLayer {
  size_t signature;
  QImage image;        // device pixels
  QTransform toLayer;  // content points -> layer pixels, as painted
};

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
  for (const LayoutNode& c : n.children) hashSubtree(c, bounds.topLeft(), sig);
  std::list<CachedLayer>& layers = cachedLayers();
  auto it = std::find_if(layers.begin(), layers.end(), [&](const CachedLayer& l) { return l.signature == sig; });
  if (it == layers.end()) {
    CachedLayer l{sig, QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied),
                  m * QTransform::fromTranslate(-pixels.x(), -pixels.y())};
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
      bytes += i->image.sizeInBytes();
      i = bytes > kCachedLayerBytes && i != layers.begin() ? layers.erase(i) : std::next(i);
    }
    it = layers.begin();
  } else {
    it = touch(layers, it);
  }
  // Layer pixels -> content points -> the effect -> device pixels.
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1;
  const QTransform toDevice = it->toLayer.inverted() * effect * m;
  const bool exact = toDevice.type() <= QTransform::TxTranslate && toDevice.dx() == std::round(toDevice.dx()) &&
                     toDevice.dy() == std::round(toDevice.dy());
  p.save();
  p.setWorldTransform(toDevice * QTransform::fromScale(1 / dpr, 1 / dpr));
  p.setRenderHint(QPainter::SmoothPixmapTransform, !exact);
  p.setOpacity(p.opacity() * opacity);
  p.drawImage(QPointF(0, 0), it->image);
  p.restore();
  return true;
}

void releaseFrameMemory() {
  imagePool().clear();
  cachedLayers().clear();
}

}  // namespace detail

void paint(const LayoutResult& result, QPainter& painter) {
  painter.save();
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
  detail::PaintContext pc;
  pc.painter = &painter;
  pc.result = &result;
  if (QPaintDevice* dev = painter.device())  // what lies off the target is skipped
    pc.cull = QRect(0, 0, int(std::ceil(dev->width() * dev->devicePixelRatioF())),
                    int(std::ceil(dev->height() * dev->devicePixelRatioF())));
  detail::paintNode(result, pc);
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
