#pragma once
// Reading rendered pixels in tests: how round a drawn corner really is.

#include <QImage>
#include <QPoint>

#include <cmath>
#include <optional>

namespace tovlin::test {

// How far along the 45° diagonal from the image corner `corner` (one of the
// image's four corner pixels) the drawn shape begins, in pixels: where the
// coverage (alpha, or brightness on an opaque image) first crosses one half.
inline std::optional<qreal> diagonalInset(const QImage& img, QPoint corner, const QRect& within = {}) {
  const QRect box = within.isNull() ? img.rect() : within;
  const int sx = corner.x() == box.left() ? 1 : -1, sy = corner.y() == box.top() ? 1 : -1;
  const int n = std::min(box.width(), box.height());
  auto coverage = [&](int i) {
    const QColor c = img.pixelColor(corner.x() + sx * i, corner.y() + sy * i);
    return img.hasAlphaChannel() ? c.alphaF() : c.valueF();
  };
  qreal before = coverage(0);
  if (before >= 0.5) return 0.0;
  for (int i = 1; i < n; ++i) {
    const qreal now = coverage(i);
    if (now >= 0.5) {
      // The crossing inside the step, measured from pixel centres; the ink
      // inside a pixel is what the pixel's centre samples.
      const qreal t = (0.5 - before) / std::max<qreal>(1e-9, now - before);
      return (i - 1 + t + 0.5) * std::sqrt(2.0);
    }
    before = now;
  }
  return std::nullopt;
}

// The radius of the circular corner whose 45° point sits where this drawn
// corner's does, in points, for an image drawn at `scale` pixels per point.
inline std::optional<qreal> measuredCornerRadius(const QImage& img, qreal scale, QPoint corner,
                                                 const QRect& within = {}) {
  const auto inset = diagonalInset(img, corner, within);
  if (!inset) return std::nullopt;
  // A circle of radius r is (√2 − 1)·r in from the corner along the diagonal.
  return *inset / scale / (std::sqrt(2.0) - 1);
}

}  // namespace tovlin::test
