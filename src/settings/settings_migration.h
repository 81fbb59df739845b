#pragma once
// One-time copy of the user's settings from the former settings domain.

#include <QString>

namespace tovlin {

class SettingsStore;

// The build-time name of the former settings domain (reverse-DNS).
QString formerSettingsDomain();
// Where the former domain's store lives.
QString formerSettingsPath();

// Copies "picks.v2", "picks.v1" and "pinnedId" from the store at `formerPath`
// into `standard` where `standard` lacks them, then sets the marker
// "migratedFromNotchId". Does nothing when the marker is present (whatever its
// value); when the former store cannot be opened nothing is written, so the
// next start tries again.
void migrateFormerSettings(SettingsStore& standard, const QString& formerPath);
// The same from a former store already open.
void migrateFormerSettings(SettingsStore& standard, const SettingsStore& former);

}  // namespace tovlin
