#pragma once
// The coloured banner of an active moment: a wicket, a milestone, the end of the match.

#include "match/fenwa_live_activity_attributes.h"
#include "ui/paint.h"
#include "ui/view.h"

#include <utility>

namespace tovlin {

struct FenwaMomentView {
  FenwaLiveActivityAttributes::ContentState state;
  FenwaLiveActivityAttributes attributes;
  bool forLockScreen = false;

  // By moment kind; a post-game moment takes the winner's colour.
  ui::Paint background() const;
  // A wicket title's exclamation ("WICKET!") and the dismissal after it; no
  // exclamation: all of it is the dismissal.
  static std::pair<QString, QString> splitWicketTitle(const QString& title);
  // Ids inside: "title", "dismissal", "avatar", "subtitle", "scoreDetail", "banner".
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT: a view value
};

}  // namespace tovlin
