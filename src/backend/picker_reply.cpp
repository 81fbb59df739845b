#include "backend/picker_reply.h"

namespace tovlin {

json::Result<PickerReply> decodePickerReply(const QByteArray& body) {
  auto top = json::parseObject(body);
  if (!top) return top.error();
  json::ObjectReader r(*top);
  PickerReply reply;
  reply.sections = r.requiredList<PickSection>(
      QStringLiteral("sections"), [](const QJsonValue& v, const QString& p) { return PickSection::fromJson(v, p); });
  reply.teams = r.requiredList<PickTeam>(
      QStringLiteral("teams"), [](const QJsonValue& v, const QString& p) { return PickTeam::fromJson(v, p); });
  if (r.failed()) return r.error();
  return reply;
}

}  // namespace tovlin
