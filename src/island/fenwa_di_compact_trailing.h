#pragma once
// The closed notch's right wing for the pinned game.

#include "match/fenwa_props_bridge.h"
#include "ui/view.h"

namespace tovlin {

struct FenwaDICompactTrailing {
  FenwaPropsBridge p;

  // The lead/trail/need pill in a multi-day match, else the right team.
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT: a view value
};

}  // namespace tovlin
