#pragma once
// To which side of its slot a badge strip clusters.

#include "ui/geometry.h"

namespace tovlin {

enum class BallBadgeStripClusterMode { leading, center, trailing };

// Where the strip sits in its slot: always at the top, then by side.
constexpr ui::Alignment slotAlignment(BallBadgeStripClusterMode mode) {
  switch (mode) {
    case BallBadgeStripClusterMode::leading: return ui::TopLeading;
    case BallBadgeStripClusterMode::center: return ui::Top;
    case BallBadgeStripClusterMode::trailing: return ui::TopTrailing;
  }
  return ui::TopTrailing;
}

// The fixed point of a shrunk row, so it shrinks towards its side.
constexpr ui::UnitPoint scaleAnchor(BallBadgeStripClusterMode mode) {
  switch (mode) {
    case BallBadgeStripClusterMode::leading: return {0, 0};
    case BallBadgeStripClusterMode::center: return {0.5, 0.5};
    case BallBadgeStripClusterMode::trailing: return {1, 0};
  }
  return {1, 0};
}

}  // namespace tovlin
