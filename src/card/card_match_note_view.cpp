// The two-line note between the standard scores, or a divider when there is nothing to say.

#include "card/card_sections.h"
#include "card/match_note.h"
#include "design/typography.h"
#include "ui/stack.h"

namespace tovlin {

ui::View matchNoteView(const CardContext& c) {
  const MatchNoteLines lines = computeMatchNoteLines(c.p);
  if (lines.primary.isEmpty()) return cardDivider(c, 54).id(QStringLiteral("noteDivider"));
  // The chase sentence leads; in the first innings the run rate does. A long
  // sentence shrinks a little rather than losing its last figure.
  const auto strong = DesignTypography::caption1Emphasized;
  const auto plain = DesignTypography::caption1Regular;
  return ui::VStack(2, ui::HAlign::Center,
                    {cardText(lines.primary, lines.isChase ? strong : plain, lines.isChase ? c.primary() : c.label2())
                         .allowsTightening(true)
                         .minimumScaleFactor(0.75)
                         .id(QStringLiteral("notePrimary")),
                     lines.secondary.isEmpty()
                         ? ui::Empty()
                         : cardText(lines.secondary, lines.isChase ? plain : strong,
                                    lines.isChase ? c.label2() : c.primary())
                               .id(QStringLiteral("noteSecondary"))})
      .frame({.maxWidth = ui::Infinity, .alignment = ui::Center})
      .id(QStringLiteral("note"));
}

}  // namespace tovlin
