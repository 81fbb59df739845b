#pragma once
// The match card's two fixed palettes: CXColors on dark surfaces, CXColorsLight on light ones.

#include "design/color.h"

namespace tovlin {

namespace CXColors {
inline constexpr QColor cardBG = rgbF(0, 0, 0);
inline constexpr QColor white = rgbF(1, 1, 1);
inline constexpr QColor label2 = rgbF(0.86, 0.86, 0.86);
inline constexpr QColor label3 = rgbF(0.725, 0.725, 0.725);
inline constexpr QColor divider = rgbF(0.47, 0.47, 0.5, 0.36);
inline constexpr QColor red = rgbF(1, 0.258, 0.271);
inline constexpr QColor mileGold = rgbF(0.773, 0.58, 0.059);
inline constexpr QColor ballGrey = rgbF(0.47, 0.47, 0.47, 0.2);
inline constexpr QColor ballBlue = rgbF(0, 0.533, 1);
inline constexpr QColor ballPurple = rgbF(0.796, 0.188, 0.878);
inline constexpr QColor ballBrown = rgbF(0.675, 0.498, 0.369);
inline constexpr QColor delayOrange = rgbF(1.0, 0.573, 0.18);
// The player symbol on an avatar's team-coloured disc.
inline constexpr QColor avatarSymbol = rgbF(245 / 255.0, 239 / 255.0, 230 / 255.0, 0.9);
// What the widget's accent group is drawn in when the desktop tints it.
inline constexpr QColor widgetAccent = rgbF(0.4, 0.75, 1.0);
}  // namespace CXColors

namespace CXColorsLight {
inline constexpr QColor cardBG = rgbF(1, 1, 1);
inline constexpr QColor primary = rgbF(0, 0, 0);
inline constexpr QColor label2 = rgbF(0.14, 0.14, 0.14);
inline constexpr QColor label3 = rgbF(0.275, 0.275, 0.275);
inline constexpr QColor divider = CXColors::divider;
}  // namespace CXColorsLight

}  // namespace tovlin
