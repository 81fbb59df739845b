/*
 * Parses JSON text, writes it compactly and reads the members of an object with type checks.
 * parse() and asObject() return their error at once, while an ObjectReader keeps the first error
 * it meets and goes on answering with empty values. A whole record can so be read in a row and the
 * error looked at once at the end. The optional readers sit on the required ones, which fetch
 * their member through present(), and the reader's messages carry the path of the member at fault.
 */
#include "backend/json.h"

#include <QJsonParseError>

#include <cmath>

namespace tovlin::json {

std::optional<qint64> toInt64(const QJsonValue& v) {
  if (!v.isDouble()) return std::nullopt;
  // Qt keeps integers written without fraction or exponent as exact qint64.
  const QVariant var = v.toVariant();
  if (var.typeId() == QMetaType::LongLong) return var.toLongLong();
  // What reaches this point is a number not held as an integer; it passes only when it is whole,
  // so 2.5 is refused.
  const double d = v.toDouble();
  if (!std::isfinite(d) || d != std::floor(d)) return std::nullopt;
  // 2^63 is itself a double but does not fit in a qint64, hence the >= at the top, while -2^63
  // does fit. Casting a double outside the range is undefined behaviour: 1e300 is whole and is
  // stopped only here.
  if (d < -9223372036854775808.0 || d >= 9223372036854775808.0) return std::nullopt;
  return static_cast<qint64>(d);
}

Result<QJsonValue> parse(const QByteArray& text) {
  // Blank text gets a message of its own instead of the parser's.
  if (text.trimmed().isEmpty()) return Error{QStringLiteral("empty body: expected JSON")};
  QJsonParseError pe;
  const QJsonDocument doc = QJsonDocument::fromJson(text, &pe);
  if (pe.error != QJsonParseError::NoError) {
    return Error{QStringLiteral("not valid JSON at offset %1: %2").arg(pe.offset).arg(pe.errorString())};
  }
  if (doc.isObject()) return QJsonValue(doc.object());
  if (doc.isArray()) return QJsonValue(doc.array());
  // A document that is neither container gives null without an error; parseObject() then refuses
  // it through asObject().
  return QJsonValue(QJsonValue::Null);
}

Result<QJsonObject> parseObject(const QByteArray& text) {
  Result<QJsonValue> v = parse(text);
  if (!v.ok()) return v.error();
  return asObject(*v, QStringLiteral("top level"));
}

QByteArray compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }
QByteArray compact(const QJsonArray& a) { return QJsonDocument(a).toJson(QJsonDocument::Compact); }
QByteArray compact(const QJsonValue& v) {
  if (v.isObject()) return compact(v.toObject());
  if (v.isArray()) return compact(v.toArray());
  // Scalars: wrap and strip, since QJsonDocument only holds containers.
  QByteArray a = compact(QJsonArray{v});
  // Drops the two brackets: true is written as [true], six bytes, and mid(1, 4) leaves true.
  return a.mid(1, a.size() - 2);
}

Result<QJsonObject> asObject(const QJsonValue& v, const QString& path) {
  if (!v.isObject()) return Error{QStringLiteral("%1: expected an object").arg(path.isEmpty() ? QStringLiteral("value") : path)};
  return v.toObject();
}

ObjectReader::ObjectReader(QJsonObject object, QString path) : object_(std::move(object)), path_(std::move(path)) {}

// Under the path games[2] the key id gives games[2].id; an empty path leaves the key alone.
QString ObjectReader::pathOf(const QString& key) const { return path_.isEmpty() ? key : path_ + QLatin1Char('.') + key; }
QString ObjectReader::elementPath(const QString& key, qsizetype index) const {
  return pathOf(key) + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

void ObjectReader::fail(const QString& message) {
  // Later errors are dropped, so the message names the member where reading first went wrong.
  if (!error_) error_ = Error{message};
}
void ObjectReader::fail(const Error& e) {
  if (!error_) error_ = e;
}

void ObjectReader::wrongType(const QString& key, const char* typeName) {
  fail(QStringLiteral("%1: expected %2").arg(pathOf(key), QLatin1String(typeName)));
}

QJsonValue ObjectReader::present(const QString& key, const char* typeName) {
  if (failed()) return {};
  const QJsonValue v = object_.value(key);
  // Only a missing key fails here. A null is handed back: the typed readers then refuse it as the
  // wrong type, whereas requiredValue() lets it through.
  if (v.isUndefined()) {
    fail(QStringLiteral("%1: missing required key (%2)").arg(pathOf(key), QLatin1String(typeName)));
    return {};
  }
  return v;
}

// Returns 0 on failure as well as for a real 0, so the value means something only once the reader
// is known to have no error.
qint64 ObjectReader::requiredInt(const QString& key) {
  const QJsonValue v = present(key, "an integer");
  // True after an error in an earlier member as well as when this key is missing.
  if (failed()) return 0;
  auto i = toInt64(v);
  if (!i) {
    wrongType(key, "an integer");
    return 0;
  }
  return *i;
}

double ObjectReader::requiredDouble(const QString& key) {
  const QJsonValue v = present(key, "a number");
  if (failed()) return 0;
  // Qt's JSON counts whole numbers as doubles too, so 3 is accepted as well as 3.5.
  if (!v.isDouble()) {
    wrongType(key, "a number");
    return 0;
  }
  return v.toDouble();
}

bool ObjectReader::requiredBool(const QString& key) {
  const QJsonValue v = present(key, "a boolean");
  if (failed()) return false;
  if (!v.isBool()) {
    wrongType(key, "a boolean");
    return false;
  }
  return v.toBool();
}

QString ObjectReader::requiredString(const QString& key) {
  const QJsonValue v = present(key, "a string");
  if (failed()) return {};
  if (!v.isString()) {
    wrongType(key, "a string");
    return {};
  }
  return v.toString();
}

QJsonArray ObjectReader::requiredArray(const QString& key) {
  const QJsonValue v = present(key, "an array");
  if (failed()) return {};
  if (!v.isArray()) {
    wrongType(key, "an array");
    return {};
  }
  return v.toArray();
}

QJsonObject ObjectReader::requiredObject(const QString& key) {
  const QJsonValue v = present(key, "an object");
  if (failed()) return {};
  if (!v.isObject()) {
    wrongType(key, "an object");
    return {};
  }
  return v.toObject();
}

QJsonValue ObjectReader::requiredValue(const QString& key) { return present(key, "a value"); }

namespace {
// To the optional readers a null means the same as a missing key.
bool absent(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }
}  // namespace

// An absent member is no error, but one of the wrong type fails the reader just as a required one
// does.
std::optional<qint64> ObjectReader::optionalInt(const QString& key) {
  if (failed() || absent(object_.value(key))) return std::nullopt;
  const qint64 i = requiredInt(key);
  // Without this test a wrong type would come back as a real 0.
  return failed() ? std::nullopt : std::optional<qint64>(i);
}

std::optional<double> ObjectReader::optionalDouble(const QString& key) {
  if (failed() || absent(object_.value(key))) return std::nullopt;
  const double d = requiredDouble(key);
  return failed() ? std::nullopt : std::optional<double>(d);
}

std::optional<bool> ObjectReader::optionalBool(const QString& key) {
  if (failed() || absent(object_.value(key))) return std::nullopt;
  const bool b = requiredBool(key);
  return failed() ? std::nullopt : std::optional<bool>(b);
}

std::optional<QString> ObjectReader::optionalString(const QString& key) {
  if (failed() || absent(object_.value(key))) return std::nullopt;
  QString s = requiredString(key);
  return failed() ? std::nullopt : std::optional<QString>(std::move(s));
}

std::optional<QJsonArray> ObjectReader::optionalArray(const QString& key) {
  if (failed() || absent(object_.value(key))) return std::nullopt;
  QJsonArray a = requiredArray(key);
  return failed() ? std::nullopt : std::optional<QJsonArray>(std::move(a));
}

std::optional<QJsonObject> ObjectReader::optionalObject(const QString& key) {
  if (failed() || absent(object_.value(key))) return std::nullopt;
  QJsonObject o = requiredObject(key);
  return failed() ? std::nullopt : std::optional<QJsonObject>(std::move(o));
}

// All or nothing: for [7, "x"] the reader fails with a message naming element [1], and the 7
// already read is dropped.
QList<qint64> ObjectReader::requiredIntList(const QString& key) {
  QList<qint64> out;
  const QJsonArray a = requiredArray(key);
  if (failed()) return out;
  out.reserve(a.size());
  for (qsizetype i = 0; i < a.size(); ++i) {
    auto v = toInt64(a.at(i));
    if (!v) {
      fail(QStringLiteral("%1: expected an integer").arg(elementPath(key, i)));
      return {};
    }
    out.append(*v);
  }
  return out;
}

std::optional<QList<qint64>> ObjectReader::optionalIntList(const QString& key) {
  if (failed() || absent(object_.value(key))) return std::nullopt;
  // An empty array is present, so it gives an empty list and not nullopt.
  QList<qint64> l = requiredIntList(key);
  return failed() ? std::nullopt : std::optional<QList<qint64>>(std::move(l));
}

QList<QString> ObjectReader::requiredStringList(const QString& key) {
  QList<QString> out;
  const QJsonArray a = requiredArray(key);
  if (failed()) return out;
  out.reserve(a.size());
  for (qsizetype i = 0; i < a.size(); ++i) {
    // toString() gives an empty string for any other type, so without this test a number or a null
    // would slip in unnoticed.
    if (!a.at(i).isString()) {
      fail(QStringLiteral("%1: expected a string").arg(elementPath(key, i)));
      return {};
    }
    out.append(a.at(i).toString());
  }
  return out;
}

std::optional<QList<QString>> ObjectReader::optionalStringList(const QString& key) {
  if (failed() || absent(object_.value(key))) return std::nullopt;
  QList<QString> l = requiredStringList(key);
  return failed() ? std::nullopt : std::optional<QList<QString>>(std::move(l));
}

}  // namespace tovlin::json
