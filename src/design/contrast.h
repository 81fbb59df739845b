#pragma once
// Text colour for a coloured fill: white where white reads, else the dark label.

#include "design/color.h"

#include <QColor>

namespace tovlin {

// The contrast between two opaque sRGB colours, 1 to 21 (relative luminances,
// as accessibility guidelines define them).
double contrastRatio(const QColor& a, const QColor& b);

// What small bold text needs against its fill.
inline constexpr double kMinimumTextContrast = 3.0;

// White when it reaches kMinimumTextContrast against `fill`, else whichever of
// white and the near-black label reads better.
QColor readableTextOn(const QColor& fill);
ui::DynamicColor readableTextOn(const ui::DynamicColor& fill);

}  // namespace tovlin
