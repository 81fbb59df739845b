/*
 * Plain rules without any view code: a time window for offering the pill, the look for a followed
 * kind, and the toggle a press carries.
 */
#include "widget/live_activity_pill_rules.h"

#include "match/fenwa_props_bridge.h"
#include "match/start_time.h"

namespace tovlin {

bool canScheduleLiveActivity(const std::optional<QString>& status, const std::optional<QString>& startingAtRaw,
                             const QDateTime& now) {
  const QString s = status.value_or(QStringLiteral("NS"));
  // These two pass before the start time is looked at, so a missing or unreadable time does not
  // matter for them.
  if (s == u"Delayed" || s == u"Toss") return true;
  if (!startingAtRaw) return false;
  const QDateTime start = parseInternetDateTime(*startingAtRaw);
  if (!start.isValid()) return false;
  // Positive while the start lies ahead. A start 30 minutes ago gives -1800 and passes; exactly 45
  // minutes ago gives -2700 and does not.
  const double untilStart = double(now.msecsTo(start)) / 1000.0;
  return untilStart > -2700 && untilStart < 86400;
}

LiveActivityPillState liveActivityPillState(const std::optional<QString>& followedKind) {
  if (followedKind && *followedKind == u"active") {
    return {QStringLiteral("checkmark.circle.fill"), QStringLiteral("Following on Lock Screen"), LiveActivityPillTone::green};
  }
  if (followedKind && *followedKind == u"scheduled") {
    return {QStringLiteral("clock.fill"), QStringLiteral("Scheduled for Lock Screen"), LiveActivityPillTone::secondary};
  }
  return {QStringLiteral("iphone.radiowaves.left.and.right"), QStringLiteral("Lock Screen Updates"),
          LiveActivityPillTone::primary};
}

ToggleWidgetFollowIntent liveActivityPillToggle(const FenwaPropsBridge& p, const std::optional<QString>& followedKind) {
  return ToggleWidgetFollowIntent{p.fixtureId.value_or(0), !followedKind.has_value(), p.localteamCode, p.visitorteamCode,
                                  p.startingAtRaw};
}

}  // namespace tovlin
