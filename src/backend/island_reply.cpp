#include "backend/island_reply.h"

#include "core/json.h"

namespace tovlin {

BackendResult<IslandProps> decodeIslandReply(const QByteArray& body) {
  auto parsed = json::parse(body);
  if (!parsed) return BackendError::decoding(parsed.error().message);
  const QJsonValue top = *parsed;
  const QJsonValue state = top.isObject() ? top.toObject().value(QStringLiteral("content_state")) : QJsonValue();
  // The match state is always an object; a scalar cannot be decoded downstream.
  if (!state.isObject() && !state.isArray()) return BackendError::status(200, body);
  IslandProps out;
  out.contentState = state;
  const QJsonValue moment = top.toObject().value(QStringLiteral("moment_at"));
  if (moment.isString()) out.momentAt = moment.toString();
  return out;
}

}  // namespace tovlin
