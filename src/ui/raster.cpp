#include "ui/raster.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <list>
#include <optional>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

namespace tovlin::ui::detail {

void inBands(QPainter& p, const QRectF& area, const std::function<void()>& draw, int spansPerRow) {
  const QTransform m = p.deviceTransform();
  const QRect dev = m.mapRect(area).toAlignedRect();
  constexpr int kMostSpans = 95;  // the engine splits from 96
  const int most = kMostSpans / std::max(1, spansPerRow), kRows = std::min(64, most);
  if (dev.height() <= most || m.type() > QTransform::TxScale) return draw();
  const QTransform back = m.inverted();  // device pixels -> the painter's coordinates
  for (int y = dev.top(); y <= dev.bottom(); y += kRows) {
    p.save();
    p.setClipRect(back.mapRect(QRectF(dev.left(), y, dev.width(), std::min(kRows, dev.bottom() + 1 - y))), Qt::IntersectClip);
    draw();
    p.restore();
  }
}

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
}  // namespace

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

namespace {

// Gradient fills of rectangles, kept as images: gradients are slow to fill and the
// same glow is drawn every frame.
struct GradientTile {
  Paint paint;
  QRectF bounds;  // device pixels
  QRectF fill;    // device pixels
  QImage image;  // null until the same fill is seen a second time
  QPoint at;
  bool drawn = true;  // since the last release
};

std::list<GradientTile>& gradientTiles() {
  thread_local std::list<GradientTile>* tiles = new std::list<GradientTile>();  // never destroyed: used until thread exit
  return *tiles;
}

// A radial glow fading to clear, drawn whole once per scale with its centre on
// a pixel corner: a glow that moves or is cut differently every frame (the
// notch's side glows follow its growing shape) is filled from it.
struct GlowDisc {
  Paint paint;
  qreal scale;
  QImage image;  // null until the glow is drawn at a second place
  int half = 0;  // the centre, (half, half)
  bool drawn = true;
  // Per band of kBand rows, the columns [first, last) holding any painted pixel:
  // the disc's clear corners are not blended.
  static constexpr int kBand = 32;
  std::vector<std::pair<int, int>> bands;
};

std::list<GlowDisc>& glowDiscs() {
  thread_local std::list<GlowDisc>* discs = new std::list<GlowDisc>();  // never destroyed: used until thread exit
  return *discs;
}

}  // namespace

namespace { void dropOccupancies(); void dropCoverages(); }

void releaseRasterMemory() {
  imagePool().clear();
  dropCoverages();
  dropOccupancies();
  // A tile the settled frame did not draw (the closed card's glows) goes; the rest stay for the next frame.
  std::list<GradientTile>& tiles = gradientTiles();
  tiles.remove_if([](const GradientTile& t) { return !t.drawn; });
  for (GradientTile& t : tiles) t.drawn = false;
  std::list<GlowDisc>& discs = glowDiscs();
  discs.remove_if([](const GlowDisc& d) { return !d.drawn; });
  for (GlowDisc& d : discs) d.drawn = false;
}

namespace {

// Draws a device-pixel image at a device-pixel position, pixel for pixel:
// smoothing hints would only take the slow path.
void blitDevicePixels(QPainter& p, QImage& image, QPointF devicePos) {
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1;
  p.save();
  p.setWorldTransform(QTransform());
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.setRenderHint(QPainter::Antialiasing, false);
  image.setDevicePixelRatio(dpr);
  inBands(p, QRectF(devicePos / dpr, QSizeF(image.size()) / dpr), [&] { p.drawImage(devicePos / dpr, image); });
  image.setDevicePixelRatio(1);
  p.restore();
}

// The glow's disc, drawn once it is asked for at a second place (a glow always
// in the same place is a gradient tile); null the first time.
GlowDisc* glowDisc(const Paint& paint, const QTransform& m, const Environment& env, bool make) {
  if (m.m11() != m.m22() || m.m11() <= 0) return nullptr;
  const qreal s = m.m11(), radius = paint.endRadius() * s;
  if (radius > 1024) return nullptr;
  std::list<GlowDisc>* discs = &glowDiscs();
  auto it = std::find_if(discs->begin(), discs->end(), [&](const GlowDisc& d) { return d.scale == s && d.paint == paint; });
  if (it == discs->end()) {
    if (make) remember(*discs, GlowDisc{paint, s, QImage()}, 4);
    return nullptr;
  }
  it = touch(*discs, it);
  if (it->image.isNull() && make) {
    it->half = int(std::ceil(radius)) + 1;
    it->image = QImage(2 * it->half, 2 * it->half, QImage::Format_ARGB32_Premultiplied);
    it->image.fill(Qt::transparent);
    // Bounds that put the paint's centre on the disc's, in points.
    const QPointF c(it->half / s, it->half / s);
    const QRectF b(c.x() - paint.center().x, c.y() - paint.center().y, 1, 1);
    QPainter gp(&it->image);
    gp.setTransform(QTransform::fromScale(s, s));
    const QRectF all(QPointF(0, 0), QSizeF(it->image.size()) / s);
    inBands(gp, all, [&] { gp.fillRect(all, brushFor(paint, b, env)); });
    gp.end();
    const QImage& d = it->image;
    it->bands.assign(size_t((d.height() + GlowDisc::kBand - 1) / GlowDisc::kBand), {d.width(), 0});
    for (int y = 0; y < d.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(d.constScanLine(y));
      int lo = 0, hi = d.width();
      while (lo < hi && !row[lo]) ++lo;
      while (hi > lo && !row[hi - 1]) --hi;
      if (lo == hi) continue;
      auto& band = it->bands[size_t(y / GlowDisc::kBand)];
      band = {std::min(band.first, lo), std::max(band.second, hi)};
    }
  }
  if (it->image.isNull()) return nullptr;
  it->drawn = true;
  return &*it;
}

// Fills `fillRect` from the disc, its centre put on the pixel corner nearest
// `centre`: under half a device pixel off, on a glow this soft less than a
// level of colour. Blits: the whole pixels at once, the partly covered edges
// at their cover, as the gradient's own antialiased fill leaves them.
void fillFromDisc(QPainter& p, GlowDisc& disc, const QRectF& fillRect, QPointF centre) {
  const QTransform m = p.deviceTransform();
  const QPointF c = m.map(centre);
  const QRectF f = m.mapRect(fillRect);
  const QPoint origin(int(std::round(c.x())) - disc.half, int(std::round(c.y())) - disc.half);
  struct Span {
    int from, to;
    qreal cover;
  };
  // Device pixels [a, b) as a partly covered one, whole ones, a partly covered one.
  auto spans = [](qreal a, qreal b, Span* out) {
    const int fa = int(std::floor(a)), cb = int(std::ceil(b));
    if (cb - fa <= 1) {
      out[0] = {fa, cb, b - a};
      return 1;
    }
    int n = 0;
    const int i0 = int(std::ceil(a)), i1 = int(std::floor(b));
    if (fa < i0) out[n++] = {fa, i0, i0 - a};
    if (i0 < i1) out[n++] = {i0, i1, 1};
    if (i1 < cb) out[n++] = {i1, cb, b - i1};
    return n;
  };
  Span xs[3], ys[3];
  const int nx = spans(f.left(), f.right(), xs), ny = spans(f.top(), f.bottom(), ys);
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1;
  const qreal opacity = p.opacity();
  p.save();
  p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const QRect px(xs[i].from, ys[j].from, xs[i].to - xs[i].from, ys[j].to - ys[j].from);
      const QRect from = px.translated(-origin) & disc.image.rect();
      if (from.isEmpty()) continue;
      p.setOpacity(opacity * xs[i].cover * ys[j].cover);
      // Band by band (each few enough spans to stay off the engine's thread
      // pool), only the columns that hold any of the glow.
      for (int y = from.top(); y <= from.bottom();) {
        const int band = y / GlowDisc::kBand, end = std::min(from.bottom() + 1, (band + 1) * GlowDisc::kBand);
        const auto [lo, hi] = disc.bands[size_t(band)];
        const QRect part = QRect(QPoint(lo, y), QPoint(hi - 1, end - 1)) & from;
        if (!part.isEmpty()) p.drawImage(QPointF(part.topLeft() + origin), disc.image, QRectF(part));
        y = end;
      }
    }
  p.restore();
}

bool drawCachedGradient(QPainter& p, const QRectF& fillRect, const QRectF& bounds, const QBrush& brush, const Paint& paint,
                        const Environment& env, const QPointF* glowCentre) {
  const QTransform m = p.deviceTransform();
  if (m.type() > QTransform::TxScale) return false;
  const QRectF devFill = m.mapRect(fillRect), devBounds = m.mapRect(bounds);
  const QRect aligned = devFill.toAlignedRect();
  if (aligned.isEmpty() || qint64(aligned.width()) * aligned.height() > 4096 * 2048) return false;
  std::list<GradientTile>* tiles = &gradientTiles();
  auto it = std::find_if(tiles->begin(), tiles->end(), [&](const GradientTile& t) {
    return t.fill == devFill && t.bounds == devBounds && t.paint == paint;
  });
  if (it == tiles->end()) {
    if (glowCentre) {
      if (GlowDisc* disc = glowDisc(paint, m, env, true)) {
        fillFromDisc(p, *disc, fillRect, *glowCentre);
        return true;
      }
    }
    // First seen: filled in place.
    remember(*tiles, GradientTile{paint, devBounds, devFill, QImage(), aligned.topLeft()}, 8);
    return false;
  }
  it = touch(*tiles, it);
  if (it->image.isNull()) {
    it->image = QImage(aligned.size(), QImage::Format_ARGB32_Premultiplied);
    it->image.fill(Qt::transparent);
    QPainter gp(&it->image);
    gp.setRenderHint(QPainter::Antialiasing);
    gp.setTransform(m * QTransform::fromTranslate(-aligned.x(), -aligned.y()));
    inBands(gp, fillRect, [&] { gp.fillRect(fillRect, brush); }, 3);
  }
  it->drawn = true;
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

std::optional<QRectF> glowBox(const Paint& paint, const QRectF& bounds) {
  if (paint.kind() != Paint::Kind::Radial || paint.gradient().stops.isEmpty() ||
      paint.gradient().stops.back().color.alpha() != 0)
    return std::nullopt;
  const QPointF c = paint.center().in(bounds);
  const qreal r = paint.endRadius();
  return QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r);
}

void fillPath(QPainter& p, const QPainterPath& path, const QRectF& bounds, const Paint& paint, const Environment& env) {
  const QBrush brush = brushFor(paint, bounds, env);
  QRectF rect;
  const bool gradient = paint.kind() == Paint::Kind::Linear || paint.kind() == Paint::Kind::Radial;
  if (!gradient || !isPlainRect(path, &rect)) return inBands(p, path.boundingRect(), [&] { p.fillPath(path, brush); });
  std::optional<QPointF> glow;
  if (const std::optional<QRectF> box = glowBox(paint, bounds)) {
    glow = box->center();
    rect &= *box;  // a glow fills only its circle's box
    if (rect.isEmpty()) return;
  }
  if (!drawCachedGradient(p, rect, bounds, brush, paint.resolved(env.colorScheme()), env, glow ? &*glow : nullptr))
    inBands(p, rect, [&] { p.fillRect(rect, brush); }, 3);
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

namespace {
// A corner's coverage as last filled: the same corner of the same shape in the
// same place (the open notch while its card settles, the closed one while the
// card fades out) is not filled again. Each entry's image keeps its paint
// engine (and the engine's buffers): a new engine for every corner costs more
// than the fill.
struct KeptCoverage {
  QPainterPath path;
  QTransform toCover;
  QSize size;
  QImage image;
};
constexpr int kKeptSide = 128;
constexpr size_t kKeptCoverages = 6;

std::list<KeptCoverage>& keptCoverages() {
  thread_local auto* kept = new std::list<KeptCoverage>();  // never destroyed: used until thread exit
  return *kept;
}

void dropCoverages() {
  std::list<KeptCoverage>& kept = keptCoverages();
  if (kept.size() > 1) kept.resize(1);  // one engine stays for the next frame's corners
}

bool samePath(const QPainterPath& a, const QPainterPath& b) {
  if (a.elementCount() != b.elementCount() || a.fillRule() != b.fillRule()) return false;
  for (int i = 0; i < a.elementCount(); ++i) {
    const QPainterPath::Element &e = a.elementAt(i), &f = b.elementAt(i);
    if (e.type != f.type || e.x != f.x || e.y != f.y) return false;
  }
  return true;
}

bool sameTransform(const QTransform& a, const QTransform& b) {
  return a.m11() == b.m11() && a.m12() == b.m12() && a.m13() == b.m13() && a.m21() == b.m21() &&
         a.m22() == b.m22() && a.m23() == b.m23() && a.m31() == b.m31() && a.m32() == b.m32() && a.m33() == b.m33();
}

// The antialiased coverage of `path` (device transform `m`) over the device
// pixels `area`, in the alpha of the top left of the image returned (shared
// with the cache until the caller drops it).
QImage coverage(const QPainterPath& path, const QTransform& m, const QRect& area) {
  const QTransform toCover = m * QTransform::fromTranslate(-area.x(), -area.y());
  auto fill = [&](QImage& cover) {
    for (int y = 0; y < area.height(); ++y) std::memset(cover.scanLine(y), 0, size_t(area.width()) * 4);
    QPainter cp(&cover);
    cp.setClipRect(QRect(QPoint(0, 0), area.size()));
    cp.setRenderHint(QPainter::Antialiasing);
    cp.setTransform(toCover);
    cp.fillPath(path, Qt::black);
  };
  if (area.width() > kKeptSide || area.height() > kKeptSide) {
    QImage cover(area.size(), QImage::Format_ARGB32_Premultiplied);
    fill(cover);
    return cover;
  }
  std::list<KeptCoverage>& kept = keptCoverages();
  auto it = std::find_if(kept.begin(), kept.end(), [&](const KeptCoverage& k) {
    return k.size == area.size() && sameTransform(k.toCover, toCover) && samePath(k.path, path);
  });
  if (it != kept.end()) return touch(kept, it)->image;
  if (kept.size() < kKeptCoverages) {
    kept.push_front({QPainterPath(), QTransform(), QSize(), QImage(kKeptSide, kKeptSide, QImage::Format_ARGB32_Premultiplied)});
  } else {
    kept.splice(kept.begin(), kept, std::prev(kept.end()));  // the least recently used is filled again
  }
  KeptCoverage& k = kept.front();
  k.path = path;
  k.toCover = toCover;
  k.size = area.size();
  fill(k.image);
  return k.image;
}

// out = from·(1−c) + to·c per channel, c the coverage: `to` where the path
// covers, `from` outside it. `out` may be `from` or `to`.
void mixByCoverage(QRgb* out, const QRgb* from, const QRgb* to, const QRgb* cover, int n) {
  for (int x = 0; x < n; ++x) {
    const uint a = qAlpha(cover[x]);
    if (a == 0) { out[x] = from[x]; continue; }
    if (a == 255) { out[x] = to[x]; continue; }
    auto mix = [a](uint f, uint t) { return (f * (255 - a) + t * a + 127) / 255; };
    const QRgb f = from[x], t = to[x];
    out[x] = qRgba(mix(qRed(f), qRed(t)), mix(qGreen(f), qGreen(t)), mix(qBlue(f), qBlue(t)), mix(qAlpha(f), qAlpha(t)));
  }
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
  const QImage cover = coverage(path, m, area);
  for (int y = 0; y < area.height(); ++y) {
    auto* out = reinterpret_cast<QRgb*>(img->scanLine(area.y() + y)) + area.x();
    const QRgb* blurred = &px[size_t(area.y() - src.y() + y) * w + size_t(area.x() - src.x())];
    mixByCoverage(out, out, blurred, reinterpret_cast<const QRgb*>(cover.constScanLine(y)), area.width());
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
    it = remember(*sprites, std::move(s), 128);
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

#if defined(__SSE2__)
namespace {
// The device pixels a rectangular clip lets through, as the raster engine rounds them.
std::optional<QRect> deviceClip(QPainter& p) {
  if (!p.hasClipping()) return QRect(-1 << 24, -1 << 24, 1 << 25, 1 << 25);
  const QTransform m = p.deviceTransform();
  if (m.type() > QTransform::TxScale) return std::nullopt;
  const QRectF c = m.mapRect(p.clipBoundingRect());
  return QRect(QPoint(qRound(c.left()), qRound(c.top())), QPoint(qRound(c.right()) - 1, qRound(c.bottom()) - 1));
}
}  // namespace

namespace {
// Two premultiplied pixels in 16-bit lanes (B, G, R, A each), SSE2 being
// every x86-64's: x·a/255 rounded, per lane.
inline __m128i mul255(__m128i x, __m128i a) {
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, a), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
// Source over for two pixels: s + d·(255 − αs).
inline __m128i over2(__m128i s16, __m128i d16) {
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  return _mm_add_epi16(s16, mul255(d16, _mm_sub_epi16(_mm_set1_epi16(255), alpha)));
}
inline __m128i load2(const QRgb* p) { return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128()); }
inline void store2(QRgb* p, __m128i v16) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(v16, v16)); }
inline quint64 bits2(const QRgb* p) {
  quint64 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
// The horizontal mix of the pixel pair at p by w/256, times 256 (lanes 0–3).
inline __m128i pair256(const QRgb* p, __m128i weights) {
  const __m128i m = _mm_mullo_epi16(load2(p), weights);
  return _mm_add_epi16(m, _mm_srli_si128(m, 8));
}
}  // namespace

namespace {
// The pixel pair at x of a row of width sw, pixels outside the row clear.
inline const QRgb* scratchPair(const QRgb* row, int sw, int x, QRgb* scratch) {
  if (x >= 0 && x + 1 < sw) return row + x;
  scratch[0] = x >= 0 && x < sw ? row[x] : 0;
  scratch[1] = x + 1 >= 0 && x + 1 < sw ? row[x + 1] : 0;
  return scratch;
}

// Which blocks of 16 columns of each row of an image hold any painted pixel:
// a moving layer is mostly clear, and its clear parts cost nothing to draw.
// Worked out once per image content (its cache key), for the few layers drawn
// frame after frame.
struct Occupancy;
std::list<Occupancy>& occupancies();

struct Occupancy {
  static constexpr int kBlock = 16;
  using Runs = std::span<const std::pair<int, int>>;
  qint64 key = 0;
  int blocksPerRow = 0;
  // Runs of source columns [from, to) painted in the rows an output row mixes
  // down (y0 and y0 + 1, from y0 = -1), then in each row and its neighbours.
  std::vector<std::pair<int, int>> runs;
  std::vector<int> downAt, aroundAt;  // where each row's runs start in `runs`, and one past the last
  Runs down(int y0) const { return slice(downAt, y0 + 1); }
  Runs around(int r) const { return slice(aroundAt, r); }

 private:
  Runs slice(const std::vector<int>& at, int i) const {
    return Runs(runs.data() + at[size_t(i)], size_t(at[size_t(i) + 1] - at[size_t(i)]));
  }
};

std::list<Occupancy>& occupancies() {
  thread_local std::list<Occupancy>* cache = new std::list<Occupancy>();  // never destroyed: used until thread exit
  return *cache;
}

// What a composite works in, kept per thread: a frame allocates nothing.
struct CompositeScratch {
  std::vector<int> x0;
  std::vector<std::array<short, 8>> wx;
  std::vector<std::array<short, 4>> wLeft, wRight;  // wx's halves, column after column
  std::array<std::vector<quint64>, 2> mixed;  // two source rows mixed across, a pixel's four lanes each
  std::vector<int> firstAt, endAt;
};
CompositeScratch& compositeScratch() {
  thread_local CompositeScratch* scratch = new CompositeScratch();  // never destroyed: used until thread exit
  return *scratch;
}

void dropOccupancies() {
  occupancies().clear();
  compositeScratch() = CompositeScratch();
}

const Occupancy& occupancyOf(const QImage& src) {
  std::list<Occupancy>* cache = &occupancies();
  auto it = std::find_if(cache->begin(), cache->end(), [&](const Occupancy& o) { return o.key == src.cacheKey(); });
  if (it != cache->end()) return *touch(*cache, it);
  Occupancy o;
  o.key = src.cacheKey();
  const int sw = src.width(), sh = src.height();
  const int per = (sw + Occupancy::kBlock - 1) / Occupancy::kBlock;
  o.blocksPerRow = per;
  std::vector<quint8> blocks(size_t(per) * size_t(sh), 0);
  for (int y = 0; y < sh; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    quint8* out = &blocks[size_t(y) * size_t(per)];
    for (int k = 0; k < per; ++k) {
      const int x = k * Occupancy::kBlock, n = std::min(Occupancy::kBlock, sw - x);
      quint64 any = 0;
      int i = 0;
      for (; i + 2 <= n; i += 2) any |= bits2(row + x + i);
      if (i < n) any |= row[x + i];
      out[k] = any != 0;
    }
  }
  // The runs of blocks painted in any of rows [first, last], clipped to the image.
  auto add = [&](int first, int last) {
    const size_t start = o.runs.size();
    for (int k = 0; k < per; ++k) {
      bool any = false;
      for (int y = std::max(first, 0); y <= std::min(last, sh - 1) && !any; ++y)
        any = blocks[size_t(y) * size_t(per) + size_t(k)];
      if (!any) continue;
      if (o.runs.size() > start && o.runs.back().second == k * Occupancy::kBlock)
        o.runs.back().second += Occupancy::kBlock;
      else o.runs.push_back({k * Occupancy::kBlock, (k + 1) * Occupancy::kBlock});
    }
  };
  for (int y0 = -1; y0 < sh; ++y0) {
    o.downAt.push_back(int(o.runs.size()));
    add(y0, y0 + 1);
  }
  for (int r = 0; r < sh; ++r) {
    o.aroundAt.push_back(int(o.runs.size()));
    add(r - 1, r + 1);
  }
  o.aroundAt.push_back(int(o.runs.size()));
  o.downAt.push_back(o.aroundAt.front());
  return *remember(*cache, std::move(o), 8);
}
}  // namespace

bool hasAvx2() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}

#define TOVLIN_AVX2 __attribute__((target("avx2")))
// x·a/255 rounded, per 16-bit lane (as mul255).
TOVLIN_AVX2 inline __m256i mul255x4(__m256i x, __m256i a) {
  const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, a), _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}
// Output columns c and c + 1 of one source row mixed across (as pair256): lanes
// 0–3 of each half.
TOVLIN_AVX2 inline __m256i across2(const QRgb* row, const int* x0, const short* wx, int c) {
  const __m128i pairs = _mm_set_epi64x(qint64(bits2(row + x0[c + 1])), qint64(bits2(row + x0[c])));
  const __m256i m = _mm256_mullo_epi16(_mm256_cvtepu8_epi16(pairs),
                                       _mm256_loadu_si256(reinterpret_cast<const __m256i*>(wx + 8 * c)));
  return _mm256_add_epi16(m, _mm256_srli_si256(m, 8));
}

// Columns [i, end) of one source row mixed across, four at a time where the
// CPU has AVX2: the same lanes as pair256. Returns the first column left undone.
TOVLIN_AVX2 int mixAcrossAvx2(quint64* out, int i, int end, const int* x0, const short* wx, const short* wLeft,
                              const short* wRight, const QRgb* row) {
  for (; i + 4 <= end; i += 4) {
    if (x0[i + 3] == x0[i] + 3) {  // four pairs in a run (a scale near 1): five pixels, two loads
      const QRgb* p = row + x0[i];
      const __m256i l = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
      const __m256i r = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1)));
      const __m256i c = _mm256_add_epi16(
          _mm256_mullo_epi16(l, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(wLeft + 4 * i))),
          _mm256_mullo_epi16(r, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(wRight + 4 * i))));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), c);
      continue;
    }
    // [i, i + 2 | i + 1, i + 3] in 64-bit quarters, put in column order.
    const __m256i c = _mm256_permute4x64_epi64(_mm256_unpacklo_epi64(across2(row, x0, wx, i), across2(row, x0, wx, i + 2)),
                                               _MM_SHUFFLE(3, 1, 2, 0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), c);
  }
  return i;
}

// Output columns [i, end) of one row from the two source rows mixed across:
// the same lane arithmetic as the two-at-a-time loop, so the same pixels.
// Returns the first column left undone.
TOVLIN_AVX2 int blendRowsAvx2(QRgb* d, int i, int end, const quint64* m0, const quint64* m1, int wTop, int wBottom,
                              uint ca) {
  const __m256i top = _mm256_set1_epi16(short(wTop)), bottom = _mm256_set1_epi16(short(wBottom));
  const __m256i alpha = _mm256_set1_epi16(short(ca)), full = _mm256_set1_epi16(255);
  for (; i + 4 <= end; i += 4) {
    const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m0 + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m1 + i));
    if (_mm256_testz_si256(_mm256_or_si256(t, b), _mm256_or_si256(t, b))) continue;  // nothing there: d stays
    __m256i c = _mm256_add_epi16(_mm256_mulhi_epu16(t, top), _mm256_mulhi_epu16(b, bottom));
    if (ca != 255) c = mul255x4(c, alpha);
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(c, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m256i dst = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i)));
    const __m256i out = _mm256_add_epi16(c, mul255x4(dst, _mm256_sub_epi16(full, a)));
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(out, out), _MM_SHUFFLE(3, 1, 2, 0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm256_castsi256_si128(packed));
  }
  return i;
}

bool compositeOnto(QPainter& p, const QImage& src, const QTransform& toDevice, qreal opacity) {
  QImage* img = paintedImage(p);
  if (!img || src.format() != QImage::Format_ARGB32_Premultiplied || toDevice.type() > QTransform::TxScale ||
      p.compositionMode() != QPainter::CompositionMode_SourceOver || toDevice.m11() <= 0 || toDevice.m22() <= 0)
    return false;
  const std::optional<QRect> clip = deviceClip(p);
  if (!clip) return false;
  const uint ca = uint(qBound(0, qRound(p.opacity() * opacity * 255), 255));
  const QRect area = toDevice.mapRect(QRectF(src.rect())).toAlignedRect() & *clip & img->rect();
  if (ca == 0 || area.isEmpty() || src.isNull()) return true;
  const __m128i alpha16 = _mm_set1_epi16(short(ca));
  const int sw = src.width(), sh = src.height();
  const qreal sx = toDevice.m11(), sy = toDevice.m22(), tx = toDevice.dx(), ty = toDevice.dy();
  if (sx == 1 && sy == 1 && tx == std::round(tx) && ty == std::round(ty)) {
    // Pixel for pixel the raster engine's own blit is the faster (its wider
    // vector paths), in bands kept off its thread pool.
    const qreal dpr = img->devicePixelRatio();
    p.save();
    p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setOpacity(p.opacity() * opacity);
    inBands(p, QRectF(QPointF(tx, ty), QSizeF(src.size())), [&] { p.drawImage(QPointF(tx, ty), src); });
    p.restore();
    return true;
  }
  // Bilinear about pixel centres, with 8-bit weights; outside the source is
  // clear, which softens the edges.
  const int w = area.width();
  CompositeScratch& k = compositeScratch();
  std::vector<int>& x0 = k.x0;
  std::vector<std::array<short, 8>>& wx = k.wx;
  x0.resize(size_t(w));
  wx.resize(size_t(w));
  std::vector<std::array<short, 4>>& wLeft = k.wLeft;
  std::vector<std::array<short, 4>>& wRight = k.wRight;
  wLeft.resize(size_t(w));
  wRight.resize(size_t(w));
  for (int i = 0; i < w; ++i) {
    const qreal f = (area.left() + i + 0.5 - tx) / sx - 0.5, fl = std::floor(f);
    x0[size_t(i)] = std::clamp(int(fl), -2, sw);
    const short k = short(std::min(255, int((f - fl) * 256)));
    wx[size_t(i)] = {short(256 - k), short(256 - k), short(256 - k), short(256 - k), k, k, k, k};
    wLeft[size_t(i)] = {short(256 - k), short(256 - k), short(256 - k), short(256 - k)};
    wRight[size_t(i)] = {k, k, k, k};
  }
  auto weights = [&](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(wx[size_t(i)].data())); };
  // Columns [inL, inR) read both pixels of their pair inside a row; the few
  // at the ends read through a scratch pair.
  int inL = 0, inR = w;
  while (inL < w && x0[size_t(inL)] < 0) ++inL;
  while (inR > inL && x0[size_t(inR) - 1] + 1 >= sw) --inR;
  const Occupancy& occ = occupancyOf(src);
  // The output columns whose pairs start reaching each block's first source
  // column, and the first past its last: runs of blocks map to columns by look-up.
  std::vector<int>& firstAt = k.firstAt;
  std::vector<int>& endAt = k.endAt;
  firstAt.resize(size_t(occ.blocksPerRow) + 1);
  endAt.resize(size_t(occ.blocksPerRow) + 1);
  for (int b = 0, i = 0, j = 0; b <= occ.blocksPerRow; ++b) {
    while (i < w && x0[size_t(i)] < b * Occupancy::kBlock - 1) ++i;
    while (j < w && x0[size_t(j)] < b * Occupancy::kBlock) ++j;
    firstAt[size_t(b)] = i;
    endAt[size_t(b)] = j;
  }
  // Each source row is mixed across once, for the output rows either side of
  // it, over the columns any of those rows' pairs need (its blocks and its
  // neighbours'): the two rows an output row mixes down are then both there.
  int mixedRow[2] = {-1, -1};
  for (auto& m : k.mixed) m.resize(size_t(w));
  auto mixedOf = [&](int r, int keep) -> const quint64* {
    for (int s = 0; s < 2; ++s)
      if (mixedRow[s] == r) return k.mixed[size_t(s)].data();
    const int s = mixedRow[0] == keep ? 1 : 0;
    mixedRow[s] = r;
    quint64* out = k.mixed[size_t(s)].data();
    const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(r));
    auto one = [&](int i) {
      QRgb s0[2];
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), pair256(scratchPair(row, sw, x0[size_t(i)], s0), weights(i)));
    };
    // The layer is read once a frame, from memory mostly: the row after next
    // is asked for while this one is worked on.
    if (r + 2 < sh) {
      const char* ahead = reinterpret_cast<const char*>(src.constScanLine(r + 2));
      for (const auto& [from, to] : occ.around(r + 2))
        for (int x = from * 4; x < to * 4; x += 64) _mm_prefetch(ahead + x, _MM_HINT_T0);
    }
    for (const auto& [from, to] : occ.around(r)) {
      const int i0 = firstAt[size_t(from / Occupancy::kBlock)], i1 = endAt[size_t(to / Occupancy::kBlock)];
      int i = i0;
      for (; i < i1 && i < inL; ++i) one(i);
      const int mid = std::min(i1, inR);
      if (hasAvx2() && i < mid)
        i = mixAcrossAvx2(out, i, mid, x0.data(), wx.data()->data(), wLeft.data()->data(), wRight.data()->data(), row);
      for (; i + 2 <= mid; i += 2)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_unpacklo_epi64(pair256(row + x0[size_t(i)], weights(i)),
                                            pair256(row + x0[size_t(i) + 1], weights(i + 1))));
      for (; i < i1; ++i) one(i);
    }
    return out;
  };
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const qreal f = (y + 0.5 - ty) / sy - 0.5, fl = std::floor(f);
    const int y0 = int(fl);
    if (y0 + 1 < 0 || y0 >= sh) continue;
    const int wy = std::min(255, int((f - fl) * 256));
    const bool has0 = y0 >= 0, has1 = y0 + 1 < sh;
    // Only the columns under painted blocks of either source row are worked on.
    const Occupancy::Runs runs = occ.down(y0);
    if (runs.empty()) continue;
    // Rows mixed from their x256 sums: mulhi(v*256, w) = v*w/256. A row
    // outside the source is clear: the other one stands in for it, weighed 0.
    int wTop = 256 - wy, wBottom = wy;
    const quint64* m0 = has0 ? mixedOf(y0, has1 ? y0 + 1 : -1) : nullptr;
    const quint64* m1 = has1 ? mixedOf(y0 + 1, has0 ? y0 : -1) : nullptr;
    if (!m0) m0 = m1, wTop = 0;
    if (!m1) m1 = m0, wBottom = 0;
    const __m128i top = _mm_set1_epi16(short(wTop)), bottom = _mm_set1_epi16(short(wBottom));
    auto blend2 = [&](const __m128i* t, const __m128i* b, QRgb* d) {
      __m128i c = _mm_add_epi16(_mm_mulhi_epu16(_mm_loadu_si128(t), top), _mm_mulhi_epu16(_mm_loadu_si128(b), bottom));
      if (ca != 255) c = mul255(c, alpha16);
      store2(d, over2(c, load2(d)));
    };
    auto* d = reinterpret_cast<QRgb*>(img->scanLine(y)) + area.left();
    for (const auto& [from, to] : runs) {
      // Source columns [from, to) map to the output columns whose pairs touch them.
      const int i1 = endAt[size_t(to / Occupancy::kBlock)];
      int i = firstAt[size_t(from / Occupancy::kBlock)];
      if (hasAvx2()) i = blendRowsAvx2(d, i, i1, m0, m1, wTop, wBottom, ca);
      for (; i + 2 <= i1; i += 2) {
        const auto* t = reinterpret_cast<const __m128i*>(m0 + i);
        const auto* b = reinterpret_cast<const __m128i*>(m1 + i);
        if (!(m0[i] | m0[i + 1] | m1[i] | m1[i + 1])) continue;
        blend2(t, b, d + i);
      }
      if (i < i1) {  // the last column alone, beside a clear one
        const quint64 t[2] = {m0[i], 0}, b[2] = {m1[i], 0};
        QRgb pair[2] = {d[i], 0};
        blend2(reinterpret_cast<const __m128i*>(t), reinterpret_cast<const __m128i*>(b), pair);
        d[i] = pair[0];
      }
    }
  }
  return true;
}
#else
namespace { void dropOccupancies() {} }
// Without SSE2 the raster engine's own smooth draw does it.
bool compositeOnto(QPainter&, const QImage&, const QTransform&, qreal) { return false; }
#endif

// Paint once clipped to the frame, then give back, in the curved corners, as
// much of what was there before as the shape leaves uncovered.
// under·(1−c) + c·painted equals the content masked by c composited over under.
bool paintClippedInPlace(QPainter& p, const Shape& shape, const QRectF& frame, const QRect& cull,
                         const std::function<void()>& paintContent) {
  QImage* img = paintedImage(p);
  const QTransform m = p.deviceTransform();
  if (!img || m.type() > QTransform::TxScale) return false;
  const QPainterPath path = shape.path(frame);
  QRect area = img->rect();
  if (!cull.isNull()) area &= cull;
  std::vector<std::pair<QRect, QImage>> saved;
  for (const QRectF& b : shape.cornerBoxes(frame)) {
    if (b.isEmpty()) continue;
    const QRect d = m.mapRect(b).toAlignedRect() & area;
    if (d.isEmpty()) continue;
    QImage under(d.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < d.height(); ++y)
      std::memcpy(under.scanLine(y), img->constScanLine(d.y() + y) + d.x() * 4, size_t(d.width()) * 4);
    saved.emplace_back(d, std::move(under));
  }
  p.save();
  p.setClipRect(frame, Qt::IntersectClip);
  paintContent();
  p.restore();
  for (auto& [d, under] : saved) {
    const QImage cover = coverage(path, m, d);
    for (int y = 0; y < d.height(); ++y) {
      auto* out = reinterpret_cast<QRgb*>(img->scanLine(d.y() + y)) + d.x();
      mixByCoverage(out, reinterpret_cast<const QRgb*>(under.constScanLine(y)), out,
                    reinterpret_cast<const QRgb*>(cover.constScanLine(y)), d.width());
    }
  }
  return true;
}

}  // namespace tovlin::ui::detail
