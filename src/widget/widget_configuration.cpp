/*
 * Reads and writes two values, a team and a window position, in one settings file, keeping nothing
 * but the file's path between calls. Reads go through openExisting and give nullopt when there is
 * no store or the stored value has the wrong shape. Writes go through change, which builds a
 * SettingsStore for that one set and drops it again.
 */
#include "widget/widget_configuration.h"

#include "settings/setting_keys.h"
#include "widget/shared_container.h"

#include <QVariantMap>

#include <cstdlib>

namespace tovlin {

namespace {

void logSettings(const QString& line) { widgetDebugLog(line); }

// The store merges each key under its own lock, so writers of other keys
// (the CLI choosing a team, the window saving its place) never undo each other.
template <class Change>
void change(const QString& path, Change apply) {
  SettingsStore store(path, logSettings);
  apply(store);
}

}  // namespace

QString WidgetConfiguration::defaultPath() {
  return SettingsStore::pathForDomain(QString::fromLatin1(SettingsStore::kStandardDomain) + QStringLiteral(".widget"));
}

WidgetConfiguration::WidgetConfiguration(QString path) : path_(std::move(path)) {}

std::optional<FenwaTeamEntity> WidgetConfiguration::team() const {
  const auto store = SettingsStore::openExisting(path_);
  if (!store) return std::nullopt;
  const QVariantMap m = store->get(setting::widgetTeam);
  bool ok = false;
  const qint64 id = m.value(QStringLiteral("id")).toLongLong(&ok);
  // toLongLong fails on a missing or non-numeric id, so an absent team and a damaged one both read
  // as no team. A missing name or code only becomes an empty string.
  if (!ok) return std::nullopt;
  FenwaTeamEntity team{id, m.value(QStringLiteral("name")).toString(), m.value(QStringLiteral("code")).toString(),
                       std::nullopt};
  if (m.contains(QStringLiteral("logoURL"))) team.logoURL = m.value(QStringLiteral("logoURL")).toString();
  // A stored team without a gender reads as "men".
  team.gender = m.value(QStringLiteral("gender"), QStringLiteral("men")).toString();
  return team;
}

void WidgetConfiguration::setTeam(const FenwaTeamEntity& team) {
  QVariantMap m{{QStringLiteral("id"), team.id},
                {QStringLiteral("name"), team.name},
                {QStringLiteral("code"), team.code},
                {QStringLiteral("gender"), team.gender}};
  // The key is left out rather than stored empty, because team() takes its mere presence to mean
  // that a logo is set.
  if (team.logoURL) m.insert(QStringLiteral("logoURL"), *team.logoURL);
  change(path_, [&](SettingsStore& s) { s.set(setting::widgetTeam, m); });
}

std::optional<QPoint> WidgetConfiguration::position() const {
  const auto store = SettingsStore::openExisting(path_);
  if (!store) return std::nullopt;
  const QVariantList xy = store->get(setting::widgetPosition);
  if (xy.size() != 2) return std::nullopt;
  bool okX = false, okY = false;
  // The range check runs on the 64-bit values, before the narrowing to int: 100000 passes, 100001
  // gives no position.
  const qint64 x = xy[0].toLongLong(&okX), y = xy[1].toLongLong(&okY);
  // A position far off any screen is a damaged file, not a place to open.
  if (!okX || !okY || std::abs(x) > 100000 || std::abs(y) > 100000) return std::nullopt;
  return QPoint(int(x), int(y));
}

void WidgetConfiguration::setPosition(QPoint topLeft) {
  change(path_, [&](SettingsStore& s) {
    s.set(setting::widgetPosition, QVariantList{qint64(topLeft.x()), qint64(topLeft.y())});
  });
}

}  // namespace tovlin
