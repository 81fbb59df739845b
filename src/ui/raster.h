#pragma once
// Internal: pixel work under the painting of nodes. Brushes and fills for paints,
// coverage masks, backdrop blur, the sprite and gradient caches, and curved clips
// cut on an image in place. Knows shapes and paints, not nodes or layout.

#include "ui/environment.h"
#include "ui/paint.h"
#include "ui/shape.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <optional>

namespace tovlin::ui::detail {

// Runs `draw` once per band of device rows of `area` (the painter's
// coordinates), clipped to it: the raster engine hands a draw of more than
// about a hundred spans to its thread pool, whose wake-ups cost more than the
// work at our sizes. A blit is a span a row; an antialiased fill of a rectangle
// off the pixel grid three (its partly covered ends).
void inBands(QPainter& p, const QRectF& area, const std::function<void()>& draw, int spansPerRow = 1);

// Multiplies the layer's pixels by the alpha of what `draw` paints (antialiased,
// in the layer's logical coordinates).
void applyMask(QImage& layer, const QTransform& toLayer, const std::function<void(QPainter&)>& draw);
// A radial paint fading to clear is clear beyond its end radius: the box of
// that circle (in `bounds`' coordinates), for any other paint nothing.
std::optional<QRectF> glowBox(const Paint& paint, const QRectF& bounds);
// Fills or strokes a path with a paint in `bounds` (the gradient's unit square).
void fillPath(QPainter& p, const QPainterPath& path, const QRectF& bounds, const Paint& paint,
              const Environment& env);
QBrush brushFor(const Paint& paint, const QRectF& bounds, const Environment& env);
// The QImage a painter draws on, when its pixels may be touched directly.
QImage* paintedImage(QPainter& p);
// Blurs what is already painted under `path` (a material's backdrop); false
// when the target's pixels are out of reach.
bool blurBackdrop(QPainter& p, const QPainterPath& path, qreal radiusPoints);
// Small curved shape fills drawn from a cache of ready sprites (badges, dots,
// logos repeat every frame). False when the fill is not a candidate.
bool fillFromSprite(QPainter& p, const Shape& shape, const QRectF& frame, const Paint& paint, const Environment& env);
// Runs `paintContent` clipped to `frame`, then cuts `shape`'s curved corners out
// of what it painted on the painter's image, giving back what lay there before.
// `cull` (device pixels, null: everywhere) bounds the work. False, with nothing
// painted, when the painter's pixels are out of reach.
bool paintClippedInPlace(QPainter& p, const Shape& shape, const QRectF& frame, const QRect& cull,
                         const std::function<void()>& paintContent);

// Draws `src` (premultiplied) over the painter's image through `toDevice`
// (source pixels to device pixels: scale and translation), at `opacity`:
// bilinear unless pixel for pixel; clear source pixels cost almost nothing.
// False, with nothing drawn, when the painter's pixels or clip are out of reach.
bool compositeOnto(QPainter& p, const QImage& src, const QTransform& toDevice, qreal opacity);

// Offscreen images from a small per-thread pool (fresh large images cost page
// faults every frame).
QImage takeImage(QSize size);
void giveImage(QImage img);
// Drops the pooled images and the gradient tiles not drawn since the last call.
void releaseRasterMemory();

// Puts a new entry at the front of a cache list and drops the least recently
// used beyond `bound`; the new entry's iterator.
template <class List>
typename List::iterator remember(List& list, typename List::value_type entry, size_t bound) {
  list.push_front(std::move(entry));
  if (list.size() > bound) list.pop_back();
  return list.begin();
}

// Moves a cache hit to the front, so the back is always the least recently used.
template <class List>
typename List::iterator touch(List& list, typename List::iterator it) {
  if (it != list.begin()) list.splice(list.begin(), list, it);
  return list.begin();
}

}  // namespace tovlin::ui::detail
