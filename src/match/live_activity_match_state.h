#pragma once
// Where a match stands, from its status text and winner code.

#include <QString>

#include <optional>

namespace tovlin {

enum class LiveActivityMatchState { preGame, live, inBreak, finished };

// The case name ("preGame", "live", "inBreak", "finished").
QString matchStateName(LiveActivityMatchState s);

LiveActivityMatchState matchStateFor(const QString& status, const std::optional<QString>& winnerTeamCode);
// The short badge text the island shows for a status.
QString statusBadgeTextFor(const QString& status, const std::optional<QString>& winnerTeamCode);

}  // namespace tovlin
