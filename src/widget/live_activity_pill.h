#pragma once
// The lock-screen updates pill: a full-width capsule in the bottom slot of the
// home-widget card's pre-game layout. Its look tells the fixture's follow
// state; pressing it runs the follow toggle.

#include "card/card_facts.h"
#include "ui/view.h"
#include "widget/live_activity_pill_rules.h"

#include <functional>

namespace tovlin {

using RunFollowToggle = std::function<void(const ToggleWidgetFollowIntent&)>;

// Not finished, pre-game, schedulable, and the record names its fixture.
bool offersLiveActivityPill(const FenwaPropsBridge& p, const FenwaCardFacts& facts, const QDateTime& now);

// `followedKind`: the fixture's entry in the followed-fixtures file, read
// afresh by the caller each time the card is built. `mode`: the card's mode
// (its outer padding); colours follow the environment's scheme and widget
// rendering mode like the card's own, and a tinted home widget drops the
// capsule. `run` performs the toggle (the intent's own perform when empty).
ui::View startLiveActivityPill(const FenwaPropsBridge& p, const std::optional<QString>& followedKind, CardMode mode,
                               RunFollowToggle run = {});

}  // namespace tovlin
