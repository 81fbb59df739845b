#include "backend/games_reply.h"

namespace tovlin {

json::Result<QList<LiveGame>> decodeGamesReply(const QByteArray& body) {
  auto top = json::parseObject(body);
  if (!top) return top.error();
  json::ObjectReader r(*top);
  QList<LiveGame> games = r.requiredList<LiveGame>(
      QStringLiteral("games"), [](const QJsonValue& v, const QString& p) { return LiveGame::fromJson(v, p); });
  if (r.failed()) return r.error();
  return games;
}

}  // namespace tovlin
