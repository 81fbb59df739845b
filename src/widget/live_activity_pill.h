#pragma once
// The lock-screen updates pill: a full-width capsule in the bottom slot of the
// home-widget card's pre-game layout. Its look tells the fixture's follow
// state; pressing it runs the follow toggle.

#include "card/card_facts.h"
#include "card/card_palette.h"
#include "ui/view.h"
#include "widget/live_activity_pill_rules.h"

#include <functional>

namespace tovlin {

struct LiveActivityPillLook {
  CardMode mode = CardMode::widget;
  ColorScheme scheme = ColorScheme::dark;
  // A home widget in an accented or vibrant rendering drops the capsule.
  bool fullColor = true;
};

using RunFollowToggle = std::function<void(const ToggleWidgetFollowIntent&)>;

// Not finished, pre-game, schedulable, and the record names its fixture.
bool offersLiveActivityPill(const FenwaPropsBridge& p, const FenwaCardFacts& facts, const QDateTime& now);

// `followedKind`: the fixture's entry in the followed-fixtures file, read
// afresh by the caller each time the card is built. `run` performs the toggle
// (the intent's own perform when empty).
ui::View startLiveActivityPill(const FenwaPropsBridge& p, const std::optional<QString>& followedKind,
                               const LiveActivityPillLook& look, RunFollowToggle run = {});

}  // namespace tovlin
