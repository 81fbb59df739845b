#pragma once
// A font as a view asks for it: size in points, weight, design and width.
// The embedded families it maps to are chosen in font_registry.h.

#include <QtGlobal>

namespace tovlin::ui {

enum class FontWeight {
  UltraLight = 100, Thin = 200, Light = 300, Regular = 400, Medium = 500,
  Semibold = 600, Bold = 700, Heavy = 800, Black = 900,
};
enum class FontDesign { Default, Rounded, Monospaced, Serif };
enum class FontWidth { Standard, Condensed, Compressed, Expanded };

struct Font {
  qreal size = 17;
  FontWeight weight = FontWeight::Regular;
  FontDesign design = FontDesign::Default;
  FontWidth width = FontWidth::Standard;
  bool italic = false;

  static Font system(qreal size, FontWeight weight = FontWeight::Regular,
                     FontDesign design = FontDesign::Default) {
    return Font{size, weight, design};
  }
  static Font rounded(qreal size, FontWeight weight = FontWeight::Regular) {
    return Font{size, weight, FontDesign::Rounded};
  }
  Font withWeight(FontWeight w) const { Font f = *this; f.weight = w; return f; }
  Font withWidth(FontWidth w) const { Font f = *this; f.width = w; return f; }
  Font withSize(qreal s) const { Font f = *this; f.size = s; return f; }
  bool operator==(const Font&) const = default;
};

}  // namespace tovlin::ui
