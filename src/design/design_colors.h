#pragma once
// The adaptive design colours. Without appearance-adaptive colours on this
// platform, the adaptive kind resolves like SemanticColor, so both are one type.

#include "design/semantic_color.h"

namespace tovlin::DesignColors {

constexpr SemanticColor dynamicColor(QColor light, QColor dark) { return {light, dark}; }

namespace Labels {
inline constexpr SemanticColor primary = dynamicColor(rgbF(0.086, 0.086, 0.086), rgbF(1, 1, 1));
inline constexpr SemanticColor secondary = dynamicColor(rgbF(0.361, 0.361, 0.361), rgbF(0.863, 0.863, 0.863));
inline constexpr SemanticColor tertiary = dynamicColor(rgbF(0.541, 0.541, 0.541), rgbF(0.725, 0.725, 0.725));
}  // namespace Labels

namespace BackgroundsSolid {
inline constexpr SemanticColor secondary = dynamicColor(rgbF(1, 1, 1), rgbF(0.071, 0.071, 0.071));
}  // namespace BackgroundsSolid

namespace BackgroundsTransparent {
inline constexpr SemanticColor primary{rgbF(0.471, 0.471, 0.471, 0.2), rgbF(0.471, 0.471, 0.502, 0.36)};
inline constexpr SemanticColor tertiary{rgbF(0.455, 0.455, 0.502, 0.08), rgbF(0.455, 0.455, 0.502, 0.18)};
}  // namespace BackgroundsTransparent

namespace Accent {
inline constexpr SemanticColor red{rgbF(1, 0.22, 0.235), rgbF(1, 0.259, 0.271)};
inline constexpr SemanticColor mint{rgbF(0, 0.784, 0.702), rgbF(0, 0.855, 0.765)};
inline constexpr SemanticColor blue{rgbF(0, 0.533, 1), rgbF(0, 0.569, 1)};
inline constexpr SemanticColor purple{rgbF(0.796, 0.188, 0.878), rgbF(0.859, 0.204, 0.949)};
inline constexpr SemanticColor brown{rgbF(0.675, 0.498, 0.369), rgbF(0.718, 0.541, 0.4)};
inline constexpr SemanticColor gold = SemanticColor::same(rgbF(0.773, 0.58, 0.059));
// The standard system green (#34C759 light, #30D158 dark).
inline constexpr SemanticColor green{rgbF(0.204, 0.78, 0.349), rgbF(0.188, 0.82, 0.345)};
}  // namespace Accent

// Built-in primary colours of national and franchise teams; which codes select
// which row is the team identity's business (design/team_colors.h).
namespace Team {
inline constexpr SemanticColor rcb = SemanticColor::same(rgbF(0.925, 0.11, 0.141));
inline constexpr SemanticColor csk = SemanticColor::same(rgbF(0.976, 0.804, 0.02));
inline constexpr SemanticColor mi = SemanticColor::same(rgbF(0, 0.294, 0.627));
inline constexpr SemanticColor kkr{rgbF(0.227, 0.133, 0.365), rgbF(0.35, 0.11, 0.71)};
inline constexpr SemanticColor dc = SemanticColor::same(rgbF(0.09, 0.282, 0.62));
inline constexpr SemanticColor rr = SemanticColor::same(rgbF(0.918, 0.102, 0.522));
inline constexpr SemanticColor pbks = SemanticColor::same(rgbF(0.843, 0.098, 0.129));
inline constexpr SemanticColor srh = SemanticColor::same(rgbF(1, 0.51, 0.165));
inline constexpr SemanticColor gt{rgbF(0.106, 0.129, 0.2), rgbF(0.24, 0.36, 0.7)};
inline constexpr SemanticColor lsg = SemanticColor::same(rgbF(0, 0.341, 0.886));
inline constexpr SemanticColor nzl{rgbF(0.067, 0.067, 0.067), rgbF(0.08, 0.62, 0.67)};
inline constexpr SemanticColor zaf = SemanticColor::same(rgbF(0, 0.478, 0.302));
inline constexpr SemanticColor ind = SemanticColor::same(rgbF(0.027, 0.545, 0.863));
inline constexpr SemanticColor aus = SemanticColor::same(rgbF(0.988, 0.82, 0.086));
inline constexpr SemanticColor gbr = SemanticColor::same(rgbF(0, 0.106, 0.412));
inline constexpr SemanticColor pak = SemanticColor::same(rgbF(0, 0.4, 0.161));
inline constexpr SemanticColor win = SemanticColor::same(rgbF(0.482, 0, 0.255));
inline constexpr SemanticColor lka = SemanticColor::same(rgbF(0, 0.137, 0.4));
inline constexpr SemanticColor afg = SemanticColor::same(rgbF(0, 0.294, 0.529));
inline constexpr SemanticColor bgd = SemanticColor::same(rgbF(0, 0.416, 0.306));
inline constexpr SemanticColor irl = SemanticColor::same(rgbF(0.086, 0.608, 0.384));
inline constexpr SemanticColor nld = SemanticColor::same(rgbF(1, 0.31, 0));
inline constexpr SemanticColor nam = SemanticColor::same(rgbF(0, 0.208, 0.502));
inline constexpr SemanticColor usa = SemanticColor::same(rgbF(0, 0.157, 0.408));
inline constexpr SemanticColor are = SemanticColor::same(rgbF(0, 0.451, 0.184));
inline constexpr SemanticColor omn = SemanticColor::same(rgbF(0.824, 0.063, 0.204));
inline constexpr SemanticColor png = SemanticColor::same(rgbF(1, 0.839, 0.063));
inline constexpr SemanticColor zwe = SemanticColor::same(rgbF(0.894, 0.2, 0.224));
inline constexpr SemanticColor ken = SemanticColor::same(rgbF(0, 0.4, 0.2));
inline constexpr SemanticColor uga = SemanticColor::same(rgbF(0.988, 0.82, 0.086));
inline constexpr SemanticColor can = SemanticColor::same(rgbF(0.133, 0.133, 0.133));
inline constexpr SemanticColor npl = SemanticColor::same(rgbF(0, 0.22, 0.576));
inline constexpr SemanticColor bmu = SemanticColor::same(rgbF(0, 0.176, 0.384));
inline constexpr SemanticColor ita = SemanticColor::same(rgbF(0, 0.22, 0.576));
inline constexpr SemanticColor jpn = SemanticColor::same(rgbF(0.737, 0, 0.176));
inline constexpr SemanticColor jey = SemanticColor::same(rgbF(0.89, 0.024, 0.075));
inline constexpr SemanticColor mys = SemanticColor::same(rgbF(1, 0.8, 0));
inline constexpr SemanticColor qat = SemanticColor::same(rgbF(0.553, 0.106, 0.239));
inline constexpr SemanticColor tha = SemanticColor::same(rgbF(0.176, 0.165, 0.29));
}  // namespace Team

}  // namespace tovlin::DesignColors
