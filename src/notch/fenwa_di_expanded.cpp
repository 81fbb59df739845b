/*
 * Picks one of two card views from the record. The choice is computed anew on each call to body()
 * and nothing is stored, so a changed record is enough to switch cards.
 */
#include "notch/fenwa_di_expanded.h"

#include "card/fenwa_expo_lock_screen.h"
#include "island/fenwa_expanded_island_content.h"
#include "island/local_time_context_key.h"
#include "match/fenwa_conversions.h"
#include "match/fenwa_di_parts.h"
#include "ui/readers.h"

namespace tovlin {

namespace {

ui::View liveActivity(const FenwaPropsBridge& p) {
  // The state needs the time context, which is known only once an environment is supplied, so
  // building it waits until then. The lambda captures the record by value because it can outlive
  // this call.
  return ui::EnvironmentReader([p](const ui::Environment& env) -> ui::View {
    return FenwaExpandedIslandContent{fenwaAttributes(p), fenwaState(p, env.get<LocalTimeContextKey>())};
  });
}

}  // namespace

ExpandedPresentation FenwaDIExpanded::requestedPresentation() const {
  return FenwaDIParts(p).useDataRich ? ExpandedPresentation::matchCard : ExpandedPresentation::liveActivity;
}

ui::View FenwaDIExpanded::body() const {
  switch (requestedPresentation()) {
    // The card reads the values the notch overlay sets from the environment.
    case ExpandedPresentation::matchCard: return FenwaExpoLockScreen::forNotch(p);
    case ExpandedPresentation::liveActivity: return liveActivity(p);
  }
  return liveActivity(p);
}

}  // namespace tovlin
