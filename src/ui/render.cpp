#include "ui/render.h"

#include "ui/animation_store.h"
#include "ui/font_registry.h"
#include "ui/node.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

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

void fillPath(QPainter& p, const QPainterPath& path, const QRectF& bounds, const Paint& paint, const Environment& env) {
  const QBrush brush = brushFor(paint, bounds, env);
  if (paint.kind() == Paint::Kind::Radial && !paint.gradient().stops.isEmpty() &&
      paint.gradient().stops.back().color.alpha() == 0) {
    // Beyond its end radius a glow is clear: fill only the circle's box.
    const QPointF c = paint.center().in(bounds);
    const qreal r = paint.endRadius();
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    const QRectF pb = path.boundingRect();
    if (!box.contains(pb)) {
      if (path.elementCount() == 5 && pb == bounds) {  // a plain rectangle
        p.fillRect(pb & box, brush);
      } else {
        QPainterPath clipBox;
        clipBox.addRect(box);
        p.fillPath(path.intersected(clipBox), brush);
      }
      return;
    }
  }
  p.fillPath(path, brush);
}

void paintLayer(PaintContext& pc, const QRectF& bounds, qreal opacity, const std::function<void(PaintContext&)>& content,
                const std::function<void(QPainter&)>& finish) {
  QPainter& p = *pc.painter;
  const QTransform m = p.deviceTransform();
  QRect pixels = m.mapRect(bounds).toAlignedRect();
  if (QPaintDevice* dev = p.device()) pixels &= QRect(0, 0, dev->width() * dev->devicePixelRatio(), dev->height() * dev->devicePixelRatio());
  if (pixels.isEmpty()) return;
  // Layers come from a small pool: fresh large images cost page faults every frame.
  thread_local std::vector<QImage> pool;
  QImage layer;
  for (auto it = pool.begin(); it != pool.end(); ++it)
    if (it->size() == pixels.size()) { layer = std::move(*it); pool.erase(it); break; }
  if (layer.isNull()) layer = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    QPainter lp(&layer);
    lp.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    lp.setTransform(m * QTransform::fromTranslate(-pixels.x(), -pixels.y()));
    PaintContext lc = pc;
    lc.painter = &lp;
    content(lc);
    if (finish) finish(lp);
  }
  p.save();
  p.setWorldTransform(QTransform());
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1;
  p.setOpacity(p.opacity() * opacity);
  layer.setDevicePixelRatio(dpr);  // drawn pixel for pixel
  p.drawImage(QPointF(pixels.topLeft()) / dpr, layer);
  layer.setDevicePixelRatio(1);
  p.restore();
  pool.push_back(std::move(layer));
  if (pool.size() > 8) pool.erase(pool.begin());
}

}  // namespace detail

void paint(const LayoutResult& result, QPainter& painter) {
  painter.save();
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
  detail::PaintContext pc;
  pc.painter = &painter;
  pc.result = &result;
  detail::paintNode(result, pc);
  painter.restore();
}

QImage renderToImage(const View& view, QSizeF size, qreal scale, const Environment& env, AnimationStore* store) {
  ensureFontsLoaded();
  scale = scale > 0 && std::isfinite(scale) ? scale : 1;
  size = QSizeF(sane(size.width()), sane(size.height()));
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
