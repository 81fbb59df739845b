#include "scoreboard/score_block.h"

#include "design/design_colors.h"
#include "design/typography.h"
#include "scoreboard/design_ui.h"
#include "scoreboard/scoreboard_number.h"
#include "scoreboard/super_over_block.h"
#include "ui/shape.h"
#include "ui/stack.h"
#include "ui/symbol.h"

namespace tovlin {

namespace {

constexpr qreal kMarkerDiameter = 16;
constexpr qreal kMarkerGlyph = 10;
constexpr qreal kScoreMinimumScale = 0.6;

ui::View battingMarker() {
  return ui::ZStack({ui::Circle().fill(ui::Material::UltraThin),
                     ui::Circle().fill(uiPaint(DesignColors::BackgroundsTransparent::tertiary)),
                     ui::View(ui::Symbol(QStringLiteral("batter")).resizable())
                         .foregroundColor(uiPaint(DesignColors::Accent::gold))
                         .frame(kMarkerGlyph, kMarkerGlyph)})
      .frame(kMarkerDiameter, kMarkerDiameter);
}

}  // namespace

qreal ScoreBlock::width() const {
  if (compact) return 64;
  return size == ScoreBlockSize::large ? 130 : 84;
}

ui::HAlign ScoreBlock::huggingEdge() const {
  return centerContent ? ui::HAlign::Center : tovlin::huggingEdge(teamSide);
}

ui::View ScoreBlock::body() const {
  const ui::HAlign edge = huggingEdge();
  const SemanticColor color = textColor(appearance);
  const FontToken scoreFont = compact                          ? DesignTypography::scoreMedium
                              : size == ScoreBlockSize::large ? DesignTypography::scoreXLarge
                                                              : DesignTypography::scoreLarge;
  const FontToken oversFont = compact ? DesignTypography::caption1Emphasized : DesignTypography::calloutEmphasized;

  // The compressed face here is wider than the one these widths were drawn
  // for, so a long score shrinks a little before the clip cuts it.
  ui::Views lines{
      ScoreboardNumber{score, scoreFont, color}.body().lineLimit(1).minimumScaleFactor(kScoreMinimumScale).id(
          QStringLiteral("score")),
      ScoreboardNumber{overs, oversFont, color}.body().lineLimit(1).minimumScaleFactor(kScoreMinimumScale).id(
          QStringLiteral("overs")),
  };
  if (superOverRows && !superOverRows->isEmpty())
    lines.push_back(SuperOverBlock{*superOverRows, edge, color, width()}.body().id(QStringLiteral("superOvers")));

  ui::View block = ui::VStack(0, edge, std::move(lines)).frame(width(), std::nullopt, {edge, ui::VAlign::Top}).clipped();
  if (size == ScoreBlockSize::large && isBatting && !compact) {
    const bool right = teamSide == ScoreBlockTeamSide::right;
    block = block.overlay(battingMarker().id(QStringLiteral("battingMarker")).offset(0, kBattingMarkerDrop),
                          right ? ui::TopLeading : ui::TopTrailing);
  }
  return block;
}

}  // namespace tovlin
