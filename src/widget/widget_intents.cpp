/*
 * Carries out the widget's actions. Where an action changes stored data, it does so before asking
 * for the reload, so a watcher woken by the stamp finds the new state in place; the reload's
 * result is ignored.
 */
#include "widget/widget_intents.h"

#include "widget/shared_container.h"
#include "widget/widget_configuration.h"
#include "widget/widget_reload.h"

namespace tovlin {

void SelectTeamIntent::perform(WidgetConfiguration& configuration) const {
  configuration.setTeam(team);
  reloadWidgetTimelines(QLatin1String(kFenwaTeamWidgetKind));
}

void RefreshFavouriteTeamWidgetIntent::perform() const { reloadWidgetTimelines(QLatin1String(kFenwaTeamWidgetKind)); }

void ToggleWidgetFollowIntent::perform() const {
  queuePendingFollowToggle(fixtureId, shouldFollow, localCode, visitorCode, startingAtRaw);
  applyOptimisticFollowedFixture(fixtureId, shouldFollow);
  reloadWidgetTimelines(QLatin1String(kFenwaTeamWidgetKind));
}

}  // namespace tovlin
