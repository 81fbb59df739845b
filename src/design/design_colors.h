/*
 * Defines pairs of colours as constants, the first value for light surroundings and the second for
 * dark. Some rows go through dynamicColor, others brace the pair directly or use fixedColor for
 * one value in both schemes, and all end up as the same type. The team rows know nothing of team
 * codes: builtInTeamColors in team_tables.cpp maps codes to them, so a new row has no effect on
 * that lookup until a code is listed there.
 */
#pragma once
// The adaptive design colours. Without appearance-adaptive colours on this
// platform, the adaptive kind resolves like ui::DynamicColor, so both are one type.

#include "design/color.h"

namespace tovlin::DesignColors {

// Both parameters are QColor, so swapped arguments still compile; keep light first.
constexpr ui::DynamicColor dynamicColor(QColor light, QColor dark) { return {light, dark}; }

namespace Labels {
// The three label tones step towards the background in both schemes: 0.086, 0.361, 0.541 for light
// and 1, 0.863, 0.725 for dark. The light value here equals kDarkText in contrast.cpp, which is
// written out separately.
inline constexpr ui::DynamicColor primary = dynamicColor(rgbF(0.086, 0.086, 0.086), rgbF(1, 1, 1));
inline constexpr ui::DynamicColor secondary = dynamicColor(rgbF(0.361, 0.361, 0.361), rgbF(0.863, 0.863, 0.863));
inline constexpr ui::DynamicColor tertiary = dynamicColor(rgbF(0.541, 0.541, 0.541), rgbF(0.725, 0.725, 0.725));
}  // namespace Labels

namespace BackgroundsSolid {
inline constexpr ui::DynamicColor secondary = dynamicColor(rgbF(1, 1, 1), rgbF(0.071, 0.071, 0.071));
}  // namespace BackgroundsSolid

namespace BackgroundsTransparent {
// The fourth component is alpha, so the surface behind shows through: 20% cover in light and 36%
// in dark. A contrastRatio on this fill would leave that surface out.
inline constexpr ui::DynamicColor primary{rgbF(0.471, 0.471, 0.471, 0.2), rgbF(0.471, 0.471, 0.502, 0.36)};
inline constexpr ui::DynamicColor tertiary{rgbF(0.455, 0.455, 0.502, 0.08), rgbF(0.455, 0.455, 0.502, 0.18)};
}  // namespace BackgroundsTransparent

namespace Accent {
inline constexpr ui::DynamicColor red{rgbF(1, 0.22, 0.235), rgbF(1, 0.259, 0.271)};
inline constexpr ui::DynamicColor mint{rgbF(0, 0.784, 0.702), rgbF(0, 0.855, 0.765)};
// The light values of blue, purple and brown, and gold in both schemes, equal ballBlue,
// ballPurple, ballBrown and mileGold in CXColors. They are separate literals, so a change here
// does not reach the match card's palette.
inline constexpr ui::DynamicColor blue{rgbF(0, 0.533, 1), rgbF(0, 0.569, 1)};
inline constexpr ui::DynamicColor purple{rgbF(0.796, 0.188, 0.878), rgbF(0.859, 0.204, 0.949)};
inline constexpr ui::DynamicColor brown{rgbF(0.675, 0.498, 0.369), rgbF(0.718, 0.541, 0.4)};
inline constexpr ui::DynamicColor gold = fixedColor(rgbF(0.773, 0.58, 0.059));
// The standard system green (#34C759 light, #30D158 dark).
inline constexpr ui::DynamicColor green{rgbF(0.204, 0.78, 0.349), rgbF(0.188, 0.82, 0.345)};
}  // namespace Accent

// Built-in primary colours of national and franchise teams; which codes select
// which row is the team identity's business (design/team_colors.h).
namespace Team {
inline constexpr ui::DynamicColor rcb = fixedColor(rgbF(0.925, 0.11, 0.141));
// A light fill: white reaches only about 1.5 to 1 on it, below kMinimumTextContrast, so
// readableTextOn gives the dark label, at about 12 to 1.
inline constexpr ui::DynamicColor csk = fixedColor(rgbF(0.976, 0.804, 0.02));
inline constexpr ui::DynamicColor mi = fixedColor(rgbF(0, 0.294, 0.627));
// Only this row, gt and nzl hold two values; their light value is so dark that the dark scheme
// takes a brighter one.
inline constexpr ui::DynamicColor kkr{rgbF(0.227, 0.133, 0.365), rgbF(0.35, 0.11, 0.71)};
inline constexpr ui::DynamicColor dc = fixedColor(rgbF(0.09, 0.282, 0.62));
inline constexpr ui::DynamicColor rr = fixedColor(rgbF(0.918, 0.102, 0.522));
inline constexpr ui::DynamicColor pbks = fixedColor(rgbF(0.843, 0.098, 0.129));
inline constexpr ui::DynamicColor srh = fixedColor(rgbF(1, 0.51, 0.165));
inline constexpr ui::DynamicColor gt{rgbF(0.106, 0.129, 0.2), rgbF(0.24, 0.36, 0.7)};
inline constexpr ui::DynamicColor lsg = fixedColor(rgbF(0, 0.341, 0.886));
// The light value, 0.067, is almost the dark BackgroundsSolid::secondary at 0.071, so using it in
// both schemes would make the colour vanish there.
inline constexpr ui::DynamicColor nzl{rgbF(0.067, 0.067, 0.067), rgbF(0.08, 0.62, 0.67)};
inline constexpr ui::DynamicColor zaf = fixedColor(rgbF(0, 0.478, 0.302));
inline constexpr ui::DynamicColor ind = fixedColor(rgbF(0.027, 0.545, 0.863));
inline constexpr ui::DynamicColor aus = fixedColor(rgbF(0.988, 0.82, 0.086));
inline constexpr ui::DynamicColor gbr = fixedColor(rgbF(0, 0.106, 0.412));
inline constexpr ui::DynamicColor pak = fixedColor(rgbF(0, 0.4, 0.161));
inline constexpr ui::DynamicColor win = fixedColor(rgbF(0.482, 0, 0.255));
inline constexpr ui::DynamicColor lka = fixedColor(rgbF(0, 0.137, 0.4));
inline constexpr ui::DynamicColor afg = fixedColor(rgbF(0, 0.294, 0.529));
inline constexpr ui::DynamicColor bgd = fixedColor(rgbF(0, 0.416, 0.306));
inline constexpr ui::DynamicColor irl = fixedColor(rgbF(0.086, 0.608, 0.384));
inline constexpr ui::DynamicColor nld = fixedColor(rgbF(1, 0.31, 0));
inline constexpr ui::DynamicColor nam = fixedColor(rgbF(0, 0.208, 0.502));
inline constexpr ui::DynamicColor usa = fixedColor(rgbF(0, 0.157, 0.408));
inline constexpr ui::DynamicColor are = fixedColor(rgbF(0, 0.451, 0.184));
inline constexpr ui::DynamicColor omn = fixedColor(rgbF(0.824, 0.063, 0.204));
inline constexpr ui::DynamicColor png = fixedColor(rgbF(1, 0.839, 0.063));
inline constexpr ui::DynamicColor zwe = fixedColor(rgbF(0.894, 0.2, 0.224));
inline constexpr ui::DynamicColor ken = fixedColor(rgbF(0, 0.4, 0.2));
// Equal to aus, as ita is to npl, but each is its own constant, so changing one leaves the other
// as it was.
inline constexpr ui::DynamicColor uga = fixedColor(rgbF(0.988, 0.82, 0.086));
inline constexpr ui::DynamicColor can = fixedColor(rgbF(0.133, 0.133, 0.133));
inline constexpr ui::DynamicColor npl = fixedColor(rgbF(0, 0.22, 0.576));
inline constexpr ui::DynamicColor bmu = fixedColor(rgbF(0, 0.176, 0.384));
inline constexpr ui::DynamicColor ita = fixedColor(rgbF(0, 0.22, 0.576));
inline constexpr ui::DynamicColor jpn = fixedColor(rgbF(0.737, 0, 0.176));
inline constexpr ui::DynamicColor jey = fixedColor(rgbF(0.89, 0.024, 0.075));
inline constexpr ui::DynamicColor mys = fixedColor(rgbF(1, 0.8, 0));
inline constexpr ui::DynamicColor qat = fixedColor(rgbF(0.553, 0.106, 0.239));
inline constexpr ui::DynamicColor tha = fixedColor(rgbF(0.176, 0.165, 0.29));
}  // namespace Team

}  // namespace tovlin::DesignColors
