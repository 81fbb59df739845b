/*
 * Decides whether the card gets the pill and builds it as a button around a label in a capsule.
 * The look and the toggle are both derived from the same `followedKind` when the view is built, so
 * a press performs what the pill showed. Colours and background are settled inside the environment
 * reader, since they need the scheme, the rendering mode and the display scale.
 */
#include "widget/live_activity_pill.h"

#include "card/card_context.h"
#include "design/design_colors.h"
#include "design/typography.h"
#include "ui/readers.h"
#include "ui/shape.h"
#include "ui/stack.h"
#include "ui/symbol.h"
#include "ui/text.h"

#include <algorithm>

namespace tovlin {

namespace {

QColor toneColor(LiveActivityPillTone tone, const CardContext& c) {
  switch (tone) {
    case LiveActivityPillTone::green: return c.ink(DesignColors::Accent::green.resolve(c.scheme));
    case LiveActivityPillTone::secondary: return c.label2();
    case LiveActivityPillTone::primary: break;
  }
  return c.primary();
}

// The light capsule's edge: the tertiary label at the strength a hairline
// needs to show against white.
const QColor kLightPillEdge = DesignColors::Labels::tertiary.opacity(0.45).light;

qreal outerHorizontalPadding(CardMode mode) {
  switch (mode) {
    case CardMode::widget: return 0;
    case CardMode::di: return 12;
    case CardMode::lock: break;
  }
  return 20;
}

}  // namespace

// The fixture id is required here because the toggle would otherwise fall back to id 0.
bool offersLiveActivityPill(const FenwaPropsBridge& p, const FenwaCardFacts& facts, const QDateTime& now) {
  return !facts.finished && facts.preGame && p.fixtureId && canScheduleLiveActivity(p.status, p.startingAtRaw, now);
}

ui::View startLiveActivityPill(const FenwaPropsBridge& p, const std::optional<QString>& followedKind, CardMode mode,
                               RunFollowToggle run) {
  const LiveActivityPillState state = liveActivityPillState(followedKind);
  const ToggleWidgetFollowIntent toggle = liveActivityPillToggle(p, followedKind);
  // Captured by value, since the closure can run after this function has returned.
  const ui::View pill = ui::EnvironmentReader([state, mode, p](const ui::Environment& env) {
    CardContext c(p, mode, env.colorScheme() == ui::ColorScheme::Light ? ui::ColorScheme::Light : ui::ColorScheme::Dark);
    c.rendering = env.get<WidgetRenderingModeKey>();
    // The label belongs to the widget's accent group.
    c = c.accentGroup();
    const QColor colour = toneColor(state.tone, c);
    // The frame is widened before the background is added, so the capsule fills the width instead
    // of hugging the text.
    ui::View label = c.markAccent(
                         ui::HStack(8, ui::VAlign::Center,
                                    {
                                        ui::Symbol(state.symbol).font(WidgetTypography::pillSymbol),
                                        ui::Text(state.title).font(WidgetTypography::pillTitle).lineLimit(1),
                                    })
                             .foregroundColor(colour))
                         .frame({.maxWidth = ui::Infinity})
                         .padding(ui::Edges{12, 0, 12, 0});
    if (c.tinted()) return label;
    const ui::Shape capsule = ui::Capsule(ui::CornerStyle::Continuous);
    // Only a light home widget goes on to the layered capsule. Its edge is 1 / displayScale wide:
    // 0.5 at scale 2, and 1 at a scale of 1 or less, which also rules out a division by zero.
    if (!c.forHomeWidget() || c.scheme == ui::ColorScheme::Dark) return label.background(capsule.fill(ui::Material::UltraThin));
    // A light veil vanishes on a white desktop: a faint grey wash and a
    // one-pixel edge keep the capsule's outline without hiding what is behind.
    return label.background(ui::ZStack({capsule.fill(ui::Material::UltraThin),
                                        capsule.fill(DesignColors::BackgroundsTransparent::tertiary.light),
                                        capsule.strokeBorder(kLightPillEdge, 1 / std::max<qreal>(1, env.displayScale()))}));
  });
  return ui::Button(pill,
                    [toggle, run] {
                      // Calling an empty std::function throws, so the intent performs itself when
                      // no runner was given.
                      if (run) run(toggle);
                      else toggle.perform();
                    })
      .id(QStringLiteral("liveActivityPill"))
      .padding(ui::Edges{0, outerHorizontalPadding(mode), 0, outerHorizontalPadding(mode)});
}

}  // namespace tovlin
