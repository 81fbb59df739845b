/*
 * Translates three record types between JSON and structs. Each fromJson hands readRecord a lambda
 * that pulls the fields through an ObjectReader, and each toCompactJson adds the same keys to an
 * OrderedObject, so a key renamed on one side must be renamed on the other. The list templates in
 * the header call these pairs for whole arrays.
 */
#include "widget/widget_records.h"

namespace tovlin {

json::Result<WidgetFollowedFixture> WidgetFollowedFixture::fromJson(const QJsonValue& v, const QString& path) {
  // The lambda has no error path of its own: a missing or mistyped field can reach the caller only
  // through the Result that readRecord returns.
  return json::readRecord<WidgetFollowedFixture>(v, path, [](json::ObjectReader& r) {
    WidgetFollowedFixture f;
    f.fixtureId = r.requiredInt(QStringLiteral("fixtureId"));
    f.kind = r.requiredString(QStringLiteral("kind"));
    return f;
  });
}

QByteArray WidgetFollowedFixture::toCompactJson() const {
  return widget::OrderedObject().add(QStringLiteral("fixtureId"), fixtureId).add(QStringLiteral("kind"), kind).compact();
}

json::Result<PendingFollowToggle> PendingFollowToggle::fromJson(const QJsonValue& v, const QString& path) {
  return json::readRecord<PendingFollowToggle>(v, path, [](json::ObjectReader& r) {
    PendingFollowToggle t;
    t.fixtureId = r.requiredInt(QStringLiteral("fixtureId"));
    t.follow = r.requiredBool(QStringLiteral("follow"));
    // The two codes and the start time may be absent without failing the record, which matches
    // addIfPresent on the writing side.
    t.localCode = r.optionalString(QStringLiteral("localCode"));
    t.visitorCode = r.optionalString(QStringLiteral("visitorCode"));
    t.startingAtRaw = r.optionalString(QStringLiteral("startingAtRaw"));
    t.queuedAt = r.requiredString(QStringLiteral("queuedAt"));
    return t;
  });
}

QByteArray PendingFollowToggle::toCompactJson() const {
  return widget::OrderedObject()
      .add(QStringLiteral("fixtureId"), fixtureId)
      .add(QStringLiteral("follow"), follow)
      .addIfPresent(QStringLiteral("localCode"), localCode)
      .addIfPresent(QStringLiteral("visitorCode"), visitorCode)
      .addIfPresent(QStringLiteral("startingAtRaw"), startingAtRaw)
      .add(QStringLiteral("queuedAt"), queuedAt)
      .compact();
}

json::Result<TeamRowDTO> TeamRowDTO::fromJson(const QJsonValue& v, const QString& path) {
  return json::readRecord<TeamRowDTO>(v, path, [](json::ObjectReader& r) {
    TeamRowDTO t;
    t.id = r.requiredInt(QStringLiteral("id"));
    t.name = r.requiredString(QStringLiteral("name"));
    t.code = r.optionalString(QStringLiteral("code"));
    t.logoUrl = r.optionalString(QStringLiteral("logo_url"));
    t.gender = r.optionalString(QStringLiteral("gender"));
    return t;
  });
}

QByteArray TeamRowDTO::toCompactJson() const {
  // A row with only an id and a name gives an object of just those two keys, which fromJson reads
  // back to an equal row.
  return widget::OrderedObject()
      .add(QStringLiteral("id"), id)
      .add(QStringLiteral("name"), name)
      .addIfPresent(QStringLiteral("code"), code)
      .addIfPresent(QStringLiteral("logo_url"), logoUrl)
      .addIfPresent(QStringLiteral("gender"), gender)
      .compact();
}

}  // namespace tovlin
