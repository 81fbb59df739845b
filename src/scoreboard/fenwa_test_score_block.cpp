/*
 * Builds up to three lines for one side: the optional first innings, the current score and the
 * current overs. Fonts and colour are picked once from compact and isActive, then shared by the
 * lines. The overs line waits for the measured width, because only then can it choose between one
 * and two lines.
 */
#include "scoreboard/fenwa_test_score_block.h"

#include "design/design_colors.h"
#include "design/typography.h"
#include "design/color.h"
#include "scoreboard/scoreboard_number.h"
#include "ui/readers.h"
#include "ui/stack.h"
#include "ui/text.h"

namespace tovlin {

ui::View FenwaTestScoreBlock::body() const {
  const ui::HAlign edge = huggingEdge(teamSide);
  const ui::Font firstScoreFont =
      compact ? TestScoreTypography::firstInningsScoreCompact : TestScoreTypography::firstInningsScore;
  const ui::Font scoreFont = compact ? TestScoreTypography::currentScoreCompact : TestScoreTypography::currentScore;
  const ui::Font oversFont = compact ? TestScoreTypography::oversCompact : TestScoreTypography::overs;
  const ui::DynamicColor color = isActive ? DesignColors::Labels::primary : DesignColors::Labels::tertiary;

  ui::Views lines;
  if (firstInnings) {
    // Both parts are joined into one text, so they share the single line and shrink together.
    const ui::Text text = ui::Text(firstInnings->score).font(firstScoreFont) +
                          ui::Text(QStringLiteral(" ") + firstInnings->overs).font(oversFont);
    lines.push_back(ui::View(text)
                        .foregroundColor(DesignColors::Labels::tertiary)
                        .lineLimit(1)
                        .minimumScaleFactor(0.85)
                        .frame({.maxWidth = ui::Infinity, .alignment = {edge, ui::VAlign::Center}})
                        .id(QStringLiteral("firstInnings")));
  }
  lines.push_back(ScoreboardNumber{currentScore, scoreFont, color}
                      .body()
                      .lineLimit(1)
                      .minimumScaleFactor(0.7)
                      .id(QStringLiteral("score")));
  // The batting side's overs carry the target ("(31.2) • Lead by 154"), at
  // times more than the block holds even shrunk: a second line then, rather
  // than an ellipsis.
  const ScoreboardNumber overs{currentOvers, oversFont, color};
  // Wrapped lines are aligned inside the text itself, separately from the frame, so the edge is
  // needed in this form too.
  const ui::TextAlignment align = edge == ui::HAlign::Trailing ? ui::TextAlignment::Trailing : ui::TextAlignment::Leading;
  // Captures copies, not this, since the closure may run after body has returned.
  lines.push_back(ui::WidthReader([overs, align, edge](qreal width) {
                    return ui::MeasuringReader([=](ui::TextMeasurer& measurer, const ui::Environment& env) {
                      // The 0.8 must equal the scale factor set on the view below, or the line
                      // count would be chosen for a different fit.
                      const ui::TextRequest request{{{overs.value, overs.font, overs.color.resolve(env.colorScheme())}}, 1, 0.8};
                      // A width of 0 gives nothing to measure against, so one line is assumed;
                      // otherwise two is the most.
                      const int n = width > 0 ? ui::fewestFittingLines(request, width, 2, measurer) : 1;
                      ui::View v = overs.body().lineLimit(n).minimumScaleFactor(0.8);
                      // Keeps the ideal height, so the second line is not squeezed out vertically.
                      if (n > 1) v = v.multilineTextAlignment(align).fixedSize(false, true);
                      return v.frame({.maxWidth = ui::Infinity, .alignment = {edge, ui::VAlign::Center}});
                    });
                  }).id(QStringLiteral("overs")));
  return ui::VStack(0, edge, std::move(lines)).frame(width(), std::nullopt, {edge, ui::VAlign::Top});
}

}  // namespace tovlin
