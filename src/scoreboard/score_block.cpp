/*
 * Draws a team's score, overs and optional super-over rows in a fixed-width column. In a row of
 * blocks, shareScales runs first: it measures all texts through sharedTextScale and stores the
 * common factors in the blocks, and body then applies them to the font sizes. Calling it after
 * body has no effect on the view already built.
 */
#include "scoreboard/score_block.h"

#include "design/design_colors.h"
#include "design/typography.h"
#include "design/color.h"
#include "scoreboard/scoreboard_number.h"
#include "scoreboard/super_over_block.h"
#include "ui/layout.h"
#include "ui/shape.h"
#include "ui/stack.h"
#include "ui/symbol.h"
#include "ui/text.h"

#include <algorithm>

namespace tovlin {

namespace {

constexpr qreal kMarkerDiameter = 16;
constexpr qreal kMarkerGlyph = 10;

// Layers run from back to front: material, tint, glyph. The 10-point glyph in the 16-point disc
// leaves 3 on each side.
ui::View battingMarker() {
  return ui::ZStack({ui::Circle().fill(ui::Material::UltraThin),
                     ui::Circle().fill(DesignColors::BackgroundsTransparent::tertiary),
                     ui::View(ui::Symbol(QStringLiteral("batter")).resizable())
                         .foregroundColor(DesignColors::Accent::gold)
                         .frame(kMarkerGlyph, kMarkerGlyph)})
      .frame(kMarkerDiameter, kMarkerDiameter);
}

}  // namespace

// compact is tested first, so it overrides size here and in scoreFont.
qreal ScoreBlock::width() const {
  if (compact) return 64;
  return size == ScoreBlockSize::large ? 130 : 84;
}

ui::Font ScoreBlock::scoreFont() const {
  return compact                         ? DesignTypography::scoreMedium
         : size == ScoreBlockSize::large ? DesignTypography::scoreXLarge
                                         : DesignTypography::scoreLarge;
}

ui::Font ScoreBlock::oversFont() const {
  return compact ? DesignTypography::caption1Emphasized : DesignTypography::calloutEmphasized;
}

// Lays out each text alone and keeps the smallest scale found: fits of 1 and 0.8 give 0.8. An
// empty list gives 1.
qreal sharedTextScale(const QStringList& texts, const ui::Font& font, qreal width, qreal minimum,
                      ui::TextMeasurer& measurer) {
  qreal scale = 1;
  for (const QString& t : texts) {
    // The same fitting the block's own line does, so the two agree to the bit.
    const ui::View line = ui::View(ui::Text(t).font(font)).lineLimit(1).minimumScaleFactor(minimum);
    // Minimum and maximum width are both pinned, and 1000 leaves ample height, so only the width
    // limits the fit.
    const ui::LayoutResult r = ui::layout(line.frame({.minWidth = width, .maxWidth = width, .alignment = ui::Leading}),
                                          QSizeF(width, 1000), measurer);
    // A text that reports no fit leaves the scale as it is.
    if (const ui::LayoutNode* n = r.findKind(ui::NodeKind::Text); n && n->textFit) scale = std::min(scale, n->textFit->scale);
  }
  return std::max(minimum, scale);
}

// Overwrites scoreScale and oversScale in the caller's blocks; the pointers must not be null.
// Fonts are taken from the first block, so the blocks of a row are expected to agree on size and
// compact.
void shareScales(std::vector<ScoreBlock*> blocks, ui::TextMeasurer& measurer) {
  if (blocks.empty()) return;
  QStringList scores, overs;
  qreal width = blocks.front()->width();
  for (const ScoreBlock* b : blocks) {
    scores << b->score;
    overs << b->overs;
    // The narrowest block decides, so the shared factor suits the others too.
    width = std::min(width, b->width());
  }
  const qreal s = sharedTextScale(scores, blocks.front()->scoreFont(), width, kScoreMinimumScale, measurer);
  const qreal o = sharedTextScale(overs, blocks.front()->oversFont(), width, kScoreMinimumScale, measurer);
  for (ScoreBlock* b : blocks) {
    b->scoreScale = s;
    b->oversScale = o;
  }
}

ui::HAlign ScoreBlock::huggingEdge() const {
  // The qualified name is needed: inside the class, the member hides the free function.
  return centerContent ? ui::HAlign::Center : tovlin::huggingEdge(teamSide);
}

ui::View ScoreBlock::body() const {
  const ui::HAlign edge = huggingEdge();
  const ui::DynamicColor color = textColor(appearance);
  ui::Font scoreFont = this->scoreFont(), oversFont = this->oversFont();
  // A factor above 1 is cut to 1, so a block never grows. A font size of 30 at 0.8 becomes 24, and
  // the line's own minimum scale then works from that 24.
  scoreFont.size *= std::clamp<qreal>(scoreScale, kScoreMinimumScale, 1);
  oversFont.size *= std::clamp<qreal>(oversScale, kScoreMinimumScale, 1);

  // The compressed face here is wider than the one these widths were drawn
  // for, so a long score shrinks a little before the clip cuts it; a row
  // shrinks its blocks together beforehand (shareScales), this is the backstop.
  ui::Views lines{
      ScoreboardNumber{score, scoreFont, color}.body().lineLimit(1).minimumScaleFactor(kScoreMinimumScale).id(
          QStringLiteral("score")),
      ScoreboardNumber{overs, oversFont, color}.body().lineLimit(1).minimumScaleFactor(kScoreMinimumScale).id(
          QStringLiteral("overs")),
  };
  // An absent list and an empty one are treated alike.
  if (superOverRows && !superOverRows->isEmpty())
    lines.push_back(SuperOverBlock{*superOverRows, edge, color, width()}.body().id(QStringLiteral("superOvers")));

  // Clipping comes before the overlay below, so it applies to the text column and not to the
  // marker.
  ui::View block = ui::VStack(0, edge, std::move(lines)).frame(width(), std::nullopt, {edge, ui::VAlign::Top}).clipped();
  if (size == ScoreBlockSize::large && isBatting && !compact) {
    // The marker sits on the side facing the centre and follows teamSide even when centerContent
    // is set.
    const bool right = teamSide == ScoreBlockTeamSide::right;
    block = block.overlay(battingMarker().id(QStringLiteral("battingMarker")).offset(0, kBattingMarkerDrop),
                          right ? ui::TopLeading : ui::TopTrailing);
  }
  return block;
}

}  // namespace tovlin
