// The two-line note between the standard scores, or a divider when there is nothing to say.

#include "card/card_sections.h"
#include "card/match_note.h"
#include "design/typography.h"
#include "ui/readers.h"
#include "ui/stack.h"

namespace tovlin {

ui::View matchNoteView(const CardContext& c) {
  const MatchNoteLines lines = computeMatchNoteLines(c.p);
  if (lines.primary.isEmpty()) return cardDivider(c, 54).id(QStringLiteral("noteDivider"));
  // The chase sentence leads; in the first innings the run rate does. Each
  // line shrinks a little rather than lose its last figure, then wraps: a
  // 338-point widget leaves the note some 75 points, where a sentence naming
  // a team in full needs two or three lines.
  constexpr qreal kMinimumScale = 0.75;
  constexpr int kMostLines = 3;
  const auto strong = DesignTypography::caption1Emphasized;
  const auto plain = DesignTypography::caption1Regular;
  const QColor primaryColor = lines.isChase ? c.primary() : c.label2();
  const QColor secondaryColor = lines.isChase ? c.label2() : c.primary();
  return ui::WidthReader([=](qreal width) {
           return ui::MeasuringReader([=](ui::TextMeasurer& measurer, const ui::Environment&) {
             auto line = [&](const QString& text, const ui::Font& font, const QColor& color) {
               return cardFittingText(text, font, color, kMinimumScale, kMostLines, ui::TextAlignment::Center, width,
                                      measurer);
             };
             return ui::VStack(2, ui::HAlign::Center,
                               {line(lines.primary, lines.isChase ? strong : plain, primaryColor).id(QStringLiteral("notePrimary")),
                                lines.secondary.isEmpty()
                                    ? ui::Empty()
                                    : line(lines.secondary, lines.isChase ? plain : strong, secondaryColor)
                                          .id(QStringLiteral("noteSecondary"))})
                 .frame({.maxWidth = ui::Infinity, .alignment = ui::Center});
           });
         })
      .id(QStringLiteral("note"));
}

}  // namespace tovlin
