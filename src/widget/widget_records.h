#pragma once
// The records of the shared files and of the team-picker reply. Decoding is
// strict per record; a list decodes only when every element does.

#include "core/json.h"
#include "widget/ordered_json.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tovlin {

// One entry of "followed-fixtures.json".
struct WidgetFollowedFixture {
  qint64 fixtureId = 0;
  QString kind;  // "scheduled" (written here) or "active" (written by the phone app)

  static json::Result<WidgetFollowedFixture> fromJson(const QJsonValue& v, const QString& path);
  QByteArray toCompactJson() const;  // keys fixtureId, kind
  friend bool operator==(const WidgetFollowedFixture&, const WidgetFollowedFixture&) = default;
};

// One entry of "pending-follow-toggles.json".
struct PendingFollowToggle {
  qint64 fixtureId = 0;
  bool follow = false;
  std::optional<QString> localCode = std::nullopt;
  std::optional<QString> visitorCode = std::nullopt;
  std::optional<QString> startingAtRaw = std::nullopt;
  QString queuedAt;  // ISO 8601 UTC, whole seconds, "Z"

  static json::Result<PendingFollowToggle> fromJson(const QJsonValue& v, const QString& path);
  // Keys in the documented order; absent optional values left out.
  QByteArray toCompactJson() const;
  friend bool operator==(const PendingFollowToggle&, const PendingFollowToggle&) = default;
};

// A team row of "teams-cache.json" and of the team-picker procedure's reply.
struct TeamRowDTO {
  qint64 id = 0;
  QString name;
  std::optional<QString> code;
  std::optional<QString> logoUrl;  // JSON "logo_url"
  std::optional<QString> gender;

  static json::Result<TeamRowDTO> fromJson(const QJsonValue& v, const QString& path);
  QByteArray toCompactJson() const;  // keys id, name, code, logo_url, gender
  friend bool operator==(const TeamRowDTO&, const TeamRowDTO&) = default;
};

// A whole JSON array of records; any bad element fails the list.
template <class T>
json::Result<QList<T>> decodeRecordArray(const QByteArray& text) {
  auto parsed = json::parse(text);
  if (!parsed) return parsed.error();
  if (!parsed->isArray()) return json::Error{QStringLiteral("expected a JSON array")};
  const QJsonArray a = parsed->toArray();
  QList<T> out;
  out.reserve(a.size());
  for (qsizetype i = 0; i < a.size(); ++i) {
    auto r = T::fromJson(a.at(i), QStringLiteral("[%1]").arg(i));
    if (!r) return r.error();
    out.append(std::move(r).value());
  }
  return out;
}

template <class T>
QByteArray encodeRecordArray(const QList<T>& records) {
  QList<QByteArray> elements;
  elements.reserve(records.size());
  for (const T& r : records) elements.append(r.toCompactJson());
  return widget::compactArray(elements);
}

}  // namespace tovlin
