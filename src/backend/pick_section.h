#pragma once
// A titled group of leagues in the picker reply.

#include "backend/pick_league.h"

namespace tovlin {

struct PickSection {
  QString title;  // identity within one reply
  QList<PickLeague> leagues;

  static json::Result<PickSection> fromJson(const QJsonValue& v, const QString& path = QStringLiteral("section"));
  QJsonObject toJson() const;

  friend bool operator==(const PickSection&, const PickSection&) = default;
};

}  // namespace tovlin
