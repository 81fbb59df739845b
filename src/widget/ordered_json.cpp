#include "widget/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tovlin::widget {

namespace {

// Qt escapes scalars correctly only inside a document: wrap the value in an
// array and take the brackets off again.
QByteArray compactValue(const QJsonValue& v) {
  const QByteArray wrapped = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
  return wrapped.mid(1, wrapped.size() - 2);
}

}  // namespace

OrderedObject& OrderedObject::add(const QString& key, const QJsonValue& value) {
  members_.append({key, value});
  return *this;
}

OrderedObject& OrderedObject::addIfPresent(const QString& key, const std::optional<QString>& value) {
  if (value) members_.append({key, QJsonValue(*value)});
  return *this;
}

QByteArray OrderedObject::compact() const {
  QByteArray out = "{";
  for (qsizetype i = 0; i < members_.size(); ++i) {
    if (i > 0) out += ',';
    out += compactValue(QJsonValue(members_[i].first));
    out += ':';
    out += compactValue(members_[i].second);
  }
  out += '}';
  return out;
}

QByteArray compactArray(const QList<QByteArray>& elements) {
  QByteArray out = "[";
  for (qsizetype i = 0; i < elements.size(); ++i) {
    if (i > 0) out += ',';
    out += elements[i];
  }
  out += ']';
  return out;
}

}  // namespace tovlin::widget
