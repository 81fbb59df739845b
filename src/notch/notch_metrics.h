#pragma once
// The notch's geometry in points, one definition read by the panels that host
// it, its view and the render tool.

#include <QtGlobal>

#include <algorithm>

namespace tovlin::notch_metrics {

// Each side of the closed shape beyond the notch: an inset, then the wing's frame.
inline constexpr qreal kWing = 74;
inline constexpr qreal kWingInset = 2;
// The opened card, and the panel's height: room for the card at its tallest.
inline constexpr qreal kOpenWidth = 400;
inline constexpr int kPanelHeight = 400;
// The opened card's match area keeps this far from each side.
inline constexpr qreal kMatchInset = 20;
inline constexpr qreal kMatchWidth = kOpenWidth - 2 * kMatchInset;
// How far the match area's top row rises into the band beside the notch.
inline constexpr qreal kTopRowRise = 16;
inline constexpr qreal kClosedRadius = 12;
inline constexpr qreal kOpenRadius = 32;

// The closed shape: the notch with a wing on each side, never shorter than the
// wings' content (`wingsHeight`, which the view's layout measures from the
// fonts). A 24-point placeholder notch grows to the wings' height; a taller real
// notch keeps its own.
constexpr qreal closedWidth(qreal notchWidth) { return notchWidth + 2 * kWing; }
constexpr qreal closedHeight(qreal notchHeight, qreal wingsHeight) { return std::max(notchHeight, wingsHeight); }

// The width of the panel, and of what it draws, for a notch `notchWidth` wide.
constexpr qreal frameWidth(qreal notchWidth) { return std::max(closedWidth(notchWidth), kOpenWidth); }

}  // namespace tovlin::notch_metrics
