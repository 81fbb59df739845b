#pragma once
// Compact JSON objects whose keys keep the order they were added in. Qt's own
// writer sorts keys; the shared files are read by programs that may expect
// the documented order.

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace tovlin::widget {

class OrderedObject {
 public:
  OrderedObject& add(const QString& key, const QJsonValue& value);
  // Leaves the key out when `value` is absent.
  OrderedObject& addIfPresent(const QString& key, const std::optional<QString>& value);
  QByteArray compact() const;

 private:
  QList<std::pair<QString, QJsonValue>> members_;
};

// `[a,b,…]` of already serialised elements.
QByteArray compactArray(const QList<QByteArray>& elements);

}  // namespace tovlin::widget
