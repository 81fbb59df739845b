#pragma once
// What the opened notch shows for the shown game: the data-rich match card or
// the live-activity card, chosen from the record on every redraw.

#include "match/fenwa_props_bridge.h"
#include "ui/view.h"

namespace tovlin {

enum class ExpandedPresentation { matchCard, liveActivity };

struct FenwaDIExpanded {
  FenwaPropsBridge p;

  // What the record asks for; the match card is only asked for while a rich-variant match is live.
  ExpandedPresentation requestedPresentation() const;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT: a view value
};

}  // namespace tovlin
