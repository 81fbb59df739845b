// The views of shapes: a shape filled or stroked with a paint.

#include "ui/node.h"
#include "ui/raster.h"
#include "ui/shape.h"
#include "ui/view.h"

#include <cmath>

namespace tovlin::ui {

namespace {

// One leaf draws a shape in three ways: filled, stroked along its outline, or stroked inside it.
// The mode decides how paint treats the frame and what the node reports about the area it covers.
class ShapeNode final : public detail::Node {
 public:
  bool memoized() const override { return false; }
  enum class Mode { Fill, Stroke, StrokeBorder };
  ShapeNode(Shape s, Paint p, Mode m, qreal w) : shape_(s), paint_(std::move(p)), mode_(m), width_(sane(w)) {}
  NodeKind kind() const override { return NodeKind::Shape; }
  bool internable() const override { return true; }
  // The cast is valid only for another ShapeNode, so a caller must have matched the node kinds
  // first. paramsHash folds in the same four fields; a field added to one belongs in the other, or
  // equal nodes could hash apart.
  bool sameParams(const Node& o) const override {
    const auto& n = static_cast<const ShapeNode&>(o);
    return shape_ == n.shape_ && paint_ == n.paint_ && mode_ == n.mode_ && width_ == n.width_;
  }
  size_t paramsHash() const override { return qHashMulti(detail::hashOf(shape_), detail::hashOf(paint_), int(mode_), width_); }
  std::optional<Shape> filledShape() const override {
    if (mode_ != Mode::Fill) return std::nullopt;
    return shape_;
  }

  // A fill's glow box is cut to the node's bounds; strokes, and fills without a glow, report the
  // bounds as they are.
  QRectF paintedArea(const LayoutNode& n) const override {
    if (mode_ != Mode::Fill) return n.bounds;
    const std::optional<QRectF> glow = detail::glowBox(paint_, n.frame);
    return glow ? *glow & n.bounds : n.bounds;
  }
  // Rounded shapes, strokes, an unset paint, non-solid paints and colours with alpha below 255
  // give an empty rectangle. The paint is resolved first because its final colour can depend on
  // the colour scheme.
  QRectF firstOpaqueArea(const LayoutNode& n) const override {
    if (mode_ != Mode::Fill || shape_.kind() != Shape::Kind::Rectangle || paint_.isNone()) return {};
    const Paint paint = paint_.resolved(n.env.colorScheme());
    return paint.kind() == Paint::Kind::Solid && paint.color().alpha() == 255 ? n.frame : QRectF();
  }
  // -1 marks a node that does not blur its backdrop, which keeps it distinct from a real radius.
  qreal backdropReach() const override {
    return mode_ == Mode::Fill && paint_.kind() == Paint::Kind::Material ? blurRadius(paint_.material()) : -1;
  }
  void paint(const LayoutNode& n, detail::PaintContext& pc) const override {
    QPainter& p = *pc.painter;
    const Paint paint = paint_.isNone() ? foreground(n.env) : paint_.resolved(n.env.colorScheme());
    QRectF r = n.frame;
    if (mode_ == Mode::Fill) {
      if (paint.kind() == Paint::Kind::Material) {
        // A material blurs what is behind it, then veils it with its tint.
        const QPainterPath path = shape_.path(r);
        // The blur has to come before the fill: run afterwards, it would blur the tint along with
        // the backdrop.
        detail::blurBackdrop(p, path, blurRadius(paint.material()));
        detail::fillPath(p, path, n.frame, paint, n.env);
        return;
      }
      if (shape_.kind() == Shape::Kind::Rectangle) {
        r = snapToPixels(p, r);
        if (paint.kind() == Paint::Kind::Solid)  // the raster fast path
          return detail::inBands(p, r, [&] { p.fillRect(r, paint.color()); });
      }
      // A true result means the sprite route has already drawn the shape; otherwise the outline is
      // built and filled below.
      if (shape_.kind() != Shape::Kind::Rectangle && detail::fillFromSprite(p, shape_, r, paint, n.env)) return;
      detail::fillPath(p, shape_.path(r), n.frame, paint, n.env);
      return;
    }
    // A pen straddles its path, so the path moves in by half the width. With width 4 in a 100 × 40
    // frame the path is 96 × 36, and the line's outer edge lands on the frame.
    if (mode_ == Mode::StrokeBorder) r = r.adjusted(width_ / 2, width_ / 2, -width_ / 2, -width_ / 2);
    QPen pen(detail::brushFor(paint, n.frame, n.env), width_);
    // Qt's default bevel join would cut off the corners of a stroked rectangle.
    pen.setJoinStyle(Qt::MiterJoin);
    p.save();
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape_.path(r));
    p.restore();
  }

 protected:
  QSizeF measure(const Proposal& pr, detail::LayoutContext&) const override {
    return pr.orSize({10, 10});
  }

 private:
  // The table is indexed by the enum's integer value, so a new Material needs its entry at the
  // matching position.
  static qreal blurRadius(Material m) {
    static const qreal blur[] = {6, 10, 16, 22, 30};
    return blur[int(m)];
  }
  // Edges on device pixels, so a rectangle one pixel high is one crisp pixel.
  static QRectF snapToPixels(QPainter& p, const QRectF& r) {
    const QTransform t = p.deviceTransform();
    if (t.isRotating() || t.type() > QTransform::TxScale) return r;
    const qreal sx = t.m11(), sy = t.m22();
    // A zero scale has no inverse to map back through, and a mirrored axis is left unsnapped too.
    if (sx <= 0 || sy <= 0) return r;
    QRectF d = t.mapRect(r);
    const qreal h = d.height(), w = d.width();
    qreal top = std::round(d.top()), left = std::round(d.left());
    qreal bottom = std::round(d.bottom()), right = std::round(d.right());
    // Edges at 10.6 and 11.2 both round to 11 and the rectangle would vanish, so the bottom
    // becomes 12. The test on the unrounded height keeps a truly empty rectangle empty.
    if (h > 0 && bottom - top < 1) bottom = top + 1;
    if (w > 0 && right - left < 1) right = left + 1;
    // Back to logical coordinates, because the painter applies its transform again when it draws.
    return t.inverted().mapRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
  }

  Shape shape_;
  Paint paint_;
  Mode mode_;
  qreal width_;
};

}  // namespace

View Shape::fill(const Paint& p) const {
  return detail::makeView(std::make_shared<ShapeNode>(*this, p, ShapeNode::Mode::Fill, 0));
}
View Shape::stroke(const Paint& p, qreal w) const {
  return detail::makeView(std::make_shared<ShapeNode>(*this, p, ShapeNode::Mode::Stroke, w));
}
View Shape::strokeBorder(const Paint& p, qreal w) const {
  return detail::makeView(std::make_shared<ShapeNode>(*this, p, ShapeNode::Mode::StrokeBorder, w));
}

View::View(const Shape& s) : View(s.fill(Paint())) {}

View Color(const Paint& p) { return Rectangle().fill(p); }

}  // namespace tovlin::ui
