#pragma once
// One live game of the games list.

#include "core/json.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace tovlin {

struct LiveGame {
  qint64 id = 0;  // fixture id
  QString localCode;
  QString visitorCode;
  std::optional<QString> localImageUrl;
  std::optional<QString> visitorImageUrl;
  QString subtitle;
  QString status;
  bool international = false;
  QList<qint64> teamPickIds;    // id space of PickTeam::id
  QList<qint64> leaguePickIds;  // id space of PickLeague::id

  // Strict: every field but the two image URLs required with its JSON type.
  static json::Result<LiveGame> fromJson(const QJsonValue& v, const QString& path = QStringLiteral("game"));
  // The same keys fromJson reads; absent image URLs are left out.
  QJsonObject toJson() const;

  friend bool operator==(const LiveGame&, const LiveGame&) = default;
};

}  // namespace tovlin
