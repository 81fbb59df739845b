#pragma once
// The opened notch's live-activity card, always in its compact form.

#include "match/fenwa_live_activity_attributes.h"
#include "ui/view.h"

namespace tovlin {

struct FenwaExpandedIslandContent {
  FenwaLiveActivityAttributes attributes;
  FenwaLiveActivityAttributes::ContentState state;

  // Natural height with FenwaDIHugContentKey set, else a 160-point card, top-aligned.
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT: a view value
};

inline constexpr qreal kExpandedIslandCardHeight = 160;

}  // namespace tovlin
