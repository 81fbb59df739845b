/*
 * Wraps the live-activity card for the opened notch, switching it to compact through the
 * environment.
 */
#include "island/fenwa_expanded_island_content.h"

#include "island/fenwa_di_hug_content_key.h"
#include "island/fenwa_live_activity_content.h"
#include "scoreboard/live_activity_compact_key.h"
#include "ui/readers.h"

namespace tovlin {

ui::View FenwaExpandedIslandContent::body() const {
  const FenwaExpandedIslandContent island = *this;
  return ui::EnvironmentReader([island](const ui::Environment& env) {
    const ui::View content =
        FenwaLiveActivityContent{island.attributes, island.state}.body().environment<LiveActivityCompactKey>(true);
    if (env.get<FenwaDIHugContentKey>()) return content;
    // The first frame caps the height and the second fixes it. Both align to the top, so shorter
    // content leaves its gap at the bottom.
    return content.frame({.maxHeight = kExpandedIslandCardHeight, .alignment = ui::Top})
        .frame(std::nullopt, kExpandedIslandCardHeight, ui::Top);
  });
}

}  // namespace tovlin
