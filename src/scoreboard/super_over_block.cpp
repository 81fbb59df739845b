/*
 * Stacks one entry per super-over row in a column of fixed width. A row with a note shows only the
 * note; otherwise it shows score and overs side by side, in the same number view the main score
 * uses.
 */
#include "scoreboard/super_over_block.h"

#include "design/typography.h"
#include "design/color.h"
#include "scoreboard/scoreboard_number.h"
#include "ui/stack.h"
#include "ui/text.h"

namespace tovlin {

namespace {

constexpr int kNoteLineLimit = 2;

}  // namespace

ui::View SuperOverBlock::body() const {
  // Anything other than trailing or centre becomes leading.
  const ui::HAlign entryEdge = alignment == ui::HAlign::Trailing ? ui::HAlign::Trailing
                               : alignment == ui::HAlign::Center ? ui::HAlign::Center
                                                                 : ui::HAlign::Leading;
  ui::Views entries;
  for (const SuperOverRow& row : rows) {
    ui::View entry;
    // Presence alone decides, so even an empty note hides the row's score and overs.
    if (row.noteText) {
      // Wrapped note lines are leading unless the block is trailing, which includes a centred
      // block.
      entry = ui::View(ui::Text(*row.noteText).font(DesignTypography::caption1Regular))
                  .foregroundColor(textColor)
                  .lineLimit(kNoteLineLimit)
                  .multilineTextAlignment(alignment == ui::HAlign::Trailing ? ui::TextAlignment::Trailing
                                                                            : ui::TextAlignment::Leading);
    } else {
      entry = ui::HStack(2, ui::VAlign::Center,
                         {ScoreboardNumber{row.score, DesignTypography::scoreSmall, textColor}.body().id(
                              QStringLiteral("score")),
                          ScoreboardNumber{row.overs, DesignTypography::calloutEmphasized, textColor}.body().id(
                              QStringLiteral("overs"))});
    }
    // Each entry fills the width so that its edge takes effect. The row's own id keeps the
    // repeated "score" and "overs" ids of different rows apart.
    entries.push_back(entry.frame({.maxWidth = ui::Infinity, .alignment = {entryEdge, ui::VAlign::Center}})
                          .id(row.id.toString(QUuid::WithoutBraces)));
  }
  return ui::VStack(0, alignment, std::move(entries)).frame(layoutWidth, std::nullopt);
}

}  // namespace tovlin
