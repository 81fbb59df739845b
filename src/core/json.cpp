/*
 * Turns JSON text into Qt values and reads typed fields from them, refusing numbers that would
 * change on the way. The text is screened character by character before Qt parses it, because the
 * parsed values no longer show the digits that were written. A reader then takes the fields of one
 * object: required reads share one lookup, type test and conversion, and optional reads test for
 * absence before delegating to the required ones. The first error stays in the reader and turns
 * later reads into empty results, so callers must check for failure before using the values.
 */
#include "core/json.h"

#include <QJsonParseError>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

namespace tovlin::json {

std::optional<qint64> toInt64(const QJsonValue& v) {
  if (!v.isDouble()) return std::nullopt;
  // Qt hands out every integral number within 64 bits as a qint64, whatever its
  // text; parse() refuses the texts that would read as an integer they are not.
  const QVariant var = v.toVariant();
  // Taken before the double path, since an integer such as 9007199254740993 would lose its last
  // digit as a double.
  if (var.typeId() == QMetaType::LongLong) return var.toLongLong();
  // Other numbers are doubles; past 2^53 they no longer name one integer.
  const double d = v.toDouble();
  // Infinity equals its own floor, so it needs the separate finiteness test.
  if (!std::isfinite(d) || d != std::floor(d)) return std::nullopt;
  // 2^53 itself is refused as well, because 2^53 + 1 rounds to the same double.
  if (std::fabs(d) >= kExactDoubleLimit) return std::nullopt;
  return static_cast<qint64>(d);
}

namespace {

// Also accepts malformed runs such as "1-2": it only marks where a token ends, and Qt's parser
// judges the grammar.
bool numberChar(char c) { return std::isdigit(uchar(c)) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'; }

// The integer a JSON number's text names exactly, in canonical decimal ("-15",
// "0"), or none when its digits leave a fraction ("1.5", "1501e-2").
std::optional<QByteArray> namedInteger(QByteArrayView number) {
  // Works on the digits and the position of the point, so nothing is rounded. "1501e-2" gives the
  // digits "1501", point 4 and exponent -2, hence `shifted` 2; the digits from index 2 are "01",
  // and that 1 is a fraction.
  qsizetype i = 0;
  const bool negative = i < number.size() && number[i] == '-';
  if (negative) ++i;
  QByteArray digits;
  qsizetype point = -1;
  for (; i < number.size() && (std::isdigit(uchar(number[i])) || number[i] == '.'); ++i) {
    if (number[i] == '.') point = digits.size();
    else digits.append(number[i]);
  }
  if (point < 0) point = digits.size();
  qint64 exponent = 0;
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    bool down = false;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) down = number[i++] == '-';
    for (; i < number.size() && std::isdigit(uchar(number[i])); ++i) {
      // The cap after each digit keeps a very long exponent from overflowing.
      exponent = std::min<qint64>(exponent * 10 + (number[i] - '0'), 1 << 20);
    }
    if (down) exponent = -exponent;
  }
  const qint64 shifted = qint64(point) + exponent;  // digits left of the point
  // Digits right of the point must all be zero. A negative `shifted` puts the whole run there, so
  // the scan starts at 0.
  for (qint64 k = std::max<qint64>(0, shifted); k < digits.size(); ++k) {
    if (digits[k] != '0') return std::nullopt;
  }
  // Drops the sign too: "-0.0" has to equal the "0" that `QByteArray::number` writes.
  if (shifted <= 0) return QByteArray("0");
  // Only numbers near the 64-bit range reach here, so the padding stays short.
  QByteArray whole = digits.left(shifted);
  // "12e2" has two digits and `shifted` 4, so two zeros make "1200". The limit of 32 matters for a
  // text such as "0e99999", which is zero whatever the padding.
  if (shifted > digits.size()) whole.append(QByteArray(std::min<qint64>(shifted - digits.size(), 32), '0'));
  // Strips leading zeros but leaves one digit: "0.5e1" arrives here as "05" and becomes "5".
  qsizetype lead = 0;
  while (lead + 1 < whole.size() && whole[lead] == '0') ++lead;
  whole = whole.mid(lead);
  if (whole == "0") return whole;
  return negative ? '-' + whole : whole;
}

// A number Qt would hand out as a qint64 must name exactly that integer: a
// fraction rounded away ("4611686018427387904.5") or a literal just past the
// 64-bit range ("-9223372036854775809", read as the minimum) must not pass.
bool readsAsAnotherInteger(QByteArrayView number) {
  bool plainOk = false;
  (void)number.toLongLong(&plainOk);
  if (plainOk) return false;  // an integer literal within 64 bits, kept exactly
  bool ok = false;
  const double d = number.toDouble(&ok);
  // A double with a fraction is left alone, since `toInt64` refuses it later anyway.
  if (!ok || !std::isfinite(d) || d != std::floor(d)) return false;
  // -2^63 is a qint64 and stays in, while 2^63 is one past the largest and is excluded. The cast
  // below relies on both bounds.
  if (d < -9223372036854775808.0 || d >= 9223372036854775808.0) return false;  // stays a double
  // "9007199254740993.0" becomes the double 9007199254740992, so the two texts differ and the
  // number is refused. "1e2" names "100" on both sides and passes.
  const auto named = namedInteger(number);
  return !named || *named != QByteArray::number(static_cast<qint64>(d));
}

// JSON forbids raw control characters inside strings, and Qt lets them through;
// numbers that would read as another integer are refused too. One pass.
std::optional<Error> screen(const QByteArray& text) {
  bool inString = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const uchar c = uchar(text[i]);
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      else if (c < 0x20) return Error{QStringLiteral("not valid JSON at offset %1: raw control character in a string").arg(i)};
      // Digits inside a string are text and must not reach the number check.
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '-' || std::isdigit(c)) {
      qsizetype end = i;
      while (end < text.size() && numberChar(text[end])) ++end;
      const QByteArrayView number(text.constData() + i, end - i);
      if (readsAsAnotherInteger(number)) {
        // At most 40 characters of the number are quoted, which bounds the message for a very long
        // literal.
        return Error{QStringLiteral("not valid JSON at offset %1: the number %2 cannot be read exactly")
                         .arg(i)
                         .arg(QString::fromLatin1(number.first(std::min<qsizetype>(number.size(), 40)).toByteArray()))};
      }
      // The loop's own increment then lands on the first character after the number.
      i = end - 1;
    }
  }
  return std::nullopt;
}

}  // namespace

Result<QJsonValue> parse(const QByteArray& text) {
  if (text.trimmed().isEmpty()) return Error{QStringLiteral("empty body: expected JSON")};
  if (auto bad = screen(text)) return *bad;
  QJsonParseError pe;
  const QJsonDocument doc = QJsonDocument::fromJson(text, &pe);
  if (pe.error != QJsonParseError::NoError) {
    return Error{QStringLiteral("not valid JSON at offset %1: %2").arg(pe.offset).arg(pe.errorString())};
  }
  if (doc.isObject()) return QJsonValue(doc.object());
  if (doc.isArray()) return QJsonValue(doc.array());
  return QJsonValue(QJsonValue::Null);
}

// Errors from `parse` pass through unchanged; a top-level array gives "top level: expected an
// object".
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
  // `[true]` loses its first and last byte and leaves `true`.
  return a.mid(1, a.size() - 2);
}

Result<QJsonObject> asObject(const QJsonValue& v, const QString& path) {
  if (!v.isObject()) return Error{QStringLiteral("%1: expected an object").arg(path.isEmpty() ? QStringLiteral("value") : path)};
  return v.toObject();
}

ObjectReader::ObjectReader(QJsonObject object, QString path) : object_(std::move(object)), path_(std::move(path)) {}

// With the path "match", the key "score" gives "match.score"; an empty path leaves the key alone.
QString ObjectReader::pathOf(const QString& key) const { return path_.isEmpty() ? key : path_ + QLatin1Char('.') + key; }
QString ObjectReader::elementPath(const QString& key, qsizetype index) const {
  return pathOf(key) + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

void ObjectReader::fail(const QString& message) {
  // A later failure must not replace the message that names the first cause.
  if (!error_) error_ = Error{message};
}
void ObjectReader::fail(const Error& e) {
  if (!error_) error_ = e;
}

void ObjectReader::wrongType(const QString& key, const char* typeName) {
  fail(QStringLiteral("%1: expected %2").arg(pathOf(key), QLatin1String(typeName)));
}

// Only an absent key fails here. Null counts as present and is left to the caller's type test.
QJsonValue ObjectReader::present(const QString& key, const char* typeName) {
  if (failed()) return {};
  const QJsonValue v = object_.value(key);
  if (v.isUndefined()) {
    fail(QStringLiteral("%1: missing required key (%2)").arg(pathOf(key), QLatin1String(typeName)));
    return {};
  }
  return v;
}

template <class T, class Is, class To>
T ObjectReader::requiredOf(const QString& key, const char* typeName, Is is, To to) {
  const QJsonValue v = present(key, typeName);
  // Tests the reader's state and not the value, because `present` returns null on failure and null
  // can also be what the key holds.
  if (failed()) return T{};
  if (!is(v)) {
    wrongType(key, typeName);
    return T{};
  }
  return to(v);
}

// `toInt64` doubles as the type test, so 1.5 and 1e300 both fail with "expected an integer".
qint64 ObjectReader::requiredInt(const QString& key) {
  return requiredOf<qint64>(
      key, "an integer", [](const QJsonValue& v) { return toInt64(v).has_value(); },
      [](const QJsonValue& v) { return *toInt64(v); });
}

double ObjectReader::requiredDouble(const QString& key) {
  return requiredOf<double>(key, "a number", std::mem_fn(&QJsonValue::isDouble),
                            [](const QJsonValue& v) { return v.toDouble(); });
}

bool ObjectReader::requiredBool(const QString& key) {
  return requiredOf<bool>(key, "a boolean", std::mem_fn(&QJsonValue::isBool),
                          [](const QJsonValue& v) { return v.toBool(); });
}

QString ObjectReader::requiredString(const QString& key) {
  return requiredOf<QString>(key, "a string", std::mem_fn(&QJsonValue::isString),
                             [](const QJsonValue& v) { return v.toString(); });
}

QJsonArray ObjectReader::requiredArray(const QString& key) {
  return requiredOf<QJsonArray>(key, "an array", std::mem_fn(&QJsonValue::isArray),
                                [](const QJsonValue& v) { return v.toArray(); });
}

QJsonObject ObjectReader::requiredObject(const QString& key) {
  return requiredOf<QJsonObject>(key, "an object", std::mem_fn(&QJsonValue::isObject),
                                 [](const QJsonValue& v) { return v.toObject(); });
}

// Without a type test, an explicit null is accepted and returned.
QJsonValue ObjectReader::requiredValue(const QString& key) { return present(key, "a value"); }

namespace {
bool absent(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }
}  // namespace

template <class T>
std::optional<T> ObjectReader::optionalOf(const QString& key, T (ObjectReader::*required)(const QString&)) {
  // Absence has to be ruled out first, since the required read would record an error for it.
  if (failed() || absent(object_.value(key))) return std::nullopt;
  T value = (this->*required)(key);
  // A wrong type also returns none, so only `failed()` tells it from an absent key.
  return failed() ? std::nullopt : std::optional<T>(std::move(value));
}

std::optional<qint64> ObjectReader::optionalInt(const QString& key) { return optionalOf(key, &ObjectReader::requiredInt); }
std::optional<double> ObjectReader::optionalDouble(const QString& key) {
  return optionalOf(key, &ObjectReader::requiredDouble);
}
std::optional<bool> ObjectReader::optionalBool(const QString& key) { return optionalOf(key, &ObjectReader::requiredBool); }
std::optional<QString> ObjectReader::optionalString(const QString& key) {
  return optionalOf(key, &ObjectReader::requiredString);
}
std::optional<QJsonArray> ObjectReader::optionalArray(const QString& key) {
  return optionalOf(key, &ObjectReader::requiredArray);
}
std::optional<QJsonObject> ObjectReader::optionalObject(const QString& key) {
  return optionalOf(key, &ObjectReader::requiredObject);
}

QList<qint64> ObjectReader::requiredIntList(const QString& key) {
  QList<qint64> out;
  const QJsonArray a = requiredArray(key);
  if (failed()) return out;
  out.reserve(a.size());
  for (qsizetype i = 0; i < a.size(); ++i) {
    auto v = toInt64(a.at(i));
    if (!v) {
      fail(QStringLiteral("%1: expected an integer").arg(elementPath(key, i)));
      // Elements already read are dropped, so no partial list gets out. For `[1, 2.5]` under
      // "balls" at the top level, the error names "balls[1]".
      return {};
    }
    out.append(*v);
  }
  return out;
}

// An absent key or null gives none, while `[]` gives an empty list.
std::optional<QList<qint64>> ObjectReader::optionalIntList(const QString& key) {
  return optionalOf(key, &ObjectReader::requiredIntList);
}

QList<QString> ObjectReader::requiredStringList(const QString& key) {
  QList<QString> out;
  const QJsonArray a = requiredArray(key);
  if (failed()) return out;
  out.reserve(a.size());
  for (qsizetype i = 0; i < a.size(); ++i) {
    // `toString()` would turn a number into an empty string, so the type is tested before
    // converting.
    if (!a.at(i).isString()) {
      fail(QStringLiteral("%1: expected a string").arg(elementPath(key, i)));
      return {};
    }
    out.append(a.at(i).toString());
  }
  return out;
}

// A wrong element fails the whole reader, even though the list itself is optional.
std::optional<QList<QString>> ObjectReader::optionalStringList(const QString& key) {
  return optionalOf(key, &ObjectReader::requiredStringList);
}

}  // namespace tovlin::json
