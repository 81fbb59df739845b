#include "backend/live_game.h"

namespace tovlin {

json::Result<LiveGame> LiveGame::fromJson(const QJsonValue& v, const QString& path) {
  return json::readRecord<LiveGame>(v, path, [](json::ObjectReader& r) {
    LiveGame g;
    g.id = r.requiredInt(QStringLiteral("id"));
    g.localCode = r.requiredString(QStringLiteral("localCode"));
    g.visitorCode = r.requiredString(QStringLiteral("visitorCode"));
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

}  // namespace tovlin
