#pragma once
// Type of the closed notch's two wings, sized for the notch's height.

#include "design/typography.h"

namespace tovlin {

inline constexpr FontToken kCompactScoreFont{15, FontWeight::semibold, FontDesign::standard, FontWidth::compressed};
inline constexpr FontToken kCompactOversFont{9, FontWeight::regular, FontDesign::rounded, FontWidth::standard};
inline constexpr FontToken kCompactMonogramFont{11, FontWeight::bold, FontDesign::rounded, FontWidth::standard};
inline constexpr FontToken kTestStateWordFont{10, FontWeight::medium, FontDesign::standard, FontWidth::compressed};
inline constexpr FontToken kTestStateNumberFont{16, FontWeight::semibold, FontDesign::standard, FontWidth::compressed};

}  // namespace tovlin
