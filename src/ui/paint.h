#pragma once
// What a shape is filled or stroked with: a colour, a colour pair chosen by the
// colour scheme, a linear or radial gradient, or a translucent material.

#include "ui/geometry.h"

#include <QColor>
#include <QList>

#include <initializer_list>

namespace tovlin::ui {

enum class ColorScheme { Light, Dark };

// A colour with a light and a dark value, resolved by the environment's scheme.
struct DynamicColor {
  QColor light;
  QColor dark;
  QColor resolve(ColorScheme s) const { return s == ColorScheme::Dark ? dark : light; }
  DynamicColor opacity(qreal a) const;
  bool operator==(const DynamicColor&) const = default;
};

struct GradientStop {
  qreal location = 0;
  QColor color;
  bool operator==(const GradientStop&) const = default;
};

// Colours given without locations are spread evenly from 0 to 1.
struct Gradient {
  QList<GradientStop> stops;
  Gradient() = default;
  Gradient(std::initializer_list<QColor> colors);
  Gradient(QList<GradientStop> s) : stops(std::move(s)) {}
  bool operator==(const Gradient&) const = default;
};

// Translucent backdrops, thinnest first: what is behind is blurred and tinted.
enum class Material { UltraThin, Thin, Regular, Thick, UltraThick };

class Paint {
 public:
  enum class Kind { None, Solid, Dynamic, Linear, Radial, Material };

  Paint() = default;
  Paint(QColor c) : kind_(Kind::Solid), light_(c) {}                         // NOLINT
  Paint(Qt::GlobalColor c) : Paint(QColor(c)) {}                            // NOLINT
  Paint(const DynamicColor& c) : kind_(Kind::Dynamic), light_(c.light), dark_(c.dark) {}  // NOLINT
  Paint(Material m) : kind_(Kind::Material), material_(m) {}                // NOLINT

  static Paint linear(Gradient g, UnitPoint start, UnitPoint end);
  static Paint radial(Gradient g, UnitPoint center, qreal startRadius, qreal endRadius);

  Kind kind() const { return kind_; }
  bool isNone() const { return kind_ == Kind::None; }
  // The colour of a solid or dynamic paint for the scheme (the first stop of a gradient).
  QColor color(ColorScheme s = ColorScheme::Light) const;
  // Dynamic colours become solid ones; everything else is unchanged.
  Paint resolved(ColorScheme s) const;
  // Multiplies every colour's alpha.
  Paint opacity(qreal a) const;

  const Gradient& gradient() const { return gradient_; }
  UnitPoint start() const { return start_; }
  UnitPoint end() const { return end_; }
  UnitPoint center() const { return start_; }
  qreal startRadius() const { return r0_; }
  qreal endRadius() const { return r1_; }
  Material material() const { return material_; }

  bool operator==(const Paint&) const = default;

 private:
  Kind kind_ = Kind::None;
  QColor light_;
  QColor dark_;
  Gradient gradient_;
  UnitPoint start_{0.5, 0};
  UnitPoint end_{0.5, 1};
  qreal r0_ = 0;
  qreal r1_ = 0;
  Material material_ = Material::Regular;
  qreal alpha_ = 1;
};

inline Paint LinearGradient(Gradient g, UnitPoint start, UnitPoint end) {
  return Paint::linear(std::move(g), start, end);
}
inline Paint RadialGradient(Gradient g, UnitPoint center, qreal startRadius, qreal endRadius) {
  return Paint::radial(std::move(g), center, startRadius, endRadius);
}

}  // namespace tovlin::ui
