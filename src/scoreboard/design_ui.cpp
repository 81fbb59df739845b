/*
 * Translates design tokens into the view layer's fonts, colours, paints and colour schemes. Each
 * function is a stateless mapping, and a choice the view layer has no counterpart for here falls
 * back to a plain default.
 */
#include "scoreboard/design_ui.h"

#include "design/moment_colors.h"

namespace tovlin {

namespace {

ui::FontWeight uiWeight(FontWeight w) {
  // Without a default label, a compiler that checks enum switches can report a newly added weight.
  switch (w) {
    case FontWeight::ultraLight: return ui::FontWeight::UltraLight;
    case FontWeight::thin: return ui::FontWeight::Thin;
    case FontWeight::light: return ui::FontWeight::Light;
    case FontWeight::regular: return ui::FontWeight::Regular;
    case FontWeight::medium: return ui::FontWeight::Medium;
    case FontWeight::semibold: return ui::FontWeight::Semibold;
    case FontWeight::bold: return ui::FontWeight::Bold;
    case FontWeight::heavy: return ui::FontWeight::Heavy;
    case FontWeight::black: return ui::FontWeight::Black;
  }
  // Covers values outside the enumerators.
  return ui::FontWeight::Regular;
}

}  // namespace

ui::Font uiFont(const FontToken& token) {
  ui::Font f;
  f.size = token.size;
  f.weight = uiWeight(token.weight);
  // Only rounded and, below, compressed are carried over; other designs and widths become Default
  // and Standard.
  f.design = token.design == FontDesign::rounded ? ui::FontDesign::Rounded : ui::FontDesign::Default;
  f.width = token.width == FontWidth::compressed ? ui::FontWidth::Compressed : ui::FontWidth::Standard;
  return f;
}

ui::DynamicColor uiColor(const SemanticColor& color) { return {color.light, color.dark}; }

ui::Paint uiPaint(const SemanticColor& color) { return ui::Paint(uiColor(color)); }

ui::Paint milestoneGradient() {
  return ui::LinearGradient({kMomentMilestoneGradientTop, kMomentMilestoneGradientBottom}, ui::UnitPoint::top(),
                            ui::UnitPoint::bottom());
}

ui::ColorScheme uiColorScheme(ColorScheme scheme) {
  return scheme == ColorScheme::dark ? ui::ColorScheme::Dark : ui::ColorScheme::Light;
}

// Reverse of uiColorScheme; whatever is not Dark counts as light.
ColorScheme designColorScheme(ui::ColorScheme scheme) {
  return scheme == ui::ColorScheme::Dark ? ColorScheme::dark : ColorScheme::light;
}

}  // namespace tovlin
