/*
 * Turns a content state into one of three layouts. The body reads the compact flag from the
 * environment, asks the state which match phase applies and hands over to the pre-game line, the
 * in-play row or the post-game row. The wording comes from two fallback chains on the block
 * itself, so the layout helpers settle only fonts, spacing and how text gives way when space runs
 * short. Compact mode changes fonts, gaps and the marker's size, never the words.
 */
#include "island/fenwa_over_block.h"

#include "design/design_colors.h"
#include "design/typography.h"
#include "scoreboard/ball_badge_strip_item.h"
#include "design/color.h"
#include "scoreboard/flexible_ball_by_ball_badge_strip.h"
#include "scoreboard/live_activity_compact_key.h"
#include "ui/readers.h"
#include "ui/shape.h"
#include "ui/stack.h"
#include "ui/text.h"

namespace tovlin {

namespace {

// Where the strip's left-edge fade becomes fully opaque.
constexpr qreal kStripFadeEnd = 0.18;

// Common base of the block's texts. It caps them at one line, so a caller with long text adds its
// own way to cope, shrinking or tail truncation.
ui::View line(const QString& text, const ui::Font& font) {
  return ui::View(ui::Text(text).font(font))
      .foregroundColor(DesignColors::Labels::primary)
      .lineLimit(1);
}

// Text and balls share one row. The situation has layout priority 2 against the balls' 0, so the
// text gets its width first and the strip works with what remains.
ui::View inPlay(const FenwaOverBlock& block, bool compact) {
  const ui::View situation = line(block.situationText(), compact ? DesignTypography::caption2Emphasized
                                                                 : DesignTypography::caption1Emphasized)
                                 .minimumScaleFactor(0.85)
                                 .layoutPriority(2)
                                 .id(QStringLiteral("situation"));
  FlexibleBallByBallBadgeStrip strip;
  strip.spacing = 4;
  strip.size = BallByBallScoringSize::s;
  strip.minUniformScale = 0.72;
  strip.clusterMode = BallBadgeStripClusterMode::trailing;
  strip.items = ballBadgeStripItems(block.state.currentOverBallLabels);
  // Opacity stops from left to right: on a strip 100 units wide the balls fade in over the first
  // 18 units and are fully drawn from there to the right edge.
  const ui::Gradient fade(QList<ui::GradientStop>{{0, Qt::transparent}, {kStripFadeEnd, Qt::black}, {1, Qt::black}});
  // Only the first line fades: in a wrapped over the later lines' first balls are new ones.
  const qreal firstLine = ballBadgeMetrics(strip.size).height + strip.spacing / 2;
  // The zero minimum width lets the strip be squeezed below its natural size, and trailing
  // alignment keeps its right end in place, so what suffers lies on the faded left.
  const ui::View balls = strip.body()
                             .frame({.minWidth = 0, .maxWidth = ui::Infinity, .alignment = ui::Trailing})
                             .mask(ui::LinearGradient(fade, ui::UnitPoint::leading(), ui::UnitPoint::trailing()), firstLine)
                             .layoutPriority(0)
                             .id(QStringLiteral("balls"));
  return ui::HStack(compact ? 4 : 8, ui::VAlign::Center, {situation, balls});
}

ui::View postGame(const FenwaOverBlock& block, bool compact) {
  const auto& s = block.state;
  // An empty name counts as no name. The result then has the row to itself, centred and
  // emphasised, instead of sitting in regular weight beside the player.
  if (s.manOfMatchName && !s.manOfMatchName->isEmpty()) {
    const qreal marker = compact ? 20 : 24;
    return ui::HStack(
        compact ? 8 : 12, ui::VAlign::Center,
        {line(block.resultText(), compact ? DesignTypography::caption2Regular : DesignTypography::caption1Regular)
             .truncationMode(ui::TruncationMode::Tail)
             .id(QStringLiteral("result")),
         ui::Spacer(8),
         ui::HStack(8, ui::VAlign::Center,
                    {ui::Circle()
                         .fill(DesignColors::BackgroundsTransparent::primary)
                         .frame(marker, marker)
                         .clipShape(ui::Circle())
                         .id(QStringLiteral("playerMarker")),
                     line(*s.manOfMatchName,
                          compact ? DesignTypography::caption2Emphasized : DesignTypography::caption1Emphasized)
                         .id(QStringLiteral("manOfMatch"))})});
  }
  return line(block.resultText(), compact ? DesignTypography::caption2Emphasized : DesignTypography::caption1Emphasized)
      .multilineTextAlignment(ui::TextAlignment::Center)
      .truncationMode(ui::TruncationMode::Tail)
      .frame({.maxWidth = ui::Infinity, .alignment = ui::Center})
      .id(QStringLiteral("result"));
}

}  // namespace

QString FenwaOverBlock::situationText() const {
  // A running super over beats whatever text was sent, and an absent flag counts as false. Below
  // that, presence decides and not content: an empty overLeftText is returned as it is, even when
  // matchSituation has words.
  if (state.isSuperOverInProgress.value_or(false)) return QStringLiteral("Super Over in Progress");
  if (state.overLeftText) return *state.overLeftText;
  if (state.matchSituation) return *state.matchSituation;
  return state.statusBadgeText();
}

QString FenwaOverBlock::resultText() const {
  if (state.resultNote) return *state.resultNote;
  if (state.overLeftText) return *state.overLeftText;
  return QStringLiteral("Match complete");
}

ui::View FenwaOverBlock::body() const {
  // The reader's lambda keeps this copy rather than the this pointer, so it stays valid even if it
  // runs after the block is gone.
  const FenwaOverBlock block = *this;
  return ui::EnvironmentReader([block](const ui::Environment& env) {
    const bool compact = env.get<LiveActivityCompactKey>();
    switch (block.state.matchState()) {
      case LiveActivityMatchState::preGame:
        // With both texts absent this is an empty line that still carries its id.
        return line(block.state.overLeftText.value_or(block.state.preGameFooterText.value_or(QString())),
                    compact ? DesignTypography::caption2Emphasized : DesignTypography::caption1Emphasized)
            .minimumScaleFactor(0.85)
            .frame({.maxWidth = ui::Infinity, .alignment = ui::Leading})
            .id(QStringLiteral("preGame"));
      case LiveActivityMatchState::finished: return postGame(block, compact);
      // Both phases leave the switch for the shared return below. With no default label, a
      // compiler that checks switches can point out a newly added phase.
      case LiveActivityMatchState::live:
      case LiveActivityMatchState::inBreak: break;
    }
    return inPlay(block, compact);
  });
}

}  // namespace tovlin
