#include "ui/shape.h"

#include <cmath>

namespace tovlin::ui {

namespace {

// How far a fully smoothed continuous corner reaches along each edge, per point
// of radius, and the superellipse exponent that puts its 45° point where a
// circular corner's would sit.
constexpr qreal kReach = 1.528665;
constexpr qreal kExponent = 3.257;
constexpr int kSteps = 24;

// One continuous corner in a shape whose shorter side is 2 × `half`: when the
// full reach does not fit, the smoothing gives way (reach and exponent shrink
// towards a circular arc) while the radius, read at the 45° point, stays; a
// radius beyond half the side is a capsule's end.
struct CornerCurve {
  qreal reach = 0;
  qreal exponent = 2;
};

CornerCurve cornerCurve(qreal radius, qreal half) {
  if (!(radius > 0) || !(half > 0)) return {};
  const qreal r = std::min(radius, half);
  const qreal reach = std::min(radius * kReach, half);
  if (reach >= radius * kReach) return {reach, kExponent};
  // The 45° point of |x|^n + |y|^n = 1 scaled by `reach` lies (1 − 2^(−1/n))·reach
  // in from the corner on each axis; a circle's lies (1 − 1/√2)·r in.
  const qreal inset = (1 - M_SQRT1_2) * r / reach;
  return {reach, std::max<qreal>(2, -M_LN2 / std::log(1 - inset))};
}

qreal clampRadius(qreal r, const QRectF& rect);

}  // namespace

QPainterPath buildContinuous(const QRectF& r, const CornerRadii& c);

namespace {

qreal clampRadius(qreal r, const QRectF& rect) {
  if (!(r > 0)) return 0;
  return std::min(r, std::min(rect.width(), rect.height()) / 2);
}

QPainterPath circularRoundedRect(const QRectF& r, const CornerRadii& c) {
  const qreal tl = clampRadius(c.topLeading, r), tr = clampRadius(c.topTrailing, r);
  const qreal br = clampRadius(c.bottomTrailing, r), bl = clampRadius(c.bottomLeading, r);
  QPainterPath p;
  p.moveTo(r.left() + tl, r.top());
  p.lineTo(r.right() - tr, r.top());
  if (tr > 0) p.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
  p.lineTo(r.right(), r.bottom() - br);
  if (br > 0) p.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
  p.lineTo(r.left() + bl, r.bottom());
  if (bl > 0) p.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
  p.lineTo(r.left(), r.top() + tl);
  if (tl > 0) p.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
  p.closeSubpath();
  return p;
}

}  // namespace

QPainterPath continuousRoundedRect(const QRectF& r, const CornerRadii& c) {
  // The same badge and notch outlines are asked for every frame: keep them at the origin.
  struct Key {
    qreal w, h;
    CornerRadii c;
    bool operator==(const Key&) const = default;
  };
  thread_local std::vector<std::pair<Key, QPainterPath>>* cache = new std::vector<std::pair<Key, QPainterPath>>();
  const Key key{r.width(), r.height(), c};
  for (auto& [k, path] : *cache)
    if (k == key) return path.translated(r.topLeft());
  QPainterPath p = buildContinuous(QRectF(QPointF(0, 0), r.size()), c);
  cache->emplace_back(key, p);
  if (cache->size() > 64) cache->erase(cache->begin());
  return p.translated(r.topLeft());
}

QPainterPath buildContinuous(const QRectF& r, const CornerRadii& c) {
  const qreal half = std::min(r.width(), r.height()) / 2;
  const CornerCurve ctl = cornerCurve(c.topLeading, half), ctr = cornerCurve(c.topTrailing, half);
  const CornerCurve cbr = cornerCurve(c.bottomTrailing, half), cbl = cornerCurve(c.bottomLeading, half);
  const qreal tl = ctl.reach, tr = ctr.reach, br = cbr.reach, bl = cbl.reach;
  // The unit quarter curve from the edge's end (i = 0: (1, 0)) to the next edge's start.
  auto u = [](const CornerCurve& k, int i) {
    const qreal th = (M_PI / 2) * i / kSteps, e = 2.0 / k.exponent;
    return QPointF(std::pow(std::cos(th), e), std::pow(std::sin(th), e));
  };
  QPainterPath p;
  p.reserve(4 * (kSteps + 2) + 2);
  p.moveTo(r.left() + tl, r.top());
  p.lineTo(r.right() - tr, r.top());
  for (int i = kSteps; i >= 0 && tr > 0; --i) {
    const QPointF q = u(ctr, i);  // its powers once a point (the notch asks for a new size every frame)
    p.lineTo(r.right() - tr + tr * q.x(), r.top() + tr - tr * q.y());
  }
  p.lineTo(r.right(), r.bottom() - br);
  for (int i = 0; i <= kSteps && br > 0; ++i) {
    const QPointF q = u(cbr, i);
    p.lineTo(r.right() - br + br * q.x(), r.bottom() - br + br * q.y());
  }
  p.lineTo(r.left() + bl, r.bottom());
  for (int i = kSteps; i >= 0 && bl > 0; --i) {
    const QPointF q = u(cbl, i);
    p.lineTo(r.left() + bl - bl * q.x(), r.bottom() - bl + bl * q.y());
  }
  p.lineTo(r.left(), r.top() + tl);
  for (int i = 0; i <= kSteps && tl > 0; ++i) {
    const QPointF q = u(ctl, i);
    p.lineTo(r.left() + tl - tl * q.x(), r.top() + tl - tl * q.y());
  }
  p.closeSubpath();
  return p;
}

QPainterPath Shape::path(const QRectF& r) const {
  QPainterPath p;
  switch (kind_) {
    case Kind::Rectangle: p.addRect(r); return p;
    case Kind::Ellipse: p.addEllipse(r); return p;
    case Kind::Circle: {
      const qreal d = std::min(r.width(), r.height());
      p.addEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
      return p;
    }
    case Kind::Capsule: {
      const qreal rad = std::min(r.width(), r.height()) / 2;
      p.addRoundedRect(r, rad, rad);
      return p;
    }
    case Kind::RoundedRectangle:
      if (style_ == CornerStyle::Continuous) return continuousRoundedRect(r, radii_);
      return circularRoundedRect(r, radii_);
  }
  return p;
}

CornerRadii Shape::cornerExtents(const QRectF& r) const {
  const qreal half = std::min(r.width(), r.height()) / 2;
  switch (kind_) {
    case Kind::Rectangle: return {};
    case Kind::RoundedRectangle: {
      const bool continuous = style_ == CornerStyle::Continuous;
      auto e = [&](qreal radius) {
        if (continuous) return cornerCurve(radius, half).reach;
        return radius > 0 ? std::min(radius, half) : 0.0;
      };
      return {e(radii_.topLeading), e(radii_.bottomLeading), e(radii_.bottomTrailing), e(radii_.topTrailing)};
    }
    default: {
      // Round shapes curve everywhere: their corner boxes cover the whole rectangle.
      const qreal w = r.width() / 2, h = r.height() / 2, m = std::max(w, h);
      return {m, m, m, m};
    }
  }
}

std::array<QRectF, 4> Shape::cornerBoxes(const QRectF& f) const {
  const CornerRadii e = cornerExtents(f);
  return {QRectF(f.left(), f.top(), e.topLeading, e.topLeading),
          QRectF(f.right() - e.topTrailing, f.top(), e.topTrailing, e.topTrailing),
          QRectF(f.left(), f.bottom() - e.bottomLeading, e.bottomLeading, e.bottomLeading),
          QRectF(f.right() - e.bottomTrailing, f.bottom() - e.bottomTrailing, e.bottomTrailing, e.bottomTrailing)};
}

Shape Rectangle() { return Shape(); }
Shape RoundedRectangle(qreal radius, CornerStyle style) {
  Shape s;
  s.kind_ = Shape::Kind::RoundedRectangle;
  s.style_ = style;
  const qreal r = sane(radius);
  s.radii_ = {r, r, r, r};
  return s;
}
Shape UnevenRoundedRectangle(CornerRadii radii, CornerStyle style) {
  Shape s;
  s.kind_ = Shape::Kind::RoundedRectangle;
  s.style_ = style;
  s.radii_ = {sane(radii.topLeading), sane(radii.bottomLeading), sane(radii.bottomTrailing),
              sane(radii.topTrailing)};
  return s;
}
Shape Capsule(CornerStyle style) { Shape s; s.kind_ = Shape::Kind::Capsule; s.style_ = style; return s; }
Shape Circle() { Shape s; s.kind_ = Shape::Kind::Circle; return s; }
Shape Ellipse() { Shape s; s.kind_ = Shape::Kind::Ellipse; return s; }

}  // namespace tovlin::ui
