#include "card/fenwa_expo_lock_screen.h"

#include "card/card_sections.h"
#include "design/team_colors.h"
#include "island/fenwa_di_hug_content_key.h"
#include "island/local_time_context_key.h"
#include "design/color.h"
#include "design/typography.h"
#include "ui/readers.h"
#include "ui/shape.h"
#include "ui/stack.h"

namespace tovlin {

namespace {

constexpr qreal kFixedCardHeight = 174;
constexpr qreal kDIFrameHeight = 160;
constexpr qreal kGlowOpacity = 0.55;

CardMode modeOf(const FenwaExpoLockScreen& card) {
  return card.forHomeWidget ? CardMode::widget : card.isDI ? CardMode::di : CardMode::lock;
}

ui::View glow(const FenwaCardFacts& f, const QString& code, ui::ColorScheme scheme, ui::UnitPoint at, qreal radius) {
  QColor c = liveActivityTeamPrimary(code).resolve(scheme);
  QColor clear = c;
  c.setAlphaF(c.alphaF() * kGlowOpacity * f.glowOpacityMultiplier(code));
  clear.setAlphaF(0);
  return ui::Rectangle().fill(ui::Paint::radial(ui::Gradient({c, clear}), at, 0, radius)).allowsHitTesting(false);
}

ui::View background(const CardContext& c) {
  return ui::ZStack({ui::Color(ui::Paint(c.pal.cardBG)),
                     glow(c.f, c.f.leftCode(), c.scheme, {0.1, 0.02}, 200).id(QStringLiteral("leftGlow")),
                     glow(c.f, c.f.rightCode(), c.scheme, {0.9, 0.02}, 200).id(QStringLiteral("rightGlow"))})
      .id(QStringLiteral("background"));
}

bool wantsMoment(const CardContext& c) { return cxHasMoment(c.p); }

// The widget layouts fill the widget from the top, inside the widget's margins.
ui::View widgetFill(const ui::View& v) {
  return v.padding(kWidgetPadding)
      .frame({.maxWidth = ui::Infinity, .maxHeight = ui::Infinity, .alignment = ui::TopLeading});
}

ui::View layoutA(const CardContext& c) {
  ui::Views rows{cardStatusRow(c), ui::Spacer(4), cardMatchup(c)};
  if (cxWantsOverBlock(c.p, c.f)) {
    rows.push_back(ui::Spacer(4));
    rows.push_back(overBlockView(c));
  }
  if (wantsMoment(c)) {
    rows.push_back(ui::Spacer(4));
    rows.push_back(momentLine(c));
  } else if (cxHasActivePlayers(c.p)) {
    rows.push_back(ui::Spacer(4));
    rows.push_back(playersRow(c));
  }
  return widgetFill(ui::VStack(0, ui::HAlign::Leading, rows));
}

ui::View layoutB(const CardContext& c) {
  const bool di = c.isDI();
  const bool logos = c.diLogoSize.has_value();
  ui::Views rows{cardStatusRow(c), cardMatchup(c).padding(ui::Edge::Top, di ? (logos ? 4 : 0) : 8)};
  if (cxWantsOverBlock(c.p, c.f)) rows.push_back(overBlockView(c).padding(ui::Edge::Top, di ? (logos ? 6 : 0) : 12));
  rows.push_back((wantsMoment(c) ? momentLine(c) : playersRow(c)).padding(ui::Edge::Top, di ? 0 : 12));
  const ui::View rowsStack = ui::VStack(di ? c.diRowSpacing.value_or(8) : 0, ui::HAlign::Leading, rows);
  const ui::View stack = rowsStack.padding(ui::Edges{di ? 0.0 : 20.0, 0, di ? 0.0 : 12.0, 0});
  // A moment lifts the lock-screen card's fixed height so the line is never
  // cut. So do rows taller than it holds (a super over's two-line cells):
  // the bottom padding gives way first, down to half, then the card grows.
  if (!di && !wantsMoment(c))
    return rowsStack.padding(ui::Edges{20, 0, 6, 0}).frame({.minHeight = kFixedCardHeight, .alignment = ui::TopLeading});
  return stack;
}

ui::View layoutC(const CardContext& c) {
  return widgetFill(ui::VStack(0, ui::HAlign::Leading,
                               {cardStatusRow(c), ui::Spacer(4), cardMatchup(c), ui::Spacer(4), overBlockView(c)}));
}

ui::View layoutD(const CardContext& c, const FenwaExpoLockScreen& card) {
  ui::View bottom;
  if (wantsMoment(c))
    bottom = momentLine(c);
  else if (c.f.inningsBreak && cxHasActivePlayers(c.p))
    bottom = playersRow(c);
  else if (c.f.finished || !c.f.preGame)
    bottom = overBlockView(c);
  else
    bottom = card.updatesPill.isEmpty() ? ui::Empty() : c.markAccent(card.updatesPill).id(QStringLiteral("updatesPill"));
  const ui::FlexFrame fill{.maxWidth = ui::Infinity, .maxHeight = ui::Infinity};
  auto pinned = [&](const ui::View& v, ui::Alignment a) {
    ui::FlexFrame f = fill;
    f.alignment = a;
    return v.frame(f);
  };
  return widgetFill(ui::ZStack({pinned(cardStatusRow(c, card.refreshButton), ui::Top), pinned(cardMatchup(c), ui::Center),
                                bottom.isEmpty() ? ui::Empty() : pinned(bottom, ui::Bottom)}));
}

ui::View layoutE(const CardContext& c) {
  // On the lock screen the over block keeps off the card's bottom edge as the
  // status row keeps off its top (the pre-game footer has its own 20); the
  // moment band runs to the edge.
  const bool lifted = !c.isDI() && (c.f.finished || !c.f.preGame);
  const ui::View bottom = wantsMoment(c) ? momentLine(c) : overBlockView(c).padding(ui::Edge::Bottom, lifted ? 12 : 0);
  const ui::View stack = ui::VStack(
      0, ui::HAlign::Leading, {ui::VStack(0, ui::HAlign::Leading, {cardStatusRow(c), cardMatchup(c)}), ui::Spacer(), bottom});
  if (c.isDI()) return stack;
  return stack.frame(std::nullopt, kFixedCardHeight, ui::Center);
}

ui::View content(const CardContext& c, const FenwaExpoLockScreen& card) {
  switch (cxCardLayout(c.p, c.f, c.mode)) {
    case CardLayout::A: return layoutA(c);
    case CardLayout::B: return layoutB(c);
    case CardLayout::C: return layoutC(c);
    case CardLayout::D: return layoutD(c, card);
    case CardLayout::E: return layoutE(c);
  }
  return layoutE(c);
}

}  // namespace

FenwaExpoLockScreen FenwaExpoLockScreen::forNotch(const FenwaPropsBridge& p) {
  FenwaExpoLockScreen card;
  card.p = p;
  return card;
}

ui::View FenwaExpoLockScreen::body() const {
  const FenwaExpoLockScreen card = *this;
  return ui::EnvironmentReader([card](const ui::Environment& env) {
    CardContext c(card.p, modeOf(card), env.colorScheme());
    c.rendering = env.get<WidgetRenderingModeKey>();
    c.remotePlayerAvatars = env.get<FenwaRemotePlayerAvatarsKey>();
    c.diRowSpacing = env.get<FenwaDIRowSpacingKey>();
    c.diLogoSize = env.get<FenwaDILogoSizeKey>();
    c.homeWidgetLocalLogo = card.homeWidgetLocalLogo;
    c.homeWidgetVisitorLogo = card.homeWidgetVisitorLogo;
    // The system clock, zone and locale are looked up only where a time is shown.
    if (c.forHomeWidget()) c.time = env.get<LocalTimeContextKey>();

    // Content with its background, then the lock clip, then the DI frame.
    const bool drawBackground = !c.isDI() && !c.tinted();
    // Behind the content and sized to it: the card's height is its layout's, not the offer's.
    ui::View v = content(c, card).frame({.maxWidth = ui::Infinity, .alignment = ui::TopLeading});
    if (drawBackground) v = v.background(background(c));
    if (!c.isDI()) v = v.clipShape(ui::RoundedRectangle(kCardCornerRadius, ui::CornerStyle::Continuous));
    if (c.isDI() && !env.get<FenwaDIHugContentKey>())
      v = v.frame({.maxHeight = kDIFrameHeight, .alignment = ui::Top}).frame(std::nullopt, kDIFrameHeight);
    return v.id(QStringLiteral("matchCard"));
  });
}

ui::View FenwaExpoLockScreen::sideGlows() const {
  const FenwaCardFacts f(p);
  return ui::EnvironmentReader([f](const ui::Environment& env) {
    const ui::ColorScheme scheme = env.colorScheme();
    return ui::ZStack({glow(f, f.leftCode(), scheme, {0, 0.5}, 130), glow(f, f.rightCode(), scheme, {1, 0.5}, 130)});
  });
}

}  // namespace tovlin
