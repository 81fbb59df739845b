/*
 * Picks the card's five colours from mode and scheme; both lists are positional, so they must
 * follow the field order of CardPalette.
 */
#include "card/card_palette.h"

#include "design/cx_colors.h"

namespace tovlin {

CardPalette cardPalette(CardMode mode, ui::ColorScheme scheme) {
  if (mode == CardMode::widget && scheme == ui::ColorScheme::Light)
    return {CXColorsLight::primary, CXColorsLight::label2, CXColorsLight::label3, CXColorsLight::divider,
            CXColorsLight::cardBG};
  return {CXColors::white, CXColors::label2, CXColors::label3, CXColors::divider, CXColors::cardBG};
}

}  // namespace tovlin
