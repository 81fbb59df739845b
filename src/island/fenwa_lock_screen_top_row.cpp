/*
 * Puts the match label and one status on a single line, with a spacer that pushes them to opposite
 * ends. The status is the first case that applies: a break badge, the live mark, a local start
 * time, or else the state's own badge text. The compact flag from the environment picks the fonts
 * of the label, the live mark and the start time.
 */
#include "island/fenwa_lock_screen_top_row.h"

#include "design/design_colors.h"
#include "design/typography.h"
#include "island/local_time_context_key.h"
#include "match/start_time.h"
#include "match/status_rules.h"
#include "design/color.h"
#include "scoreboard/live_activity_compact_key.h"
#include "ui/readers.h"
#include "ui/stack.h"
#include "ui/symbol.h"
#include "ui/text.h"

namespace tovlin {

namespace {

ui::View label(const QString& text, const ui::Font& font, const ui::DynamicColor& color) {
  return ui::View(ui::Text(text).font(font)).foregroundColor(color).lineLimit(1);
}

// The order of the tests matters: a break is checked before the live state, so a match that counts
// as live still shows its break badge.
ui::View statusView(const FenwaLockScreenTopRow& row, const ui::Environment& env) {
  const bool compact = env.get<LiveActivityCompactKey>();
  const auto& s = row.state;
  if (cxIsBreakStatus(s.status))
    return label(cxBreakBadge(s.status), DesignTypography::caption1Emphasized, DesignColors::Labels::secondary);
  if (s.matchState() == LiveActivityMatchState::live) {
    // The colour on the whole stack is what tints the dot, which sets none of its own; the word
    // carries its own red.
    return ui::HStack(4, ui::VAlign::Center,
                      {ui::View(ui::Symbol(QStringLiteral("smallcircle.filled.circle.fill")))
                           .font(DesignTypography::caption1Emphasized)
                           .id(QStringLiteral("liveDot")),
                       label(QStringLiteral("LIVE"),
                             compact ? DesignTypography::caption1Emphasized : DesignTypography::caption1Regular,
                             DesignColors::Accent::red)})
        .foregroundColor(DesignColors::Accent::red);
  }
  // A start time needs both a schedule and a successful format. If either is absent, control falls
  // through to the badge text below.
  if (s.matchState() == LiveActivityMatchState::preGame && row.attributes.scheduledStartAt) {
    if (const auto start = formatLocalStartTime(*row.attributes.scheduledStartAt, env.get<LocalTimeContextKey>()))
      return label(*start, compact ? DesignTypography::caption2Emphasized : DesignTypography::caption1Emphasized,
                   DesignColors::Labels::secondary);
  }
  return label(s.statusBadgeText(), DesignTypography::caption1Emphasized, DesignColors::Labels::secondary);
}

}  // namespace

QString FenwaLockScreenTopRow::metaLabel() const {
  QString text = attributes.matchLabel;
  // "2nd Test" with the session "Day 3" gives "2nd Test • Day 3". A missing or empty session adds
  // no separator.
  if (state.testDaySession && !state.testDaySession->isEmpty()) text += QStringLiteral(" • ") + *state.testDaySession;
  return text;
}

ui::View FenwaLockScreenTopRow::body() const {
  const FenwaLockScreenTopRow row = *this;
  return ui::EnvironmentReader([row](const ui::Environment& env) {
    const bool compact = env.get<LiveActivityCompactKey>();
    // When space is short the label can shrink to 85 percent before it is cut; the status has no
    // such scaling.
    return ui::HStack(4, ui::VAlign::Center,
                      {label(row.metaLabel(),
                             compact ? DesignTypography::caption2Regular : DesignTypography::caption1Emphasized,
                             DesignColors::Labels::primary)
                           .minimumScaleFactor(0.85)
                           .id(QStringLiteral("metaLabel")),
                       ui::Spacer(),
                       statusView(row, env).id(QStringLiteral("status"))});
  });
}

}  // namespace tovlin
