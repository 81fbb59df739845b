/*
 * Copies a fixed set of keys from a former settings file into the current store, then sets a
 * marker so that later calls return early.
 */
#include "app/settings_migration.h"

#include "app/settings_store.h"

namespace tovlin {

QString formerSettingsDomain() { return QStringLiteral(TOVLIN_FORMER_SETTINGS_DOMAIN_NAME); }

QString formerSettingsPath() { return SettingsStore::pathForDomain(formerSettingsDomain()); }

void migrateFormerSettings(SettingsStore& standard, const QString& formerPath) {
  const QString marker = QStringLiteral("migratedFromNotchId");
  if (standard.contains(marker)) return;
  if (formerPath.isEmpty()) return;
  const std::optional<SettingsStore> former = SettingsStore::openExisting(formerPath);
  // No marker is set on this path, so a former file that appears later can still be copied.
  if (!former) return;
  for (const char* key : {"picks.v2", "picks.v1", "pinnedId"}) {
    const QString k = QString::fromLatin1(key);
    if (!standard.contains(k) && former->contains(k)) standard.setValue(k, former->value(k));
  }
  standard.setValue(marker, true);
}

}  // namespace tovlin
