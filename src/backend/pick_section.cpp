/*
 * Reads and writes a titled group of leagues. Both directions use the same two keys, so a renamed
 * key must change in both; PickLeague handles each league's own fields.
 */
#include "backend/pick_section.h"

namespace tovlin {

json::Result<PickSection> PickSection::fromJson(const QJsonValue& v, const QString& path) {
  return json::readRecord<PickSection>(v, path, [](json::ObjectReader& r) {
    PickSection s;
    s.title = r.requiredString(QStringLiteral("title"));
    s.leagues = r.requiredList<PickLeague>(QStringLiteral("leagues"), &PickLeague::fromJson);
    return s;
  });
}

QJsonObject PickSection::toJson() const {
  return {{QStringLiteral("title"), title}, {QStringLiteral("leagues"), json::recordArray(leagues)}};
}

}  // namespace tovlin
