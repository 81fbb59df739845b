#pragma once
// Reading and writing the fields of this subsystem's records: one record per
// object, the first failure failing it; optional values left out when writing.

#include "backend/json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tovlin::json_fields {

// `read(json::ObjectReader&) -> T` reads every field; any failure fails the record.
template <class T, class F>
json::Result<T> readRecord(const QJsonValue& v, const QString& path, F read) {
  auto o = json::asObject(v, path);
  if (!o) return o.error();
  json::ObjectReader r(*o, path);
  T value = read(r);
  if (r.failed()) return r.error();
  return value;
}

// A nested record under `key`: none when absent or null.
template <class T>
std::optional<T> optionalRecord(json::ObjectReader& r, const QString& key) {
  const auto value = r.optionalObject(key);
  if (!value) return std::nullopt;
  auto decoded = T::fromJson(*value, r.pathOf(key));
  if (!decoded) {
    r.fail(decoded.error());
    return std::nullopt;
  }
  return std::move(decoded).value();
}

inline void put(QJsonObject& o, const char* key, const std::optional<QString>& v) {
  if (v) o.insert(QLatin1StringView(key), *v);
}
inline void put(QJsonObject& o, const char* key, const std::optional<qint64>& v) {
  if (v) o.insert(QLatin1StringView(key), *v);
}
inline void put(QJsonObject& o, const char* key, const std::optional<bool>& v) {
  if (v) o.insert(QLatin1StringView(key), *v);
}
inline void put(QJsonObject& o, const char* key, const std::optional<QList<QString>>& v) {
  if (v) o.insert(QLatin1StringView(key), QJsonArray::fromStringList(*v));
}
// A list of records, each written by its toJson().
template <class T>
void put(QJsonObject& o, const char* key, const std::optional<QList<T>>& v) {
  if (!v) return;
  QJsonArray a;
  for (const T& e : *v) a.append(e.toJson());
  o.insert(QLatin1StringView(key), a);
}
template <class T>
void putRecord(QJsonObject& o, const char* key, const std::optional<T>& v) {
  if (v) o.insert(QLatin1StringView(key), v->toJson());
}

}  // namespace tovlin::json_fields
