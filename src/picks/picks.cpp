/*
 * Keeps the picked teams and leagues in memory and writes them to the settings store as compact
 * JSON. Construction takes the current form or, failing that, converts the older one and saves it
 * at once. Edits end in setTeams() or setLeagues(), which announce, replace, save and announce
 * again; toggling builds a new list and hands it to them. Re-reading the store or changing the
 * image origin replaces the lists only if something differs, and saves nothing.
 */
#include "picks/picks.h"

#include "backend/live_game.h"
#include "core/loopback_host.h"
#include "settings/setting_keys.h"

#include <QJsonArray>

namespace tovlin {

namespace {

struct Stored {
  QList<PickTeam> teams;
  QList<PickLeague> leagues;
};

// Both lists are read before the reader's error state is checked, once, so a failure in either
// yields an error and never half of the picks.
json::Result<Stored> decodeStored(const QByteArray& bytes) {
  auto top = json::parseObject(bytes);
  if (!top) return top.error();
  json::ObjectReader r(*top);
  Stored s;
  s.teams = r.requiredList<PickTeam>(QStringLiteral("teams"),
                                     [](const QJsonValue& v, const QString& p) { return PickTeam::fromJson(v, p); });
  s.leagues = r.requiredList<PickLeague>(
      QStringLiteral("leagues"), [](const QJsonValue& v, const QString& p) { return PickLeague::fromJson(v, p); });
  if (r.failed()) return r.error();
  return s;
}

std::optional<QString> stringOrNone(const QJsonObject& o, const QString& key) {
  const QJsonValue v = o.value(key);
  return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

// The older form is read leniently: elements without an integer id are
// dropped and other missing fields fall back to empty values.
std::optional<Stored> decodeFormer(const QVariant& value) {
  QByteArray bytes;
  // The value may be raw bytes or a string; any other type, such as the invalid variant, means
  // there is nothing to convert.
  if (value.typeId() == QMetaType::QByteArray) bytes = value.toByteArray();
  else if (value.typeId() == QMetaType::QString) bytes = value.toString().toUtf8();
  else return std::nullopt;
  auto top = json::parseObject(bytes);
  if (!top) return std::nullopt;
  // Checks every top-level member, not just the two read below: an extra member such as a number
  // rejects the whole value. A missing list passes and reads as empty.
  for (const QJsonValue& v : *top) {
    if (!v.isArray()) return std::nullopt;
    for (const QJsonValue& e : v.toArray()) {
      if (!e.isObject()) return std::nullopt;
    }
  }
  Stored s;
  for (const QJsonValue& e : top->value(QStringLiteral("teams")).toArray()) {
    const QJsonObject o = e.toObject();
    const auto id = json::toInt64(o.value(QStringLiteral("id")));
    if (!id) continue;
    s.teams.append(PickTeam{*id, o.value(QStringLiteral("name")).toString(), stringOrNone(o, QStringLiteral("code")),
                            stringOrNone(o, QStringLiteral("gender")), stringOrNone(o, QStringLiteral("imageUrl"))});
  }
  for (const QJsonValue& e : top->value(QStringLiteral("leagues")).toArray()) {
    const QJsonObject o = e.toObject();
    const auto id = json::toInt64(o.value(QStringLiteral("id")));
    if (!id) continue;
    s.leagues.append(PickLeague{*id, o.value(QStringLiteral("label")).toString(),
                                stringOrNone(o, QStringLiteral("logoUrl")), std::nullopt});
  }
  return s;
}

}  // namespace

Picks::Picks(SettingsStore& store, QObject* parent) : QObject(parent), store_(store) { load(); }

std::optional<std::pair<QList<PickTeam>, QList<PickLeague>>> Picks::stored() const {
  // Only raw bytes count as a stored value.
  const std::optional<QByteArray> stored = store_.get(setting::picks);
  if (!stored) return std::nullopt;
  auto s = decodeStored(*stored);
  if (!s) return std::nullopt;
  return std::pair{s->teams, s->leagues};
}

namespace {

// Swaps scheme, host and port and keeps the rest: with a base on port 5001, a loopback URL saved
// with port 4000 and path /a.png gets port 5001 and the same path. No URL, an empty base, https or
// a foreign host leave the value as it was.
std::optional<QString> rebased(const std::optional<QString>& url, const QUrl& base) {
  if (!url || base.isEmpty()) return url;
  QUrl u(*url);
  if (u.scheme() != QLatin1String("http") || !isLoopbackHost(u.host())) return url;
  u.setScheme(base.scheme());
  u.setHost(base.host());
  // port() is -1 when the base names no port, and setPort(-1) then drops the saved one.
  u.setPort(base.port());
  return u.toString();
}

}  // namespace

void Picks::rebaseImages(QList<PickTeam>& teams, QList<PickLeague>& leagues) const {
  for (PickTeam& t : teams) t.imageUrl = rebased(t.imageUrl, imageOrigin_);
  for (PickLeague& l : leagues) l.logoUrl = rebased(l.logoUrl, imageOrigin_);
}

void Picks::setLocalImageOrigin(const QUrl& base) {
  // Set before rebaseImages(), which reads it, and kept for later calls of reload().
  imageOrigin_ = base;
  QList<PickTeam> teams = teams_;
  QList<PickLeague> leagues = leagues_;
  rebaseImages(teams, leagues);
  if (teams == teams_ && leagues == leagues_) return;
  emit willChange();
  teams_ = std::move(teams);
  leagues_ = std::move(leagues);
  emit changed();
}

void Picks::reload() {
  auto s = stored();
  // Absent or unreadable stored picks leave the current lists standing instead of emptying them.
  if (!s) return;
  // Rebased before the comparison; otherwise URLs saved with an old port would look like a change.
  rebaseImages(s->first, s->second);
  if (s->first == teams_ && s->second == leagues_) return;
  emit willChange();
  teams_ = std::move(s->first);
  leagues_ = std::move(s->second);
  emit changed();
}

// Runs from the constructor, while imageOrigin_ is still empty and nobody can be connected, so it
// neither rebases nor emits.
void Picks::load() {
  if (auto s = stored()) {
    teams_ = std::move(s->first);
    leagues_ = std::move(s->second);
    return;
  }
  if (auto former = decodeFormer(store_.get(setting::formerPicks))) {
    teams_ = former->teams;
    leagues_ = former->leagues;
    // Saved in the current form so that the next start takes the first branch; the older setting
    // is left in place.
    save();
  }
}

void Picks::save() {
  QJsonArray teams, leagues;
  for (const PickTeam& t : teams_) teams.append(t.toJson());
  for (const PickLeague& l : leagues_) leagues.append(l.toJson());
  store_.set(setting::picks, json::compact(QJsonObject{{QStringLiteral("teams"), teams}, {QStringLiteral("leagues"), leagues}}));
}

void Picks::setTeams(QList<PickTeam> teams) {
  // Sent while teams() still returns the old list. Nothing is compared, so even an equal list is
  // saved and announced.
  emit willChange();
  teams_ = std::move(teams);
  save();
  emit changed();
}

void Picks::setLeagues(QList<PickLeague> leagues) {
  emit willChange();
  leagues_ = std::move(leagues);
  save();
  emit changed();
}

void Picks::toggle(const PickTeam& team) {
  QList<PickTeam> next = teams_;
  // Matched by id alone, so a team whose name or image has changed since it was picked is still
  // removed.
  const auto it = std::find_if(next.begin(), next.end(), [&](const PickTeam& t) { return t.id == team.id; });
  if (it != next.end()) next.erase(it);
  else next.append(team);
  setTeams(std::move(next));
}

void Picks::toggle(const PickLeague& league) {
  QList<PickLeague> next = leagues_;
  const auto it = std::find_if(next.begin(), next.end(), [&](const PickLeague& l) { return l.id == league.id; });
  if (it != next.end()) next.erase(it);
  else next.append(PickLeague{league.id, league.label, league.logoUrl, std::nullopt});
  setLeagues(std::move(next));
}

bool Picks::isPicked(const LiveGame& game) const {
  for (const PickTeam& t : teams_) {
    if (game.teamPickIds.contains(t.id)) return true;
  }
  for (const PickLeague& l : leagues_) {
    if (game.leaguePickIds.contains(l.id)) return true;
  }
  return false;
}

}  // namespace tovlin
