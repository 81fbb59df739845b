/*
 * Turns leagues into JSON and back, and gives them hashing and equality. Parsing, writing, hashing
 * and comparing all recurse through the children, and a missing child list is kept apart from an
 * empty one.
 */
#include "picks/pick_league.h"

#include <QHashFunctions>
#include <QJsonArray>

namespace tovlin {

json::Result<PickLeague> PickLeague::fromJson(const QJsonValue& v, const QString& path) {
  auto o = json::asObject(v, path);
  if (!o) return o.error();
  json::ObjectReader r(*o, path);
  PickLeague l;
  l.id = r.requiredInt(QStringLiteral("id"));
  l.label = r.requiredString(QStringLiteral("label"));
  l.logoUrl = r.optionalString(QStringLiteral("logoUrl"));
  l.children = r.optionalList<PickLeague>(QStringLiteral("children"), [](const QJsonValue& e, const QString& p) {
    return PickLeague::fromJson(e, p);
  });
  // Checked once after the last field, so a league with a failed field or child is not returned
  // half filled.
  if (r.failed()) return r.error();
  return l;
}

QJsonObject PickLeague::toJson() const {
  QJsonObject o{{QStringLiteral("id"), id}, {QStringLiteral("label"), label}};
  if (logoUrl) o.insert(QStringLiteral("logoUrl"), *logoUrl);
  if (children) {
    QJsonArray a;
    for (const PickLeague& c : *children) a.append(c.toJson());
    o.insert(QStringLiteral("children"), a);
  }
  return o;
}

// Equal leagues must hash equally, so whatever is mixed in here has to be compared by operator==
// as well.
size_t qHash(const PickLeague& l, size_t seed) {
  QtPrivate::QHashCombine combine;
  seed = combine(seed, l.id);
  seed = combine(seed, l.label);
  // A missing logo mixes in a fixed number, so the hash still takes a step for it.
  seed = combine(seed, l.logoUrl ? ::qHash(*l.logoUrl) : size_t(0x9e3779b9u));
  if (!l.children) return combine(seed, size_t(0x7f4a7c15u));
  seed = combine(seed, l.children->size());
  for (const PickLeague& c : *l.children) seed = combine(seed, qHash(c));
  return seed;
}

bool operator==(const PickLeague& a, const PickLeague& b) {
  return a.id == b.id && a.label == b.label && a.logoUrl == b.logoUrl && a.children == b.children;
}

}  // namespace tovlin
