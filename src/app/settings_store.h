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

#include <functional>
#include <optional>

namespace tovlin {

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

  SettingsStore(SettingsStore&&) = default;
  SettingsStore& operator=(SettingsStore&&) = default;
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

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
