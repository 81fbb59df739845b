#pragma once
// Shapes: rectangles, rounded rectangles (circular or continuous corners, one
// radius or one per corner), capsules and circles. A shape becomes a view when
// it is filled or stroked; it is also what clips, masks and hit areas are cut to.

#include "ui/geometry.h"

#include <QPainterPath>

#include <array>

namespace tovlin::ui {

class View;
class Paint;

enum class CornerStyle { Circular, Continuous };

struct CornerRadii {
  qreal topLeading = 0;
  qreal bottomLeading = 0;
  qreal bottomTrailing = 0;
  qreal topTrailing = 0;
  bool operator==(const CornerRadii&) const = default;
};

class Shape {
 public:
  enum class Kind { Rectangle, RoundedRectangle, Capsule, Circle, Ellipse };

  Shape() = default;
  Kind kind() const { return kind_; }
  CornerStyle style() const { return style_; }
  const CornerRadii& radii() const { return radii_; }

  // The outline of the shape in `r`.
  QPainterPath path(const QRectF& r) const;
  // How far each corner's curve reaches along its edges in `r` (zero for square
  // corners); outside these corner boxes the shape is its rectangle.
  CornerRadii cornerExtents(const QRectF& r) const;
  // The squares those reaches span at the top leading, top trailing, bottom
  // leading and bottom trailing corners (empty where a corner is square).
  std::array<QRectF, 4> cornerBoxes(const QRectF& r) const;

  // Views of the shape.
  View fill(const Paint& p) const;
  // A stroke centred on the outline (half of it falls outside).
  View stroke(const Paint& p, qreal lineWidth = 1) const;
  // A stroke inset by half its width, so it stays inside the outline.
  View strokeBorder(const Paint& p, qreal lineWidth = 1) const;

  bool operator==(const Shape&) const = default;

 private:
  friend Shape Rectangle();
  friend Shape RoundedRectangle(qreal, CornerStyle);
  friend Shape UnevenRoundedRectangle(CornerRadii, CornerStyle);
  friend Shape Capsule(CornerStyle);
  friend Shape Circle();
  friend Shape Ellipse();
  Kind kind_ = Kind::Rectangle;
  CornerStyle style_ = CornerStyle::Circular;
  CornerRadii radii_;
};

Shape Rectangle();
Shape RoundedRectangle(qreal radius, CornerStyle style = CornerStyle::Circular);
Shape UnevenRoundedRectangle(CornerRadii radii, CornerStyle style = CornerStyle::Circular);
Shape Capsule(CornerStyle style = CornerStyle::Circular);
Shape Circle();
Shape Ellipse();

// A rounded rectangle whose corners follow a superellipse, so the curvature
// grows smoothly out of the straight edges instead of jumping at a tangent point.
QPainterPath continuousRoundedRect(const QRectF& r, const CornerRadii& radii);

}  // namespace tovlin::ui
