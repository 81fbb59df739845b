#pragma once
// The card's colours: the dark palette everywhere except a home-screen widget
// under a light scheme. Ball and team colours have no light twin.

#include "card/card_facts.h"
#include "design/color.h"

#include <QColor>

namespace tovlin {

struct CardPalette {
  QColor primary;
  QColor label2;
  QColor label3;
  QColor divider;
  QColor cardBG;
  bool operator==(const CardPalette&) const = default;
};

CardPalette cardPalette(CardMode mode, ui::ColorScheme scheme);

}  // namespace tovlin
