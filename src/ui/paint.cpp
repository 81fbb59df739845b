/*
 * Builds gradient paints and derives new paints from existing ones; nothing here changes the paint
 * it is called on, so a shared one can be scaled or resolved freely.
 */
#include "ui/paint.h"

namespace tovlin::ui {

namespace {
// The factor multiplies the alpha already there: 0.5 applied twice leaves about 0.25. Clamping
// keeps factors above 1 or below 0 within range.
QColor withAlpha(QColor c, qreal a) {
  c.setAlphaF(float(qBound(0.0, c.alphaF() * a, 1.0)));
  return c;
}
}  // namespace

DynamicColor DynamicColor::opacity(qreal a) const { return {withAlpha(light, a), withAlpha(dark, a)}; }

Gradient::Gradient(std::initializer_list<QColor> colors) {
  const int n = int(colors.size());
  int i = 0;
  for (const QColor& c : colors) {
    // Three colours land at 0, 0.5 and 1; a lone colour sits at 0, which avoids dividing by zero.
    stops.push_back({n > 1 ? qreal(i) / (n - 1) : 0.0, c});
    ++i;
  }
}

Paint Paint::linear(Gradient g, UnitPoint start, UnitPoint end) {
  Paint p;
  p.kind_ = Kind::Linear;
  p.gradient_ = std::move(g);
  p.start_ = start;
  p.end_ = end;
  return p;
}

Paint Paint::radial(Gradient g, UnitPoint center, qreal startRadius, qreal endRadius) {
  Paint p;
  p.kind_ = Kind::Radial;
  p.gradient_ = std::move(g);
  // The centre shares the field of a linear start, where center() reads it back.
  p.start_ = center;
  p.r0_ = startRadius;
  p.r1_ = endRadius;
  return p;
}

QColor Paint::color(ColorScheme s) const {
  switch (kind_) {
    case Kind::Solid: return light_;
    case Kind::Dynamic: return s == ColorScheme::Dark ? dark_ : light_;
    case Kind::Linear: case Kind::Radial:
      return gradient_.stops.isEmpty() ? QColor() : gradient_.stops.front().color;
    // None and materials have no single colour, so callers get an invalid QColor.
    default: return QColor();
  }
}

Paint Paint::resolved(ColorScheme s) const {
  if (kind_ != Kind::Dynamic) return *this;
  return Paint(s == ColorScheme::Dark ? dark_ : light_);
}

Paint Paint::opacity(qreal a) const {
  Paint p = *this;
  p.light_ = withAlpha(light_, a);
  p.dark_ = withAlpha(dark_, a);
  for (GradientStop& st : p.gradient_.stops) st.color = withAlpha(st.color, a);
  p.alpha_ *= a;
  return p;
}

}  // namespace tovlin::ui
