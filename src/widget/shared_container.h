#pragma once
// The files shared with the phone app and every widget process, in the shared
// directory (the app group "group.mobrel.tovlin"): `TOVLIN_SHARED_DIR` when
// set, else `$XDG_DATA_HOME/tovlin/group.mobrel.tovlin`. All of them live in
// its "widget-identity" folder.
//
// None of these functions reports an error: a missing directory, a missing or
// corrupt file gives none or an empty value, and a write that fails leaves a
// line in the debug log. Every replacement is atomic, and each
// read-modify-write holds the file's lock.

#include "widget/fenwa_team_entity.h"

#include <QMap>
#include <QString>

#include <optional>

namespace tovlin {

inline constexpr char kWidgetAppGroup[] = "group.mobrel.tovlin";
inline constexpr qint64 kWidgetSharedFileMaxBytes = 4 * 1024 * 1024;
// Past this size the debug log moves to "debug-log.txt.1" and a new one starts.
inline constexpr qint64 kWidgetDebugLogMaxBytes = 1024 * 1024;

// The shared directory itself; none when it cannot be located.
std::optional<QString> widgetSharedDir();
// "widget-identity" inside it, created when missing (a creation error is ignored).
std::optional<QString> widgetIdentityDir();

// "user-id.txt" as written, not trimmed.
std::optional<QString> readWidgetUserId();
// Fixture id → kind from "followed-fixtures.json"; a later record wins.
QMap<qint64, QString> readWidgetFollowedFixtureKinds();
// Drops the fixture's records and, when `followed`, appends it as "scheduled".
void applyOptimisticFollowedFixture(qint64 fixtureId, bool followed);
// Replaces any queued toggle of the fixture by a new one at the end.
void queuePendingFollowToggle(qint64 fixtureId, bool follow, const std::optional<QString>& localCode = std::nullopt,
                              const std::optional<QString>& visitorCode = std::nullopt,
                              const std::optional<QString>& startingAtRaw = std::nullopt);

std::optional<QString> teamsCacheURL();
QMap<qint64, FenwaTeamEntity> readTeamsCache();
// New data replaces cached data of the same id.
void mergeIntoTeamsCache(const QList<FenwaTeamEntity>& entities);

// Appends "[<UTC time>] <message>" to "debug-log.txt". Line breaks inside
// the message become spaces, so one call is always one line.
void widgetDebugLog(const QString& message);

// ISO 8601 in UTC with whole seconds and "Z", the form of the files' times.
QString widgetTimestamp(const QDateTime& t);

}  // namespace tovlin
