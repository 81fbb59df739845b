#pragma once
// The live-activity top row: the match label and, on the right, the status.

#include "match/fenwa_live_activity_attributes.h"
#include "ui/view.h"

namespace tovlin {

struct FenwaLockScreenTopRow {
  FenwaLiveActivityAttributes::ContentState state;
  FenwaLiveActivityAttributes attributes;

  // The match label, with " • " and the day/session of a multi-day match.
  QString metaLabel() const;
  // Ids inside: "metaLabel", "status" (and "liveDot" while live).
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT: a view value
};

}  // namespace tovlin
