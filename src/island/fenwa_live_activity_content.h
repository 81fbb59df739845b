#pragma once
// The live-activity card: top row, score row, and below them the current
// over or, while a moment is active, the moment banner.

#include "match/fenwa_live_activity_attributes.h"
#include "ui/view.h"

namespace tovlin {

struct FenwaLiveActivityContent {
  FenwaLiveActivityAttributes attributes;
  FenwaLiveActivityAttributes::ContentState state;

  bool momentActive() const;
  qreal sectionSpacing(bool compact) const;
  // Ids inside: "topRow", "scoreRow", "moment", "overBlock".
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT: a view value
};

}  // namespace tovlin
