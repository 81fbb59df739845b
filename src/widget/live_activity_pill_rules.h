#pragma once
// When the home-widget card offers the lock-screen updates pill, how the pill
// looks for the fixture's followed kind, and what pressing it asks for.

#include "widget/widget_intents.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tovlin {

struct FenwaPropsBridge;

// "Delayed" and "Toss" always may; otherwise the start (ISO 8601, with or
// without fractional seconds) must lie less than 24 h ahead and less than
// 45 min behind `now`. An absent status reads "NS".
bool canScheduleLiveActivity(const std::optional<QString>& status, const std::optional<QString>& startingAtRaw,
                             const QDateTime& now);

enum class LiveActivityPillTone { green, secondary, primary };

struct LiveActivityPillState {
  QString symbol;
  QString title;
  LiveActivityPillTone tone = LiveActivityPillTone::primary;
  friend bool operator==(const LiveActivityPillState&, const LiveActivityPillState&) = default;
};

// "active", "scheduled", or anything else (absent included) as not followed.
LiveActivityPillState liveActivityPillState(const std::optional<QString>& followedKind);

// The toggle a press runs: follow only when no entry exists, so an unknown
// kind still unfollows.
ToggleWidgetFollowIntent liveActivityPillToggle(const FenwaPropsBridge& p, const std::optional<QString>& followedKind);

}  // namespace tovlin
