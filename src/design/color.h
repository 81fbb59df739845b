#pragma once
// Colour tokens are the view layer's colours: a ui::DynamicColor has the value
// for light surroundings and the one for dark ones. These build them in
// constant expressions, so every token exists before any code runs.

#include "ui/paint.h"

#include <QColor>

namespace tovlin {

// sRGB components 0-1, rounded the way QColor::fromRgbF rounds.
constexpr QColor rgbF(double r, double g, double b, double a = 1.0) {
  auto c = [](double x) { return static_cast<ushort>(x <= 0 ? 0 : x >= 1 ? 65535 : x * 65535.0 + 0.5); };
  return QColor(QColor::Rgb, c(a), c(r), c(g), c(b));
}

// Nothing: a fill that only takes up room.
inline constexpr QColor kClear = rgbF(0, 0, 0, 0);

// One value in both schemes.
constexpr ui::DynamicColor fixedColor(QColor c) { return {c, c}; }
constexpr ui::DynamicColor clearColor() { return fixedColor(kClear); }

}  // namespace tovlin
