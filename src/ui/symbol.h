#pragma once
// Named glyphs, sized by the environment's font and drawn in the foreground
// colour. Known names: checkmark.circle.fill, circle, video.fill, bandage.fill,
// person.fill, arrow.clockwise, clock.fill, iphone.radiowaves.left.and.right,
// smallcircle.filled.circle.fill, batter, square.fill. An unknown name draws nothing
// but keeps the glyph's size.

#include "ui/view.h"

namespace tovlin::ui {

class Symbol : public View {
 public:
  explicit Symbol(const QString& name);
  // Scales the glyph to fit the size offered instead of the font's size.
  Symbol resizable() const;
  // The glyph's own font size, overriding the environment's font.
  Symbol size(qreal points) const;
};

bool isKnownSymbol(const QString& name);

}  // namespace tovlin::ui
