/*
 * Reduces each colour to a relative luminance and picks the label colour by comparing ratios;
 * alpha is left out, so a translucent fill is judged as if opaque.
 */
#include "design/contrast.h"

#include <algorithm>
#include <cmath>

namespace tovlin {

namespace {

constexpr QColor kDarkText = rgbF(0.086, 0.086, 0.086);

// Undoes the sRGB curve, because the luminance weights apply to linear light.
double channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double luminance(const QColor& c) {
  const QColor s = c.toRgb();
  return 0.2126 * channel(s.redF()) + 0.7152 * channel(s.greenF()) + 0.0722 * channel(s.blueF());
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  // Ordering the two makes the result symmetric; black with white gives 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableTextOn(const QColor& fill) {
  const QColor white(Qt::white);
  const double onWhite = contrastRatio(white, fill);
  if (onWhite >= kMinimumTextContrast) return white;
  return contrastRatio(kDarkText, fill) > onWhite ? kDarkText : white;
}

ui::DynamicColor readableTextOn(const ui::DynamicColor& fill) { return {readableTextOn(fill.light), readableTextOn(fill.dark)}; }

}  // namespace tovlin
