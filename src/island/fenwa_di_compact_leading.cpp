/*
 * Builds FenwaDIParts from the props on each body() call and hands either its batting or its left
 * fields to a pill.
 */
#include "island/fenwa_di_compact_leading.h"

#include "island/di_compact_pill.h"
#include "match/fenwa_di_parts.h"

namespace tovlin {

ui::View FenwaDICompactLeading::body() const {
  const FenwaDIParts parts(p);
  if (parts.useTestCompact)
    return DICompactPill{parts.battingCode, parts.battingImagePath, parts.activeScore, parts.activeOvers, true};
  return DICompactPill{parts.leftCode, parts.leftImagePath, parts.leftScore, parts.leftOvers, true};
}

}  // namespace tovlin
