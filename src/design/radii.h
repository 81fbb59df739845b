#pragma once
// Corner radii of the rounded shapes the views draw.

#include <QtGlobal>

namespace tovlin::Radii {

inline constexpr qreal ballBadge = 8;      // both badge sizes
inline constexpr qreal momentBanner = 24;  // the banner in the opened notch; square on the lock screen

}  // namespace tovlin::Radii
