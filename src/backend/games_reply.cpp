/*
 * Reads a reply body into its list of games, each decoded by LiveGame::fromJson().
 */
#include "backend/games_reply.h"

namespace tovlin {

json::Result<QList<LiveGame>> decodeGamesReply(const QByteArray& body) {
  return json::readDocument<QList<LiveGame>>(body, [](json::ObjectReader& r) {
    return r.requiredList<LiveGame>(QStringLiteral("games"), &LiveGame::fromJson);
  });
}

}  // namespace tovlin
