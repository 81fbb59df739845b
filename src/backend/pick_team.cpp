/*
 * Converts a team to and from JSON and hashes it over the same five fields that equality compares.
 * A field added to the struct joins the defaulted equality by itself, but has to be added by hand
 * to the reader, the writer and the hash.
 */
#include "backend/pick_team.h"

#include <QHashFunctions>

namespace tovlin {

json::Result<PickTeam> PickTeam::fromJson(const QJsonValue& v, const QString& path) {
  return json::readRecord<PickTeam>(v, path, [](json::ObjectReader& r) {
    PickTeam t;
    t.id = r.requiredInt(QStringLiteral("id"));
    t.name = r.requiredString(QStringLiteral("name"));
    t.code = r.optionalString(QStringLiteral("code"));
    t.gender = r.optionalString(QStringLiteral("gender"));
    t.imageUrl = r.optionalString(QStringLiteral("imageUrl"));
    return t;
  });
}

QJsonObject PickTeam::toJson() const {
  QJsonObject o{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
  json::put(o, "code", code);
  json::put(o, "gender", gender);
  json::put(o, "imageUrl", imageUrl);
  return o;
}

namespace {
// Absent hashes as a fixed number. The seed carries the earlier fields, so the same text as code
// or as gender gives different input.
size_t hashOptional(const std::optional<QString>& s, size_t seed) {
  return s ? ::qHash(*s, seed) : ::qHash(0x5bd1e995u, seed);
}
}  // namespace

size_t qHash(const PickTeam& t, size_t seed) {
  QtPrivate::QHashCombine combine;
  seed = combine(seed, t.id);
  seed = combine(seed, t.name);
  seed = hashOptional(t.code, seed);
  seed = hashOptional(t.gender, seed);
  return hashOptional(t.imageUrl, seed);
}

}  // namespace tovlin
