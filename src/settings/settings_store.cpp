/*
 * Keeps settings as a map in memory backed by one JSON file. Reading decodes each top-level key by
 * itself; changing a key updates the map, then re-reads the file under a lock, alters that key and
 * replaces the file whole. The raw JSON is carried through a write so undecodable entries survive,
 * and the map is then rebuilt from what was written. Stores opened from an existing file or from
 * bytes are read-only: their values can change in memory but are not saved.
 */
#include "settings/settings_store.h"

#include "core/ascii.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLockFile>
#include <QSaveFile>

#include <cmath>
#include <cstdio>
#include <limits>

namespace tovlin {

namespace {

// Values JSON has no plain form for carry a tag: {"$type": "bytes", "base64": …},
// {"$type": "real", "value": …}, and maps that themselves hold a "$type" key.
const QString kTag = QStringLiteral("$type");

// Flushed line by line, so messages appear at once even when stdout is a pipe.
void logToStdout(const QString& line) {
  std::fputs(line.toUtf8().constData(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Turns a value into the JSON that decode reads back with the same type. A type without a case
// gives nullopt, and one such element fails the whole list or map around it.
std::optional<QJsonValue> encode(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Bool:
      return QJsonValue(v.toBool());
    case QMetaType::LongLong:
      return QJsonValue(v.toLongLong());
    // Tagged so that 2.0 does not come back as the integer 2. NaN and the infinities become
    // strings, as JSON has no numbers for them.
    case QMetaType::Double: {
      const double d = v.toDouble();
      QJsonValue number(d);
      if (std::isnan(d)) number = QStringLiteral("nan");
      else if (std::isinf(d)) number = d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
      return QJsonObject{{kTag, QStringLiteral("real")}, {QStringLiteral("value"), number}};
    }
    case QMetaType::QString:
      return QJsonValue(v.toString());
    case QMetaType::QByteArray:
      return QJsonObject{{kTag, QStringLiteral("bytes")},
                         {QStringLiteral("base64"), QString::fromLatin1(v.toByteArray().toBase64())}};
    case QMetaType::QVariantList: {
      QJsonArray a;
      for (const QVariant& e : v.toList()) {
        auto j = encode(e);
        if (!j) return std::nullopt;
        a.append(*j);
      }
      return a;
    }
    case QMetaType::QVariantMap: {
      const QVariantMap m = v.toMap();
      QJsonObject o;
      for (auto it = m.cbegin(); it != m.cend(); ++it) {
        auto j = encode(it.value());
        if (!j) return std::nullopt;
        o.insert(it.key(), *j);
      }
      // Wrapped so decode does not take the map's own key for a tag: {"$type": "x"} is stored as
      // {"$type": "dict", "value": {"$type": "x"}}.
      if (o.contains(kTag)) return QJsonObject{{kTag, QStringLiteral("dict")}, {QStringLiteral("value"), o}};
      return o;
    }
    default:
      return std::nullopt;
  }
}

// The inverse of encode, and strict: nullopt for null, an unknown tag or a tagged object of the
// wrong shape, at whatever depth it occurs.
std::optional<QVariant> decode(const QJsonValue& j) {
  switch (j.type()) {
    case QJsonValue::Bool:
      return QVariant(j.toBool());
    case QJsonValue::Double: {
      // An untagged number may be either kind: 5 becomes a qint64, while a hand-written 5.5
      // becomes a double.
      const QVariant var = j.toVariant();
      if (var.typeId() == QMetaType::LongLong) return QVariant(var.toLongLong());
      return QVariant(j.toDouble());
    }
    case QJsonValue::String:
      return QVariant(j.toString());
    case QJsonValue::Array: {
      QVariantList l;
      for (const QJsonValue& e : j.toArray()) {
        auto v = decode(e);
        if (!v) return std::nullopt;
        l.append(*v);
      }
      return QVariant(l);
    }
    case QJsonValue::Object: {
      const QJsonObject o = j.toObject();
      const QJsonValue tag = o.value(kTag);
      QJsonObject plain = o;
      if (!tag.isUndefined()) {
        // A tag that is not a string reads as empty here, matches no case and is refused as
        // unknown.
        const QString t = tag.toString();
        if (t == QLatin1String("bytes")) {
          const QJsonValue b = o.value(QStringLiteral("base64"));
          // Exactly the tag and its payload are accepted; with an extra key the object is not
          // something encode wrote.
          if (o.size() != 2 || !b.isString()) return std::nullopt;
          // Without the abort option Qt skips invalid characters and would return altered bytes as
          // if they were the stored ones.
          auto r = QByteArray::fromBase64Encoding(b.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
          if (!r) return std::nullopt;
          return QVariant(*r);
        }
        if (t == QLatin1String("real")) {
          const QJsonValue n = o.value(QStringLiteral("value"));
          if (o.size() != 2) return std::nullopt;
          if (n.isDouble()) return QVariant(n.toDouble());
          const QString s = n.toString();
          if (s == QLatin1String("nan")) return QVariant(std::numeric_limits<double>::quiet_NaN());
          if (s == QLatin1String("inf")) return QVariant(std::numeric_limits<double>::infinity());
          if (s == QLatin1String("-inf")) return QVariant(-std::numeric_limits<double>::infinity());
          return std::nullopt;
        }
        if (t == QLatin1String("dict")) {
          const QJsonValue d = o.value(QStringLiteral("value"));
          if (o.size() != 2 || !d.isObject()) return std::nullopt;
          // The inner map's "$type" is now an ordinary key, because the loop below looks only at
          // the values.
          plain = d.toObject();
        } else {
          return std::nullopt;
        }
      }
      QVariantMap m;
      for (auto it = plain.constBegin(); it != plain.constEnd(); ++it) {
        auto v = decode(it.value());
        if (!v) return std::nullopt;
        m.insert(it.key(), *v);
      }
      return QVariant(m);
    }
    default:  // null has no property-list form
      return std::nullopt;
  }
}

// Missing is the normal first start. The last two mean a file exists but cannot be used, which
// makes a writable store move it aside.
enum class ReadOutcome { Missing, Ok, Unreadable, Unparsable };

// What one read of the file found: the raw object (kept whole, so a write
// never drops a key this program cannot read) and the values that decode.
struct FileContents {
  QJsonObject raw;
  QVariantMap values;
  QStringList unreadableKeys;
};

// Fills `out` only on success; after a failure it is as the caller passed it, which write relies
// on when it rebuilds a damaged file.
bool parseStore(const QByteArray& bytes, FileContents& out) {
  QJsonParseError pe;
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
  if (pe.error != QJsonParseError::NoError || !doc.isObject()) return false;
  FileContents c;
  c.raw = doc.object();
  for (auto it = c.raw.constBegin(); it != c.raw.constEnd(); ++it) {
    // One value without a property-list form (a null, an unknown tag) costs
    // only its own key.
    if (auto v = decode(it.value())) c.values.insert(it.key(), *v);
    else c.unreadableKeys.append(it.key());
  }
  out = std::move(c);
  return true;
}

ReadOutcome readStore(const QString& path, FileContents& out) {
  QFile f(path);
  if (!f.exists()) return ReadOutcome::Missing;
  if (!f.open(QIODevice::ReadOnly)) return ReadOutcome::Unreadable;
  return parseStore(f.readAll(), out) ? ReadOutcome::Ok : ReadOutcome::Unparsable;
}

QByteArray fileBytesOf(const QJsonObject& raw) { return QJsonDocument(raw).toJson(QJsonDocument::Indented); }

// Keeps a file that cannot be read beside the store, never deleting it.
std::optional<QString> moveAside(const QString& path) {
  const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString aside = path + QStringLiteral(".corrupt-") + stamp;
  // The stamp is exact to the second, so a second file set aside within it gets "-2" at the end,
  // the next "-3".
  for (int n = 2; QFileInfo::exists(aside); ++n) aside = path + QStringLiteral(".corrupt-%1-%2").arg(stamp).arg(n);
  if (!QFile::rename(path, aside)) return std::nullopt;
  return aside;
}

// Writes `bytes` to `path` whole or not at all. A short write or a failed flush
// cancels the save, since QSaveFile::commit() would still rename a temporary
// file cut off by a full disk over the good one.
bool writeWhole(const QString& path, const QByteArray& bytes, QString& error) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) {
    error = f.errorString();
    return false;
  }
  // Flushing here brings a full disk to light while the save can still be cancelled.
  if (f.write(bytes) != bytes.size() || !f.flush()) {
    error = f.errorString();
    f.cancelWriting();
    f.commit();  // removes the temporary file; the old one stays
    return false;
  }
  if (!f.commit()) {
    error = f.errorString();
    return false;
  }
  return true;
}

// Widens the integer and float types callers naturally pass.
QVariant normalized(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULong:
      return QVariant(v.toLongLong());
    case QMetaType::ULongLong: {
      const qulonglong u = v.toULongLong();
      // Beyond the signed 64-bit range there is no exact form. The invalid QVariant returned here
      // is refused by encode, so setValue returns false, also when the number sits inside a list
      // or map.
      if (u > qulonglong(std::numeric_limits<qint64>::max())) return {};
      return QVariant(qint64(u));
    }
    case QMetaType::Float:
      return QVariant(v.toDouble());
    // Encode has no case for QStringList, so it becomes a list of QString values.
    case QMetaType::QStringList: {
      QVariantList l;
      for (const QString& s : v.toStringList()) l.append(s);
      return l;
    }
    case QMetaType::QVariantList: {
      QVariantList l;
      for (const QVariant& e : v.toList()) l.append(normalized(e));
      return l;
    }
    case QMetaType::QVariantMap: {
      QVariantMap m = v.toMap();
      for (auto it = m.begin(); it != m.end(); ++it) it.value() = normalized(it.value());
      return m;
    }
    default:
      return v;
  }
}

}  // namespace

QString SettingsStore::pathForDomain(const QString& domain) {
  const auto nameChar = [](QChar c) { return ascii::isLetterOrDigit(c) || c == u'.' || c == u'_' || c == u'-'; };
  // The first character must be a letter or digit, so "../x" is turned away. An empty result means
  // there is no path for that domain.
  if (domain.isEmpty() || !ascii::isLetterOrDigit(domain[0]) || ascii::runEnd(domain, 1, nameChar) != domain.size()) return {};
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  // Relative values are invalid by the base-directory rules and ignored.
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
  return base + QStringLiteral("/tovlin/") + domain + QStringLiteral(".json");
}

// Loads the file, or starts empty when there is none; nothing is created until the first change. A
// damaged file is set aside so that later writes start from a clean place.
SettingsStore::SettingsStore(QString filePath, Log log) : path_(std::move(filePath)), log_(std::move(log)) {
  if (!log_) log_ = logToStdout;
  FileContents c;
  const ReadOutcome r = readStore(path_, c);
  if (r == ReadOutcome::Ok) {
    values_ = std::move(c.values);
    // These keys read as absent here but stay in the file, since write works on the raw object.
    if (!c.unreadableKeys.isEmpty()) {
      log_(QStringLiteral("[tovlin] settings: %1 in %2 has no readable value; left as it is and ignored")
               .arg(c.unreadableKeys.join(QStringLiteral(", ")), path_));
    }
    return;
  }
  if (r == ReadOutcome::Missing) return;

  if (const auto aside = moveAside(path_)) {
    log_(QStringLiteral("[tovlin] settings: could not read %1; kept it as %2 and started empty").arg(path_, *aside));
    return;
  }
  // The bad file must survive: without a copy aside, never write over it.
  readOnly_ = true;
  log_(QStringLiteral("[tovlin] settings: could not read %1 nor move it aside; started empty and will not save").arg(path_));
}

// Unlike the constructor, this leaves an unusable file where it is and returns nullopt. The path
// is kept, so reload still works although saving does not.
std::optional<SettingsStore> SettingsStore::openExisting(const QString& filePath) {
  SettingsStore s;
  FileContents c;
  if (readStore(filePath, c) != ReadOutcome::Ok) return std::nullopt;
  s.values_ = std::move(c.values);
  s.path_ = filePath;
  s.readOnly_ = true;
  s.log_ = logToStdout;
  return s;
}

std::optional<SettingsStore> SettingsStore::fromFileBytes(const QByteArray& bytes) {
  SettingsStore s;
  FileContents c;
  if (!parseStore(bytes, c)) return std::nullopt;
  s.values_ = std::move(c.values);
  s.readOnly_ = true;
  s.log_ = logToStdout;
  return s;
}

QByteArray SettingsStore::fileBytes() const {
  QJsonObject raw;
  // Encode can be dereferenced because each entry in values_ either came from decode or passed the
  // check in setValue.
  for (auto it = values_.cbegin(); it != values_.cend(); ++it) raw.insert(it.key(), *encode(it.value()));
  return fileBytesOf(raw);
}

namespace {

// Asks for the stored type itself and does not let QVariant convert, so an integer 1 is not read
// as the bool true.
template <class T>
std::optional<T> exactly(const QVariant& v, QMetaType::Type type) {
  if (v.typeId() != type) return std::nullopt;
  return v.value<T>();
}

}  // namespace

template <> std::optional<bool> storedAs<bool>(const QVariant& v) { return exactly<bool>(v, QMetaType::Bool); }
template <> std::optional<qint64> storedAs<qint64>(const QVariant& v) { return exactly<qint64>(v, QMetaType::LongLong); }
// Integers count too: a hand-written 12 decodes as a qint64 and has to read as 12.0.
template <> std::optional<double> storedAs<double>(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::Float:
      return v.toDouble();
    default:
      return std::nullopt;
  }
}
template <> std::optional<QString> storedAs<QString>(const QVariant& v) { return exactly<QString>(v, QMetaType::QString); }
template <> std::optional<QByteArray> storedAs<QByteArray>(const QVariant& v) {
  return exactly<QByteArray>(v, QMetaType::QByteArray);
}
template <> std::optional<QVariantList> storedAs<QVariantList>(const QVariant& v) {
  return exactly<QVariantList>(v, QMetaType::QVariantList);
}
template <> std::optional<QVariantMap> storedAs<QVariantMap>(const QVariant& v) {
  return exactly<QVariantMap>(v, QMetaType::QVariantMap);
}
template <> std::optional<QVariant> storedAs<QVariant>(const QVariant& v) {
  if (!v.isValid()) return std::nullopt;
  return v;
}

QVariant SettingsStore::value(const QString& key) const { return values_.value(key); }
bool SettingsStore::contains(const QString& key) const { return values_.contains(key); }
QStringList SettingsStore::keys() const { return values_.keys(); }

bool SettingsStore::isPropertyListValue(const QVariant& value) { return encode(value).has_value(); }

// The result says whether the value can be stored, not whether it reached the disk; lastWriteOk_
// records that.
bool SettingsStore::setValue(const QString& key, const QVariant& value) {
  const QVariant v = normalized(value);
  if (!isPropertyListValue(v)) return false;
  // The map changes before the file, so a value that could not be saved still holds in this store.
  // The rebuild of a damaged file in write also takes its values from here.
  values_.insert(key, v);
  write(key, v);
  return true;
}

void SettingsStore::remove(const QString& key) {
  values_.remove(key);
  write(key, std::nullopt);
}

// Returns true only when the values differ from those held, so a reload after this store's own
// write reports no change. A deleted file counts as empty.
bool SettingsStore::reload() {
  FileContents c;
  const ReadOutcome r = readStore(path_, c);
  if (r == ReadOutcome::Missing) c = {};
  else if (r != ReadOutcome::Ok) return false;  // a half-edited file is read at its next change
  if (c.values == values_) return false;
  values_ = std::move(c.values);
  return true;
}

// Saves one change, where an empty `value` removes the key. On each early return the map keeps the
// caller's change and lastWriteOk_ is false.
void SettingsStore::write(const QString& key, const std::optional<QVariant>& value) {
  if (readOnly_) {
    lastWriteOk_ = false;
    return;
  }
  // The lock file lies beside the store, so the folder must exist before the lock is tried.
  QDir().mkpath(QFileInfo(path_).absolutePath());
  // Another process (the picks command, a second store) may have written since
  // this one read: under the lock, re-read the file and change only `key`.
  QLockFile lock(path_ + QStringLiteral(".writelock"));
  if (!lock.tryLock(kLockWaitMs)) {
    lastWriteOk_ = false;
    log_(QStringLiteral("[tovlin] settings: could not write %1: another process holds %1.writelock").arg(path_));
    return;
  }
  FileContents disk;
  // A missing file leaves disk.raw empty, and the new file then starts with just this change.
  const ReadOutcome r = readStore(path_, disk);
  if (r == ReadOutcome::Unparsable || r == ReadOutcome::Unreadable) {
    // Written over by something else meanwhile: keep that copy, write ours.
    const auto aside = moveAside(path_);
    if (!aside) {
      lastWriteOk_ = false;
      log_(QStringLiteral("[tovlin] settings: could not read %1 nor move it aside; not saved").arg(path_));
      return;
    }
    log_(QStringLiteral("[tovlin] settings: could not read %1; kept it as %2").arg(path_, *aside));
    // Nothing usable came from the disk, so the whole map is written, not just the changed key.
    for (auto it = values_.cbegin(); it != values_.cend(); ++it) disk.raw.insert(it.key(), *encode(it.value()));
  }
  // With {"a": 1, "x": null} on disk, setting b to 2 writes a, b and x; x is kept though it does
  // not decode.
  if (value) disk.raw.insert(key, *encode(*value));
  else disk.raw.remove(key);

  QString error;
  lastWriteOk_ = writeWhole(path_, fileBytesOf(disk.raw), error);
  if (!lastWriteOk_) {
    log_(QStringLiteral("[tovlin] settings: could not write %1: %2").arg(path_, error));
    return;
  }
  // What the file now holds is what this store shows.
  values_.clear();
  // Keys another process wrote show up here without a reload. In the example above the map ends
  // with a and b, and x stays only in the file.
  for (auto it = disk.raw.constBegin(); it != disk.raw.constEnd(); ++it) {
    if (auto v = decode(it.value())) values_.insert(it.key(), *v);
  }
}

}  // namespace tovlin
