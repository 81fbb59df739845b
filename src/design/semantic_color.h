#pragma once
// A colour with one value for light surroundings and one for dark ones.

#include <QColor>

namespace tovlin {

enum class ColorScheme { light, dark };

// sRGB components 0-1, rounded the way QColor::fromRgbF rounds, but usable in
// constant expressions so every token is built before any code runs.
constexpr QColor rgbF(double r, double g, double b, double a = 1.0) {
  auto c = [](double x) { return static_cast<ushort>(x <= 0 ? 0 : x >= 1 ? 65535 : x * 65535.0 + 0.5); };
  return QColor(QColor::Rgb, c(a), c(r), c(g), c(b));
}

struct SemanticColor {
  QColor light;
  QColor dark;

  // Only an explicit dark scheme takes the dark value.
  constexpr const QColor& resolve(ColorScheme scheme) const { return scheme == ColorScheme::dark ? dark : light; }
  static constexpr SemanticColor same(QColor c) { return {c, c}; }
  static constexpr SemanticColor clear() { return same(rgbF(0, 0, 0, 0)); }
  bool operator==(const SemanticColor&) const = default;
};

}  // namespace tovlin
