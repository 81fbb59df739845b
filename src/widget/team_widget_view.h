#pragma once
// The desktop team widget's content: the home-widget match card for the
// team's game, with the refresh button in its status row and the lock-screen
// updates pill in its pre-game bottom slot; or a card of the same size saying
// there is no live match (or that scores are unavailable). Pure.

#include "ui/view.h"
#include "widget/live_activity_pill.h"
#include "widget/team_widget_model.h"

#include <QDateTime>
#include <QMap>

#include <functional>

namespace tovlin {

struct TeamWidgetActions {
  std::function<void()> refresh;
  RunFollowToggle toggle;
};

// "arrow.clockwise" at 11 pt semibold in the secondary text colour, no chrome.
ui::View widgetRefreshButton(std::function<void()> refresh);

// `followed`: the followed-fixtures file as read now.
ui::View teamWidgetView(const TeamWidgetState& state, const QMap<qint64, QString>& followed, const QDateTime& now,
                        const TeamWidgetActions& actions);

// The text the card shows in place of a match, by phase.
QString teamWidgetPlaceholderText(TeamWidgetState::Phase phase);

}  // namespace tovlin
