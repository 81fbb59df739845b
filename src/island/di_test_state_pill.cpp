/*
 * Stacks an upper-cased word over a number with no gap between them and 5 points of padding on
 * either side.
 */
#include "island/di_test_state_pill.h"

#include "design/cx_colors.h"
#include "design/typography.h"
#include "design/color.h"
#include "ui/stack.h"
#include "ui/text.h"

namespace tovlin {

ui::View DITestStatePill::body() const {
  // Both texts keep their natural size through fixedSize, so a longer word widens the wing, where
  // DICompactPill would scale its text down.
  return ui::VStack(0, ui::HAlign::Center,
                    {ui::View(ui::Text(word.toUpper()).font(kTestStateWordFont))
                         .foregroundColor(CXColors::label2)
                         .lineLimit(1)
                         .fixedSize(),
                     ui::View(ui::Text(number).font(kTestStateNumberFont))
                         .foregroundColor(CXColors::white)
                         .lineLimit(1)
                         .fixedSize()})
      .padding(ui::Edge::Horizontal, 5);
}

}  // namespace tovlin
