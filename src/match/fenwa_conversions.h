#pragma once
// The live-activity records derived from the match state record.

#include "match/fenwa_live_activity_attributes.h"
#include "match/fenwa_props_bridge.h"
#include "match/local_time_context.h"

namespace tovlin {

// The status wherever one is needed: "NS" when the backend sent none.
QString fenwaStatus(const FenwaPropsBridge& p);

FenwaLiveActivityAttributes fenwaAttributes(const FenwaPropsBridge& p);
// lastUpdated is ctx.now; a missing footer falls back to the local start time.
FenwaLiveActivityAttributes::ContentState fenwaState(const FenwaPropsBridge& p,
                                                     const LocalTimeContext& ctx = LocalTimeContext::current());

}  // namespace tovlin
