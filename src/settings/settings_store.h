#pragma once
// A typed per-user key-value store holding property-list values: bool, integer
// (qint64), floating point (double), string, raw bytes (QByteArray), and lists
// (QVariantList) and maps (QVariantMap) of them. One human-readable JSON file
// per store; every change is written at once and atomically, merged under a
// lock with what other processes wrote to the same file.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <QByteArray>
#include <QVariantList>

#include <functional>
#include <optional>
#include <type_traits>

namespace tovlin {

// One setting: its name in the store and the value it reads as when absent or
// stored with another type. The settings themselves are in settings/setting_keys.h.
// `T` is bool, qint64, double, QString, QByteArray, QVariantList, QVariantMap,
// QVariant (any stored value), or std::optional of one of them (absent is none).
template <class T>
struct SettingKey {
  const char* name;
  T defaultValue;
};

// A stored value (or one inside a stored list or map) as `T` when it has T's
// property-list type; any number reads as a double.
template <class T>
std::optional<T> storedAs(const QVariant& v);
template <> std::optional<bool> storedAs<bool>(const QVariant& v);
template <> std::optional<qint64> storedAs<qint64>(const QVariant& v);
template <> std::optional<double> storedAs<double>(const QVariant& v);
template <> std::optional<QString> storedAs<QString>(const QVariant& v);
template <> std::optional<QByteArray> storedAs<QByteArray>(const QVariant& v);
template <> std::optional<QVariantList> storedAs<QVariantList>(const QVariant& v);
template <> std::optional<QVariantMap> storedAs<QVariantMap>(const QVariant& v);
template <> std::optional<QVariant> storedAs<QVariant>(const QVariant& v);

namespace detail {
template <class T>
struct OptionalSetting : std::false_type {
  using Inner = T;
};
template <class U>
struct OptionalSetting<std::optional<U>> : std::true_type {
  using Inner = U;
};
}  // namespace detail


class SettingsStore {
 public:
  using Log = std::function<void(const QString& line)>;

  // The store of this program's own settings.
  static constexpr const char* kStandardDomain = "TovlinNotch";

  // `$XDG_CONFIG_HOME/tovlin/<domain>.json` (XDG_CONFIG_HOME defaults to ~/.config).
  // Empty when `domain` is not a plain reverse-DNS style name.
  static QString pathForDomain(const QString& domain);

  // Opens (or creates on first write) the store at `filePath`. A file that
  // cannot be parsed is renamed aside, never deleted, the store starts empty
  // and one line naming the kept copy goes to `log` (standard output by default).
  explicit SettingsStore(QString filePath, Log log = {});

  // Opens an existing store read-only; none when the file is missing,
  // unreadable or unparsable (nothing is moved aside).
  static std::optional<SettingsStore> openExisting(const QString& filePath);
  // The same read from a file's bytes, in memory: read-only, with no file
  // (changes stay in memory and report as not saved).
  static std::optional<SettingsStore> fromFileBytes(const QByteArray& bytes);
  // The file a write of every value this store holds would leave.
  QByteArray fileBytes() const;

  SettingsStore(SettingsStore&&) = default;
  SettingsStore& operator=(SettingsStore&&) = default;
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // The setting's value, or its default when absent or stored with another type.
  template <class T>
  T get(const SettingKey<T>& key) const {
    if (auto v = storedAs<typename detail::OptionalSetting<T>::Inner>(value(QString::fromLatin1(key.name))))
      return T(std::move(*v));
    return key.defaultValue;
  }
  // Stores the setting and writes the file (an optional one that is none is
  // removed); false when the value cannot be stored.
  template <class T>
  bool set(const SettingKey<T>& key, const std::type_identity_t<T>& v) {
    const QString name = QString::fromLatin1(key.name);
    if constexpr (detail::OptionalSetting<T>::value) {
      if (!v) {
        remove(name);
        return true;
      }
      return setValue(name, QVariant(*v));
    } else {
      return setValue(name, QVariant(v));
    }
  }
  template <class T>
  bool has(const SettingKey<T>& key) const {
    return contains(QString::fromLatin1(key.name));
  }
  // Copies the setting as `other` stores it, whatever its type, when this store lacks it.
  template <class T>
  void copyMissing(const SettingKey<T>& key, const SettingsStore& other) {
    const QString name = QString::fromLatin1(key.name);
    if (!contains(name) && other.contains(name)) setValue(name, other.value(name));
  }

  // By name, for the store's own tests; code goes through the keys above.
  // An invalid QVariant when the key is absent.
  QVariant value(const QString& key) const;
  bool contains(const QString& key) const;
  QStringList keys() const;

  // Stores a property-list value and writes the file. Returns false (and
  // changes nothing) for a value of another type; int/uint/float are widened.
  // The write re-reads the file under `<file>.writelock` and changes only `key`,
  // so keys other processes saved meanwhile stay (and show here after it).
  bool setValue(const QString& key, const QVariant& value);
  void remove(const QString& key);

  // Re-reads the file for what other processes wrote. True when a value
  // changed; a file that does not parse right now changes nothing.
  bool reload();

  // Whether `value` is a property-list value (recursively).
  static bool isPropertyListValue(const QVariant& value);

  QString filePath() const { return path_; }
  // False once a write failed (the in-memory value still holds the change; the
  // file keeps its previous content whole).
  bool lastWriteOk() const { return lastWriteOk_; }

 private:
  SettingsStore() = default;
  void write(const QString& key, const std::optional<QVariant>& value);
  static constexpr int kLockWaitMs = 5000;

  QString path_;
  QVariantMap values_;
  Log log_;
  bool readOnly_ = false;
  bool lastWriteOk_ = true;
};

}  // namespace tovlin
