#include "scoreboard/fenwa_test_score_block.h"

#include "design/design_colors.h"
#include "scoreboard/design_ui.h"
#include "scoreboard/scoreboard_number.h"
#include "scoreboard/test_score_fonts.h"
#include "ui/stack.h"
#include "ui/text.h"

namespace tovlin {

ui::View FenwaTestScoreBlock::body() const {
  const ui::HAlign edge = huggingEdge(teamSide);
  const TestScoreFonts fonts = testScoreFonts(compact);
  const SemanticColor color = isActive ? DesignColors::Labels::primary : DesignColors::Labels::tertiary;

  ui::Views lines;
  if (firstInnings) {
    const ui::Text text = ui::Text(firstInnings->score).font(uiFont(fonts.firstInningsScore)) +
                          ui::Text(QStringLiteral(" ") + firstInnings->overs).font(uiFont(fonts.firstInningsOvers));
    lines.push_back(ui::View(text)
                        .foregroundColor(uiPaint(DesignColors::Labels::tertiary))
                        .lineLimit(1)
                        .minimumScaleFactor(0.85)
                        .frame({.maxWidth = ui::Infinity, .alignment = {edge, ui::VAlign::Center}})
                        .id(QStringLiteral("firstInnings")));
  }
  lines.push_back(ScoreboardNumber{currentScore, fonts.currentScore, color}
                      .body()
                      .lineLimit(1)
                      .minimumScaleFactor(0.7)
                      .id(QStringLiteral("score")));
  lines.push_back(ScoreboardNumber{currentOvers, fonts.currentOvers, color}
                      .body()
                      .lineLimit(1)
                      .minimumScaleFactor(0.8)
                      .id(QStringLiteral("overs")));
  return ui::VStack(0, edge, std::move(lines)).frame(width(), std::nullopt, {edge, ui::VAlign::Top});
}

}  // namespace tovlin
