#pragma once
// The bottom of the live-activity card: the pre-game line, the situation
// beside the current over's balls, or the result after the finish.

#include "match/fenwa_live_activity_attributes.h"
#include "ui/view.h"

namespace tovlin {

struct FenwaOverBlock {
  FenwaLiveActivityAttributes::ContentState state;

  // The in-play line beside the balls.
  QString situationText() const;
  // The post-game result line.
  QString resultText() const;
  // Ids inside: "preGame", "situation", "balls", "result", "manOfMatch", "playerMarker".
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT: a view value
};

}  // namespace tovlin
