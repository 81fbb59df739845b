#include "widget/live_activity_pill.h"

#include "design/design_colors.h"
#include "ui/shape.h"
#include "ui/stack.h"
#include "ui/symbol.h"
#include "ui/text.h"

namespace tovlin {

namespace {

QColor toneColor(LiveActivityPillTone tone, const LiveActivityPillLook& look) {
  const CardPalette palette = cardPalette(look.mode, look.scheme);
  switch (tone) {
    case LiveActivityPillTone::green: return DesignColors::Accent::green.resolve(look.scheme);
    case LiveActivityPillTone::secondary: return palette.label2;
    case LiveActivityPillTone::primary: break;
  }
  return palette.primary;
}

qreal outerHorizontalPadding(CardMode mode) {
  switch (mode) {
    case CardMode::widget: return 0;
    case CardMode::di: return 12;
    case CardMode::lock: break;
  }
  return 20;
}

}  // namespace

bool offersLiveActivityPill(const FenwaPropsBridge& p, const FenwaCardFacts& facts, const QDateTime& now) {
  return !facts.finished && facts.preGame && p.fixtureId && canScheduleLiveActivity(p.status, p.startingAtRaw, now);
}

ui::View startLiveActivityPill(const FenwaPropsBridge& p, const std::optional<QString>& followedKind,
                               const LiveActivityPillLook& look, RunFollowToggle run) {
  const LiveActivityPillState state = liveActivityPillState(followedKind);
  const QColor colour = toneColor(state.tone, look);
  ui::View label = ui::HStack(8, ui::VAlign::Center,
                              {
                                  ui::Symbol(state.symbol).font(ui::Font::system(15, ui::FontWeight::Semibold)),
                                  ui::Text(state.title).font(ui::Font::rounded(13, ui::FontWeight::Semibold)).lineLimit(1),
                              })
                       .foregroundColor(colour)
                       .frame({.maxWidth = ui::Infinity})
                       .padding(ui::Edges{12, 0, 12, 0});
  if (look.mode != CardMode::widget || look.fullColor) {
    label = label.background(ui::Capsule(ui::CornerStyle::Continuous).fill(ui::Material::UltraThin));
  }
  const ToggleWidgetFollowIntent toggle = liveActivityPillToggle(p, followedKind);
  return ui::Button(label,
                    [toggle, run] {
                      if (run) run(toggle);
                      else toggle.perform();
                    })
      .id(QStringLiteral("liveActivityPill"))
      .padding(ui::Edges{0, outerHorizontalPadding(look.mode), 0, outerHorizontalPadding(look.mode)});
}

}  // namespace tovlin
