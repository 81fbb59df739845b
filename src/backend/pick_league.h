#pragma once
// A pickable league; leagues form a tree through `children`.

#include "core/json.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace tovlin {

struct PickLeague {
  qint64 id = 0;
  QString label;
  std::optional<QString> logoUrl;
  std::optional<QList<PickLeague>> children;  // none: a leaf

  // Strict: "id" (integer) and "label" (string) required; children decoded recursively.
  static json::Result<PickLeague> fromJson(const QJsonValue& v, const QString& path = QStringLiteral("league"));
  // Absent optionals (including children) are left out.
  QJsonObject toJson() const;

  // Written out: a defaulted one is deleted, since QList<PickLeague> cannot
  // see this type's equality while the type is still incomplete.
  friend bool operator==(const PickLeague& a, const PickLeague& b);
  friend bool operator!=(const PickLeague& a, const PickLeague& b) { return !(a == b); }
};

size_t qHash(const PickLeague& l, size_t seed = 0);

}  // namespace tovlin
