/*
 * Turns a widget state into a view. teamWidgetView() is the entry: the ready phase fills a match
 * card from the decoded props, and the other phases go to a placeholder with the team's name, a
 * refresh button and one line of text. Colours and rendering mode come from the environment, so
 * the parts that need them are built inside readers. The functions keep nothing between calls:
 * state, followed fixtures, time and callbacks all arrive as arguments.
 */
#include "widget/team_widget_view.h"

#include "card/card_context.h"
#include "card/fenwa_expo_lock_screen.h"
#include "design/typography.h"
#include "ui/readers.h"
#include "ui/shape.h"
#include "ui/stack.h"
#include "ui/symbol.h"
#include "ui/text.h"

namespace tovlin {

namespace {

// Light stays Light and every other value becomes Dark, so the card context gets one of two
// schemes.
ui::ColorScheme designScheme(const ui::Environment& env) {
  return env.colorScheme() == ui::ColorScheme::Light ? ui::ColorScheme::Light : ui::ColorScheme::Dark;
}

// The colour a widget part draws in: its palette colour, or the one tint of
// an accented or vibrant widget inside the accent group.
CardContext widgetContext(const ui::Environment& env, bool accentGroup) {
  // The props are empty because only the palette and tint of this context are used, not match
  // data.
  CardContext c(FenwaPropsBridge{}, CardMode::widget, designScheme(env));
  c.rendering = env.get<WidgetRenderingModeKey>();
  // Either source is enough: a caller can force the accent group, and a part already inside one
  // keeps it when the caller passes false.
  c.inAccentGroup = accentGroup || env.get<WidgetAccentGroupKey>();
  return c;
}

ui::View placeholder(const TeamWidgetState& state, const TeamWidgetActions& actions) {
  // Team, message and callback are copied into the closure, so the reader does not refer to state
  // or actions after this call returns.
  const FenwaTeamEntity team = state.team;
  const QString message = teamWidgetPlaceholderText(state.phase);
  auto refresh = actions.refresh;
  return ui::EnvironmentReader([team, message, refresh](const ui::Environment& env) {
    const CardContext c = widgetContext(env, true);
    const ui::View top = ui::HStack(4, ui::VAlign::Center,
                                    {cardText(team.name.isEmpty() ? QStringLiteral("Team") : team.name,
                                              DesignTypography::caption1Medium, c.label2())
                                         .minimumScaleFactor(0.85)
                                         .id(QStringLiteral("teamName")),
                                     ui::Spacer(), widgetRefreshButton(refresh).id(QStringLiteral("refreshButton"))});
    const ui::View middle = cardText(message, DesignTypography::subheadlineEmphasized, c.primary())
                                .id(QStringLiteral("placeholderText"));
    // Both layers fill the whole card and overlap. The message is thus centred on the full height,
    // not on what the top row leaves, and the row is pinned to the top by its alignment alone.
    const ui::FlexFrame fill{.maxWidth = ui::Infinity, .maxHeight = ui::Infinity};
    ui::FlexFrame atTop = fill;
    atTop.alignment = ui::Top;
    ui::View v = ui::ZStack({c.markAccent(top).frame(atTop), c.markAccent(middle).frame(fill)}).padding(ui::Edges{12, 24, 12, 24});
    v = v.background(ui::Color(ui::Paint(c.tinted() ? kTintedWidgetContainer : c.pal.cardBG)));
    return v.clipShape(ui::RoundedRectangle(kCardCornerRadius, ui::CornerStyle::Continuous)).id(QStringLiteral("widgetPlaceholder"));
  });
}

}  // namespace

QString teamWidgetPlaceholderText(TeamWidgetState::Phase phase) {
  switch (phase) {
    case TeamWidgetState::Phase::loading: return QStringLiteral("Loading…");
    case TeamWidgetState::Phase::unavailable: return QStringLiteral("Scores unavailable");
    // teamWidgetView() does not ask for a placeholder in the ready phase, but a direct caller may;
    // it gets the same text as noMatch.
    case TeamWidgetState::Phase::noMatch:
    case TeamWidgetState::Phase::ready: break;
  }
  return QStringLiteral("No live match");
}

ui::View widgetRefreshButton(std::function<void()> refresh) {
  return ui::EnvironmentReader([refresh](const ui::Environment& env) {
    const CardContext c = widgetContext(env, false);
    return ui::Button(ui::Symbol(QStringLiteral("arrow.clockwise"))
                          .font(WidgetTypography::refreshSymbol)
                          .foregroundColor(c.label2()),
                      refresh);
  });
}

ui::View teamWidgetView(const TeamWidgetState& state, const QMap<qint64, QString>& followed, const QDateTime& now,
                        const TeamWidgetActions& actions) {
  if (state.phase != TeamWidgetState::Phase::ready) return placeholder(state, actions);
  FenwaExpoLockScreen card;
  card.p = state.props;
  card.isDI = false;
  card.forHomeWidget = true;
  card.refreshButton = widgetRefreshButton(actions.refresh);
  if (offersLiveActivityPill(state.props, FenwaCardFacts(state.props), now)) {
    // The dereference relies on offersLiveActivityPill() answering true only with a fixtureId set.
    // contains() is asked first because value() gives an empty string for a missing key, which
    // would look like a followed fixture with an empty kind instead of none.
    const std::optional<QString> kind =
        followed.contains(*state.props.fixtureId) ? std::optional<QString>(followed.value(*state.props.fixtureId)) : std::nullopt;
    card.updatesPill = startLiveActivityPill(state.props, kind, CardMode::widget, actions.toggle);
  }
  // A tinted card draws no background; on the desktop nothing else would, and
  // the tinted texts would stand on the wallpaper.
  return ui::EnvironmentReader([card](const ui::Environment& env) {
    const ui::View body = card.body();
    if (env.get<WidgetRenderingModeKey>() == WidgetRenderingMode::fullColor) return body;
    return body.background(ui::RoundedRectangle(kCardCornerRadius, ui::CornerStyle::Continuous).fill(ui::Paint(kTintedWidgetContainer)));
  });
}

}  // namespace tovlin
