/*
 * Three coroutines turn the backend's replies into teams, and the public methods only hand copies
 * of the members to them. The suggestions read the user id from the shared files, fetch the
 * profile's favourites and pass them to the look-up, which answers from the teams cache and asks
 * the picker procedure for the rest. The search goes straight to that same procedure. Rows fetched
 * by the look-up or the search are merged into the cache, so a later look-up of those ids can skip
 * the request.
 */
#include "widget/fenwa_team_entity_query.h"

#include "core/json.h"
#include "widget/shared_container.h"

#include <QJsonArray>
#include <QStringList>
#include <QUrl>

namespace tovlin {

namespace {

// Takes `p_ids` for a look-up and an optional `p_query` for a search; both replies go through
// decodeTeamRows.
const QString kPickerProcedure = QStringLiteral("list_teams_for_widget_picker");

QList<qint64> idsOf(const QList<FenwaTeamEntity>& entities) {
  QList<qint64> ids;
  ids.reserve(entities.size());
  for (const FenwaTeamEntity& e : entities) ids.append(e.id);
  return ids;
}

// Parameters are taken by value so that the coroutine owns its copies across co_await; a reference
// could outlive the caller's list or the query object.
QCoro::Task<QList<FenwaTeamEntity>> lookUp(WidgetBackend backend, QList<qint64> ids) {
  widgetDebugLog(QStringLiteral("entities(for:) CALLED with identifiers=") + idListText(ids));
  if (ids.isEmpty()) co_return QList<FenwaTeamEntity>{};
  const QMap<qint64, FenwaTeamEntity> cache = readTeamsCache();
  QList<FenwaTeamEntity> result;
  QList<qint64> missing;
  for (qint64 id : ids) {
    if (id == FenwaTeamEntity::kPlaceholderId) {
      result.append(FenwaTeamEntity::placeholder());
    } else if (const auto hit = cache.constFind(id); hit != cache.constEnd()) {
      result.append(*hit);
    } else {
      missing.append(id);
    }
  }
  if (!missing.isEmpty()) {
    QJsonArray idArray;
    for (qint64 id : missing) idArray.append(id);
    QJsonObject request;
    request.insert(QStringLiteral("p_ids"), idArray);
    const auto body = co_await backend.widgetSupabaseRPC(kPickerProcedure, request);
    if (body) {
      const QList<FenwaTeamEntity> fetched = decodeTeamRows(*body);
      mergeIntoTeamsCache(fetched);
      result += fetched;
    }
  }
  // cacheHits counts the ids not sent to the backend, the placeholder included: for [10, -1, 7]
  // with only 10 cached it is 3 - 1 = 2.
  widgetDebugLog(QStringLiteral("entities(for:) requested=") + idListText(ids) + QStringLiteral(" cacheHits=") +
                 QString::number(ids.size() - missing.size()) + QStringLiteral(" resolved=") + idListText(idsOf(result)));
  co_return result;
}

// Every id of the profile's favourites, once each, in the order first seen;
// none unless the reply has exactly the documented shape.
std::optional<QList<qint64>> favouriteIds(const QByteArray& body) {
  const auto parsed = json::parse(body);
  if (!parsed || !parsed->isArray()) return std::nullopt;
  const QJsonArray rows = parsed->toArray();
  if (rows.isEmpty() || !rows.first().isObject()) return std::nullopt;
  for (const QJsonValue& row : rows) {
    if (!row.isObject()) return std::nullopt;
  }
  const QJsonValue favourites = rows.first().toObject().value(QStringLiteral("favourite_teams_by_league"));
  if (!favourites.isObject()) return std::nullopt;
  QList<qint64> ids;
  const QJsonObject byLeague = favourites.toObject();
  // QJsonObject iterates by sorted key, so the order of the ids follows the league keys, not the
  // reply's text.
  for (auto it = byLeague.constBegin(); it != byLeague.constEnd(); ++it) {
    if (!it->isArray()) return std::nullopt;
    for (const QJsonValue& v : it->toArray()) {
      const auto id = json::toInt64(v);
      if (!id) return std::nullopt;
      // Ids past the cap are dropped but still checked, so a bad value after the 500th id rejects
      // the whole reply too.
      if (!ids.contains(*id) && ids.size() < FenwaTeamEntityQuery::kMaxFavourites) ids.append(*id);
    }
  }
  return ids;
}

QCoro::Task<QList<FenwaTeamEntity>> suggest(WidgetBackend backend, FenwaTeamEntity india) {
  QList<FenwaTeamEntity> result{india};
  const auto userId = readWidgetUserId();
  if (!userId) co_return result;
  const QString path = QStringLiteral("/rest/v1/user_profiles?select=favourite_teams_by_league&id=eq.") +
                       QString::fromLatin1(QUrl::toPercentEncoding(*userId));
  const auto body = co_await backend.widgetSupabaseGET(path);
  if (!body) co_return result;
  auto ids = favouriteIds(*body);
  if (!ids) co_return result;
  // India already heads the list, so it is taken out here: favourites 10, 7 leave 7, and the
  // result is India, then 7. With nothing left, no look-up runs.
  ids->removeAll(india.id);
  if (!ids->isEmpty()) result += co_await lookUp(backend, *ids);
  co_return result;
}

QCoro::Task<QList<FenwaTeamEntity>> search(WidgetBackend backend, QString text) {
  const QString trimmed = text.trimmed();
  QJsonObject body;
  // Blank text sends an empty object: the key is left out rather than sent as an empty string.
  if (!trimmed.isEmpty()) body.insert(QStringLiteral("p_query"), trimmed);
  const auto reply = co_await backend.widgetSupabaseRPC(kPickerProcedure, body);
  const QString head = QStringLiteral("entities(matching: \"") + trimmed + QStringLiteral("\") -> ");
  if (!reply) {
    widgetDebugLog(head + QStringLiteral("RPC returned nil"));
    co_return QList<FenwaTeamEntity>{};
  }
  const QList<FenwaTeamEntity> found = decodeTeamRows(*reply);
  mergeIntoTeamsCache(found);
  QStringList shown;
  for (const FenwaTeamEntity& e : found) shown.append(QString::number(e.id) + u':' + e.name);
  widgetDebugLog(head + u'[' + shown.join(QStringLiteral(", ")) + u']');
  co_return found;
}

}  // namespace

QString idListText(const QList<qint64>& ids) {
  QStringList parts;
  parts.reserve(ids.size());
  for (qint64 id : ids) parts.append(QString::number(id));
  return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

FenwaTeamEntityQuery::FenwaTeamEntityQuery(WidgetBackend backend, QString teamImageHost)
    : backend_(std::move(backend)), teamImageHost_(std::move(teamImageHost)) {}

QCoro::Task<QList<FenwaTeamEntity>> FenwaTeamEntityQuery::entitiesFor(QList<qint64> ids) const {
  return lookUp(backend_, std::move(ids));
}

QCoro::Task<QList<FenwaTeamEntity>> FenwaTeamEntityQuery::suggestedEntities() const {
  return suggest(backend_, defaultSuggestion());
}

QCoro::Task<QList<FenwaTeamEntity>> FenwaTeamEntityQuery::entitiesMatching(QString text) const {
  return search(backend_, std::move(text));
}

}  // namespace tovlin
