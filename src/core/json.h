#pragma once
// Strict JSON reading shared by every decoder of received or stored records:
// exact keys, required fields with their JSON types, integral numbers kept as
// exact 64-bit integers, unknown keys ignored, and one failure failing the record.
// Writing leaves absent optional values out.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace tovlin::json {

// A decoding failure, with a message naming the key or element that failed.
struct Error {
  QString message;
};

// A value or the error that prevented it. Other error types may stand in for
// `Error` (the backend client's results carry its own error value).
template <class T, class E = Error>
class Result {
 public:
  // An empty result holds a default error until assigned (QCoro::waitFor needs one).
  Result() : v_(E{}) {}
  Result(T value) : v_(std::move(value)) {}
  Result(E error) : v_(std::move(error)) {}
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  const T* operator->() const { return &std::get<0>(v_); }
  const T& operator*() const { return std::get<0>(v_); }
  const E& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, E> v_;
};

// An integral JSON number that fits 64 bits, exactly; none for anything else
// ("3.0" and "1e2" count when their digits name the integer exactly).
std::optional<qint64> toInt64(const QJsonValue& v);
inline constexpr double kExactDoubleLimit = 9007199254740992.0;  // 2^53

// Parsing refuses raw control characters in strings and numbers that would
// read as an integer other than the one written.

// Parses a whole JSON text; the error says where it stopped.
Result<QJsonValue> parse(const QByteArray& text);
Result<QJsonObject> parseObject(const QByteArray& text);

// Compact serialisation.
QByteArray compact(const QJsonObject& o);
QByteArray compact(const QJsonArray& a);
QByteArray compact(const QJsonValue& v);

// Reads the fields of one object. The first failure sticks: later reads return
// empty values and `failed()` stays true, so a decoder reads every field and
// checks once at the end.
class ObjectReader {
 public:
  explicit ObjectReader(QJsonObject object, QString path = {});

  qint64 requiredInt(const QString& key);
  double requiredDouble(const QString& key);
  bool requiredBool(const QString& key);
  QString requiredString(const QString& key);
  QJsonArray requiredArray(const QString& key);
  QJsonObject requiredObject(const QString& key);
  QJsonValue requiredValue(const QString& key);  // any JSON value but an absent key

  // Absent key or null gives none; a present value of another type fails.
  std::optional<qint64> optionalInt(const QString& key);
  std::optional<double> optionalDouble(const QString& key);
  std::optional<bool> optionalBool(const QString& key);
  std::optional<QString> optionalString(const QString& key);
  std::optional<QJsonArray> optionalArray(const QString& key);
  std::optional<QJsonObject> optionalObject(const QString& key);

  // An array of integers; a wrong element fails.
  QList<qint64> requiredIntList(const QString& key);
  std::optional<QList<qint64>> optionalIntList(const QString& key);
  QList<QString> requiredStringList(const QString& key);
  std::optional<QList<QString>> optionalStringList(const QString& key);

  // An array of records decoded by `decode(const QJsonValue&, const QString& path) -> Result<T>`.
  template <class T, class F>
  QList<T> requiredList(const QString& key, F decode) {
    QList<T> out;
    const QJsonArray a = requiredArray(key);
    if (failed()) return out;
    out.reserve(a.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
      Result<T> r = decode(a.at(i), elementPath(key, i));
      if (!r.ok()) {
        fail(r.error());
        return {};
      }
      out.append(std::move(r).value());
    }
    return out;
  }
  template <class T, class F>
  std::optional<QList<T>> optionalList(const QString& key, F decode) {
    const QJsonValue v = object_.value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    return requiredList<T>(key, decode);
  }

  bool failed() const { return error_.has_value(); }
  const Error& error() const { return *error_; }
  void fail(const QString& message);
  void fail(const Error& e);
  QString pathOf(const QString& key) const;
  QString elementPath(const QString& key, qsizetype index) const;
  const QJsonObject& object() const { return object_; }

 private:
  QJsonValue present(const QString& key, const char* typeName);
  void wrongType(const QString& key, const char* typeName);
  // A present value that `is` accepts, converted by `to`; else the failure and T{}.
  template <class T, class Is, class To>
  T requiredOf(const QString& key, const char* typeName, Is is, To to);
  // None for an absent key or null, else what `required` reads.
  template <class T>
  std::optional<T> optionalOf(const QString& key, T (ObjectReader::*required)(const QString&));

  QJsonObject object_;
  QString path_;
  std::optional<Error> error_;
};

// The JSON object at `v`, or an error naming `path`.
Result<QJsonObject> asObject(const QJsonValue& v, const QString& path);

// `read(ObjectReader&) -> T` reads every field; any failure fails the record.
template <class T, class F>
Result<T> readFields(ObjectReader r, F read) {
  T value = read(r);
  if (r.failed()) return r.error();
  return value;
}

// One record from the object at `v`, read by `readFields`.
template <class T, class F>
Result<T> readRecord(const QJsonValue& v, const QString& path, F read) {
  auto o = asObject(v, path);
  if (!o) return o.error();
  return readFields<T>(ObjectReader(*o, path), read);
}

// One record from a whole JSON text whose top level is an object; paths in
// errors start at its keys.
template <class T, class F>
Result<T> readDocument(const QByteArray& text, F read) {
  auto o = parseObject(text);
  if (!o) return o.error();
  return readFields<T>(ObjectReader(*o), read);
}

// A nested record under `key`, decoded by `T::fromJson`: none when absent or null.
template <class T>
std::optional<T> optionalRecord(ObjectReader& r, const QString& key) {
  const auto value = r.optionalObject(key);
  if (!value) return std::nullopt;
  auto decoded = T::fromJson(*value, r.pathOf(key));
  if (!decoded) {
    r.fail(decoded.error());
    return std::nullopt;
  }
  return std::move(decoded).value();
}

// Writing optional fields: an absent value leaves its key out.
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
QJsonArray recordArray(const QList<T>& records) {
  QJsonArray a;
  for (const T& e : records) a.append(e.toJson());
  return a;
}
template <class T>
void put(QJsonObject& o, const char* key, const std::optional<QList<T>>& v) {
  if (v) o.insert(QLatin1StringView(key), recordArray(*v));
}
template <class T>
void putRecord(QJsonObject& o, const char* key, const std::optional<T>& v) {
  if (v) o.insert(QLatin1StringView(key), v->toJson());
}

}  // namespace tovlin::json
