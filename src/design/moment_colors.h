#pragma once
// Single-purpose colours of the moment view.

#include "design/color.h"

namespace tovlin {

inline constexpr QColor kLockScreenCardBackground = rgbF(0.11, 0.11, 0.12);
inline constexpr QColor kMomentMilestoneGradientTop = rgbF(197 / 255.0, 148 / 255.0, 15 / 255.0);
inline constexpr QColor kMomentMilestoneGradientBottom = rgbF(95 / 255.0, 71 / 255.0, 7 / 255.0);

// The milestone gold darkening downwards, as the milestone badge and banner fill.
inline ui::Paint milestoneGradient() {
  return ui::LinearGradient({kMomentMilestoneGradientTop, kMomentMilestoneGradientBottom}, ui::UnitPoint::top(),
                            ui::UnitPoint::bottom());
}

}  // namespace tovlin
