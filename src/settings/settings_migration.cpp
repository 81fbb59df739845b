/*
 * Brings the picks and the pinned game over from a former settings store, with a marker in the new
 * store to make it happen once; the path overload opens the file and leaves the copying to the
 * other.
 */
#include "settings/settings_migration.h"

#include "settings/setting_keys.h"

namespace tovlin {

QString formerSettingsDomain() { return QStringLiteral(TOVLIN_FORMER_SETTINGS_DOMAIN_NAME); }

QString formerSettingsPath() { return SettingsStore::pathForDomain(formerSettingsDomain()); }

void migrateFormerSettings(SettingsStore& standard, const QString& formerPath) {
  // Checked before the file is opened, so later starts do not read the former store at all.
  if (standard.has(setting::migratedFromNotchId)) return;
  if (formerPath.isEmpty()) return;
  const std::optional<SettingsStore> former = SettingsStore::openExisting(formerPath);
  if (!former) return;
  migrateFormerSettings(standard, *former);
}

void migrateFormerSettings(SettingsStore& standard, const SettingsStore& former) {
  if (standard.has(setting::migratedFromNotchId)) return;
  standard.copyMissing(setting::picks, former);
  standard.copyMissing(setting::formerPicks, former);
  standard.copyMissing(setting::pinnedId, former);
  // Set last: if the program stops midway, the next start repeats the copy.
  standard.set(setting::migratedFromNotchId, true);
}

}  // namespace tovlin
