/*
 * Matches the batter named by a wicket moment against the active players, and decides which side
 * the batters stand on. Key and name are both trimmed and lowercased, so they compare directly.
 */
#include "card/dismissed_batter.h"

namespace tovlin {

std::optional<QString> dismissedBatterKey(const FenwaPropsBridge& p) {
  if (p.activeMomentKind != QStringLiteral("wicket")) return std::nullopt;
  const QString key = p.activeMomentSubtitle.value_or(QString()).trimmed().toLower();
  return key.isEmpty() ? std::nullopt : std::optional<QString>(key);
}

bool isDismissed(const std::optional<FenwaPropsBridge::ActivePlayerDTO>& player, const std::optional<QString>& key) {
  if (!key || !player) return false;
  const QString name = player->name.value_or(QString()).trimmed().toLower();
  // Every string contains the empty one, so a nameless player would otherwise match any key.
  if (name.isEmpty()) return false;
  // Either text may be the shorter: "smith" matches "a. smith" both ways round.
  return name == *key || key->contains(name) || name.contains(*key);
}

bool battingSideOnLeft(const FenwaPropsBridge& p, const QString& leftCode) {
  return !p.battingTeamCode || p.battingTeamCode->isEmpty() || *p.battingTeamCode == leftCode;
}

}  // namespace tovlin
