#pragma once
// The closed notch's left wing for the pinned game.

#include "match/fenwa_props_bridge.h"
#include "ui/view.h"

namespace tovlin {

struct FenwaDICompactLeading {
  FenwaPropsBridge p;

  // The batting side's current innings in a multi-day match, else the left team.
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT: a view value
};

}  // namespace tovlin
