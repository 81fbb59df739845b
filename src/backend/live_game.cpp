/*
 * Converts one game between its JSON object and the struct. fromJson() and toJson() share the key
 * names and the split into required and optional keys, so a change to one must be matched in the
 * other for a written game to read back.
 */
#include "backend/live_game.h"

namespace tovlin {

json::Result<LiveGame> LiveGame::fromJson(const QJsonValue& v, const QString& path) {
  return json::readRecord<LiveGame>(v, path, [](json::ObjectReader& r) {
    LiveGame g;
    g.id = r.requiredInt(QStringLiteral("id"));
    g.localCode = r.requiredString(QStringLiteral("localCode"));
    g.visitorCode = r.requiredString(QStringLiteral("visitorCode"));
    // A null counts as absent here; a value that is neither null nor a string sets the reader's
    // error.
    g.localImageUrl = r.optionalString(QStringLiteral("localImageUrl"));
    g.visitorImageUrl = r.optionalString(QStringLiteral("visitorImageUrl"));
    g.subtitle = r.requiredString(QStringLiteral("subtitle"));
    g.status = r.requiredString(QStringLiteral("status"));
    g.international = r.requiredBool(QStringLiteral("international"));
    g.teamPickIds = r.requiredIntList(QStringLiteral("teamPickIds"));
    g.leaguePickIds = r.requiredIntList(QStringLiteral("leaguePickIds"));
    return g;
  });
}

QJsonObject LiveGame::toJson() const {
  QJsonObject o{{QStringLiteral("id"), id},
                {QStringLiteral("localCode"), localCode},
                {QStringLiteral("visitorCode"), visitorCode},
                {QStringLiteral("subtitle"), subtitle},
                {QStringLiteral("status"), status},
                {QStringLiteral("international"), international}};
  json::put(o, "localImageUrl", localImageUrl);
  json::put(o, "visitorImageUrl", visitorImageUrl);
  QJsonArray teams, leagues;
  for (qint64 t : teamPickIds) teams.append(t);
  for (qint64 l : leaguePickIds) leagues.append(l);
  // Both lists are written even when empty, as [], because fromJson() requires their keys.
  o.insert(QStringLiteral("teamPickIds"), teams);
  o.insert(QStringLiteral("leaguePickIds"), leagues);
  return o;
}

}  // namespace tovlin
