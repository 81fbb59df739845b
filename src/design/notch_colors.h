#pragma once
// The notch's own colour: the black of the camera housing it hangs around.

#include "design/color.h"

namespace tovlin {

inline constexpr QColor kNotchBackground = rgbF(0, 0, 0);

}  // namespace tovlin
