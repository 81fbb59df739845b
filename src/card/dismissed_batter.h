#pragma once
// During a wicket moment the batter just out leaves the players row: the
// moment's subtitle names him, loosely (case, spaces, part of the name).

#include "match/fenwa_props_bridge.h"

#include <QString>

#include <optional>

namespace tovlin {

// The normalised subtitle of a "wicket" moment; none otherwise or when empty.
std::optional<QString> dismissedBatterKey(const FenwaPropsBridge& p);
bool isDismissed(const std::optional<FenwaPropsBridge::ActivePlayerDTO>& player, const std::optional<QString>& key);
// Batters on the left when the batting code is unknown or is the left team's.
bool battingSideOnLeft(const FenwaPropsBridge& p, const QString& leftCode);

}  // namespace tovlin
