#pragma once
// The coloured banner of an active moment: a wicket, a milestone, the end of the match.

#include "match/fenwa_live_activity_attributes.h"
#include "ui/paint.h"
#include "ui/view.h"

namespace tovlin {

struct FenwaMomentView {
  FenwaLiveActivityAttributes::ContentState state;
  FenwaLiveActivityAttributes attributes;
  bool forLockScreen = false;

  // By moment kind; a post-game moment takes the winner's colour.
  ui::Paint background() const;
  // Ids inside: "title", "avatar", "subtitle", "scoreDetail", "banner".
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT: a view value
};

}  // namespace tovlin
