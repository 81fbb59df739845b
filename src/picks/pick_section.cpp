/*
 * Reads a titled list of leagues from JSON and writes it back, leaving each entry to PickLeague.
 */
#include "picks/pick_section.h"

#include <QJsonArray>

namespace tovlin {

json::Result<PickSection> PickSection::fromJson(const QJsonValue& v, const QString& path) {
  auto o = json::asObject(v, path);
  if (!o) return o.error();
  json::ObjectReader r(*o, path);
  PickSection s;
  s.title = r.requiredString(QStringLiteral("title"));
  s.leagues = r.requiredList<PickLeague>(QStringLiteral("leagues"), [](const QJsonValue& e, const QString& p) {
    return PickLeague::fromJson(e, p);
  });
  // Both fields are required and read before this check, so a section lacking either one ends as
  // an error.
  if (r.failed()) return r.error();
  return s;
}

QJsonObject PickSection::toJson() const {
  QJsonArray a;
  for (const PickLeague& l : leagues) a.append(l.toJson());
  return {{QStringLiteral("title"), title}, {QStringLiteral("leagues"), a}};
}

}  // namespace tovlin
