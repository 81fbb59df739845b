/*
 * Reads, writes, hashes and compares one league together with the whole tree below it. Each of
 * these calls itself for the children and stops at a league without any, so the depth of the data
 * is the depth of the calls.
 */
#include "backend/pick_league.h"

#include <QHashFunctions>

namespace tovlin {

json::Result<PickLeague> PickLeague::fromJson(const QJsonValue& v, const QString& path) {
  return json::readRecord<PickLeague>(v, path, [](json::ObjectReader& r) {
    PickLeague l;
    l.id = r.requiredInt(QStringLiteral("id"));
    l.label = r.requiredString(QStringLiteral("label"));
    l.logoUrl = r.optionalString(QStringLiteral("logoUrl"));
    l.children = r.optionalList<PickLeague>(QStringLiteral("children"), &PickLeague::fromJson);
    return l;
  });
}

QJsonObject PickLeague::toJson() const {
  QJsonObject o{{QStringLiteral("id"), id}, {QStringLiteral("label"), label}};
  json::put(o, "logoUrl", logoUrl);
  json::put(o, "children", children);
  return o;
}

size_t qHash(const PickLeague& l, size_t seed) {
  QtPrivate::QHashCombine combine;
  seed = combine(seed, l.id);
  seed = combine(seed, l.label);
  seed = combine(seed, l.logoUrl ? ::qHash(*l.logoUrl) : size_t(0x9e3779b9u));
  // No list and an empty list are unequal, so they mix in different values: this constant against
  // a size of 0.
  if (!l.children) return combine(seed, size_t(0x7f4a7c15u));
  seed = combine(seed, l.children->size());
  // Children are mixed in order, as equality also depends on order.
  for (const PickLeague& c : *l.children) seed = combine(seed, qHash(c));
  return seed;
}

bool operator==(const PickLeague& a, const PickLeague& b) {
  return a.id == b.id && a.label == b.label && a.logoUrl == b.logoUrl && a.children == b.children;
}

}  // namespace tovlin
