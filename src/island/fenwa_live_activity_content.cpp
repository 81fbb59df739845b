/*
 * Stacks the top row, the score row and one bottom section, and fits their paddings and gaps to
 * the compact flag in the environment. The two rows form an inner stack, so the gap between them
 * can differ from the gap above the bottom section. Both rows read the flag again for themselves,
 * while the moment banner gets it inverted as its last field.
 */
#include "island/fenwa_live_activity_content.h"

#include "island/fenwa_lock_screen_score_row.h"
#include "island/fenwa_lock_screen_top_row.h"
#include "island/fenwa_moment_view.h"
#include "island/fenwa_over_block.h"
#include "match/status_rules.h"
#include "scoreboard/live_activity_compact_key.h"
#include "ui/readers.h"
#include "ui/stack.h"

namespace tovlin {

bool FenwaLiveActivityContent::momentActive() const {
  return state.activeMomentTitle && !state.activeMomentTitle->isEmpty();
}

// A compact card tightens to 4 for a moment or a multi-innings match; a compact single-innings
// card without a moment keeps the full card's 12.
qreal FenwaLiveActivityContent::sectionSpacing(bool compact) const {
  if (compact && (momentActive() || cxIsMultiInnings(state.matchType))) return 4;
  return 12;
}

ui::View FenwaLiveActivityContent::body() const {
  const FenwaLiveActivityContent content = *this;
  return ui::EnvironmentReader([content](const ui::Environment& env) {
    const bool compact = env.get<LiveActivityCompactKey>();
    const bool multi = cxIsMultiInnings(content.state.matchType);
    const qreal spacing = content.sectionSpacing(compact);
    // The compact top row rises into the band beside the notch.
    const ui::View topRow = FenwaLockScreenTopRow{content.state, content.attributes}
                                .body()
                                .padding(ui::Edge::Vertical, compact ? -16 : 0)
                                .padding(ui::Edge::Horizontal, compact ? 12 : 0)
                                .id(QStringLiteral("topRow"));
    // The top row's -16 acts on its bottom edge too, so in compact form this row is drawn up with
    // it.
    const ui::View scoreRow = FenwaLockScreenScoreRow{content.attributes, content.state}
                                  .body()
                                  .padding(ui::Edge::Vertical, compact && !multi ? 4 : 0)
                                  .padding(ui::Edge::Horizontal, compact ? 8 : 0)
                                  .id(QStringLiteral("scoreRow"));
    ui::View bottom;
    if (content.momentActive()) {
      // On the full card the negative padding lets the banner reach 16 points past the stack on
      // both sides and 12 below it.
      bottom = FenwaMomentView{content.state, content.attributes, !compact}
                   .body()
                   .padding(ui::Edge::Horizontal, compact ? 0 : -16)
                   .padding(ui::Edge::Bottom, compact ? 0 : -12)
                   .id(QStringLiteral("moment"));
    } else {
      bottom = FenwaOverBlock{content.state}
                   .body()
                   .padding(ui::Edge::Vertical, compact && !multi ? 4 : 0)
                   .padding(ui::Edge::Horizontal, compact ? 16 : 0)
                   .id(QStringLiteral("overBlock"));
    }
    // In a compact multi-innings card the rows sit 2 apart and the bottom section 4 below them;
    // otherwise both gaps are equal.
    return ui::VStack(spacing, ui::HAlign::Leading,
                      {ui::VStack(compact && multi ? 2 : spacing, ui::HAlign::Leading, {topRow, scoreRow}), bottom});
  });
}

}  // namespace tovlin
