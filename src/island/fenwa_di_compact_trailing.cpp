/*
 * Fills the right wing from FenwaDIParts, with the logo last.
 */
#include "island/fenwa_di_compact_trailing.h"

#include "island/di_compact_pill.h"
#include "island/di_test_state_pill.h"
#include "match/fenwa_di_parts.h"

namespace tovlin {

ui::View FenwaDICompactTrailing::body() const {
  const FenwaDIParts parts(p);
  // testState is optional, so a multi-day match without one falls through to the right team's
  // pill.
  if (parts.useTestCompact && parts.testState) return DITestStatePill{parts.testState->word, parts.testState->number};
  return DICompactPill{parts.rightCode, parts.rightImagePath, parts.rightScore, parts.rightOvers, false};
}

}  // namespace tovlin
