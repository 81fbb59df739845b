#pragma once
// Painting a laid-out tree with QPainter, and the offscreen renderer that tests,
// the command-line tool and screenshots share.

#include "ui/layout.h"

#include <QImage>

class QPainter;

namespace tovlin::ui {

// Paints with antialiasing; sizes in points, the painter's device pixel ratio
// decides the pixels. Nothing is measured here.
void paint(const LayoutResult& result, QPainter& painter);

// The canvas points where painting `after` may differ from painting `before`
// (two layouts of one view); empty when they draw the same pixels.
QRectF paintDamage(const LayoutNode& before, const LayoutNode& after);

// Lays out and paints into a transparent ARGB image of size × scale pixels
// (device pixel ratio = scale). The environment's display scale is set to `scale`.
QImage renderToImage(const View& view, QSizeF size, qreal scale = 2, const Environment& env = {},
                     AnimationStore* store = nullptr);

}  // namespace tovlin::ui
