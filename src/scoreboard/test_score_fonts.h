#pragma once
// The multi-innings score block's own type sizes: smaller lines than the
// limited-overs block, so two innings fit in the same height.

#include "design/typography.h"

namespace tovlin {

struct TestScoreFonts {
  FontToken firstInningsScore;
  FontToken firstInningsOvers;
  FontToken currentScore;
  FontToken currentOvers;
};

constexpr TestScoreFonts testScoreFonts(bool compact) {
  const FontToken overs{compact ? 10.0 : 12.0, FontWeight::semibold, FontDesign::rounded, FontWidth::standard};
  return {
      {compact ? 14.0 : 17.0, FontWeight::semibold, FontDesign::standard, FontWidth::compressed},
      overs,
      compact ? FontToken{26, FontWeight::semibold, FontDesign::standard, FontWidth::compressed}
              : DesignTypography::scoreLarge,
      overs,
  };
}

}  // namespace tovlin
