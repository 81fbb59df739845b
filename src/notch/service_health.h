#pragma once
// How the scores service has been answering, and what that means for what the
// user sees: the tray's status line, and the stale mark of the shown game.

#include "backend/backend_error.h"
#include "backend/live_game.h"
#include "match/fenwa_props_bridge.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace tovlin {

struct ServiceHealth {
  // The first failure of the current run of failed refreshes; none once a
  // refresh of that kind succeeds again.
  std::optional<QDateTime> listFailingSince;
  std::optional<QDateTime> islandFailingSince;
  // Why the last refresh failed, in the status line's words.
  QString reason;
  // The last good reply for the shown game's match state.
  std::optional<QDateTime> lastGoodIsland;

  std::optional<QDateTime> failingSince() const;
  friend bool operator==(const ServiceHealth&, const ServiceHealth&) = default;
};

inline constexpr std::chrono::seconds kStaleAfter{30};

// "Can't reach the scores service", "The scores service refused the key", …
QString failureReason(const BackendError& error);

// The shown game's data is stale once its refreshes have failed for longer than `after`.
bool isStale(const ServiceHealth& health, const QDateTime& now, std::chrono::milliseconds after = kStaleAfter);

// "Updated 2 min ago" (whole minutes, at least one), "Updated 3 h ago" past an hour.
QString updatedAgoText(const QDateTime& lastGood, const QDateTime& now);

// The tray's one status line: "3 live · IND 187/4 v AUS 142/3", "No live
// games", or the failure with the local time it began ("… (since 10:42)").
QString trayStatusLine(const QList<LiveGame>& games, const std::optional<LiveGame>& shown,
                       const std::optional<FenwaPropsBridge>& shownProps, const ServiceHealth& health);

}  // namespace tovlin
