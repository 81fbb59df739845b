/*
 * Gives each outcome of a side its text colour, fading from primary when active through secondary
 * to tertiary.
 */
#pragma once

#include "design/design_colors.h"

namespace tovlin {

enum class ScoreBlockAppearance { active, lost, lostSuperOver };

constexpr ui::DynamicColor textColor(ScoreBlockAppearance a) {
  switch (a) {
    case ScoreBlockAppearance::active: return DesignColors::Labels::primary;
    case ScoreBlockAppearance::lost: return DesignColors::Labels::secondary;
    case ScoreBlockAppearance::lostSuperOver: return DesignColors::Labels::tertiary;
  }
  // Only values outside the enumerators get here.
  return DesignColors::Labels::primary;
}

}  // namespace tovlin
