#pragma once
// A pickable team, in the JSON form shared by the picker reply and stored picks.

#include "core/json.h"

#include <QJsonObject>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace tovlin {

struct PickTeam {
  qint64 id = 0;
  QString name;
  std::optional<QString> code{};
  std::optional<QString> gender{};  // "women" marks a women's team
  std::optional<QString> imageUrl{};

  // Strict: "id" (integer) and "name" (string) required; optionals may be absent or null.
  static json::Result<PickTeam> fromJson(const QJsonValue& v, const QString& path = QStringLiteral("team"));
  // Absent optionals are left out.
  QJsonObject toJson() const;

  friend bool operator==(const PickTeam&, const PickTeam&) = default;
};

size_t qHash(const PickTeam& t, size_t seed = 0);

}  // namespace tovlin
