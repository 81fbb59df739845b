#pragma once
// The design tokens in the view layer's types. Tokens stay plain descriptions
// in design/; views turn them into fonts and paints here, in one place.

#include "design/semantic_color.h"
#include "design/typography.h"
#include "ui/font.h"
#include "ui/paint.h"

namespace tovlin {

ui::Font uiFont(const FontToken& token);
// Resolved by the environment's colour scheme where it is drawn.
ui::DynamicColor uiColor(const SemanticColor& color);
ui::Paint uiPaint(const SemanticColor& color);

// The milestone gold darkening downwards, as the milestone badge and banner fill.
ui::Paint milestoneGradient();

ui::ColorScheme uiColorScheme(ColorScheme scheme);
ColorScheme designColorScheme(ui::ColorScheme scheme);

}  // namespace tovlin
