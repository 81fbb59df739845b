/*
 * Answers the backend's HTTP requests from a fixed table of routes. The caller asks placeOf for a
 * thread and calls handle there; handle runs the shared checks, calls the route's handler and adds
 * the cache header. Live replies go through live_, while the picker, the user rows and the team
 * search read the catalogue store and images come from the painter, both tied to the owner thread.
 * A live request may name a tick its client has already seen, which both the placement and the
 * handler compare with the feed's revision.
 */
#include "server/routes.h"

#include "core/json.h"
#include "backend/live_tick.h"
#include "backend/pick_league.h"
#include "backend/pick_section.h"
#include "backend/pick_team.h"
#include "server/catalogue_seed.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace tovlin::server {

namespace {

Reply unauthorized() {
  return Reply::error(401, QStringLiteral("unauthorized"), QStringLiteral("missing or invalid API key"));
}

Reply methodNotAllowed(const QByteArray& allowed) {
  Reply r = Reply::error(405, QStringLiteral("method_not_allowed"), QStringLiteral("use %1").arg(QString::fromLatin1(allowed)));
  r.headers.append(qMakePair(QByteArray("Allow"), allowed));
  return r;
}

Reply badRequest(const QString& message) { return Reply::error(400, QStringLiteral("bad_request"), message); }

Reply tooLarge() {
  return Reply::error(413, QStringLiteral("payload_too_large"),
                      QStringLiteral("request bodies are limited to %1 bytes").arg(Routes::kMaxBody));
}

// The driver's text stays in the log: it tells a caller about the schema.
Reply storeFailure(const json::Error& e) {
  Reply r = Reply::error(500, QStringLiteral("database_error"), QStringLiteral("the catalogue could not be read"));
  r.note = e.message;
  return r;
}

bool hasHeader(const Reply& r, QByteArrayView name) {
  for (const auto& h : r.headers)
    if (h.first.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// The headers every reply carries. Live data: no cache along the way may keep
// a reply, unless its route says otherwise (a crest never changes under its URL).
Reply finished(Reply r) {
  // Appending without the check would give an image two Cache-Control headers, since its handler
  // has set one.
  if (!hasHeader(r, "Cache-Control")) r.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-store")));
  return r;
}

QJsonObject teamRowJson(const TeamRow& t, const QString& imageBase) {
  QJsonObject o{{QStringLiteral("id"), t.id}, {QStringLiteral("name"), t.name}};
  if (!t.code.isEmpty()) o.insert(QStringLiteral("code"), t.code);
  if (!t.logoPath.isEmpty()) o.insert(QStringLiteral("logo_url"), imageBase + t.logoPath);
  if (!t.gender.isEmpty()) o.insert(QStringLiteral("gender"), t.gender);
  return o;
}

std::optional<QString> present(const QString& s) { return s.isEmpty() ? std::nullopt : std::optional<QString>(s); }

PickTeam pickTeamOf(const TeamRow& t, const QString& imageBase) {
  return PickTeam{t.id, t.name, present(t.code), present(t.gender),
                  t.logoPath.isEmpty() ? std::nullopt : std::optional<QString>(imageBase + t.logoPath)};
}

// Skipping empty parts keeps front() off an empty string when a name has double spaces. The cut
// comes last: "one two three" gives "OT", and a single word gives one letter.
QString initials(const QString& name) {
  QString out;
  for (const QString& part : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) out.append(part.front().toUpper());
  return out.left(2);
}

}  // namespace

// Must run on the thread that the store and the feed belong to: it is recorded here as the owner,
// and reachSeenTick compares against it before it lets the feed read.
Routes::Routes(QByteArray anonKey, CatalogueStore& store, MatchFeed& feed, QString imageBase, UpdateInfo update)
    : access_(std::move(anonKey)), store_(store), imageBase_(std::move(imageBase)), update_(std::move(update)), live_(feed),
      owner_(QThread::currentThread()) {}

namespace {

Routes::Runs anyThread(const Request&) { return Routes::Runs::AnyThread; }
Routes::Runs ownerThread(const Request&) { return Routes::Runs::OwnerThread; }
// The live list comes from the feed; the picker from the catalogue.
Routes::Runs liveOrPicker(const Request& r) {
  return r.query.queryItemValue(QStringLiteral("part")) == QLatin1String("picker") ? Routes::Runs::OwnerThread
                                                                                   : Routes::Runs::AnyThread;
}

}  // namespace

using R = Routes;
// Rows are tried from the top and the first match wins. A row with a single method leaves its
// second slot null, which dispatch skips. A handler that uses the store or the painter needs a
// place function that yields OwnerThread for it; the table does not check this.
const std::array<Routes::Route, 7> Routes::kTable = {{
    {QLatin1StringView("/functions/v1/mac-notch"), false, Access::EdgeFunction, {"GET"}, liveOrPicker, &R::macNotch},
    {QLatin1StringView("/functions/v1/la-island-state"), false, Access::EdgeFunction, {"POST"}, anyThread, &R::islandState},
    {QLatin1StringView("/rest/v1/user_profiles"), false, Access::Rest, {"GET"}, ownerThread, &R::userProfiles},
    {QLatin1StringView("/rest/v1/rpc/list_teams_for_widget_picker"), false, Access::Rest, {"POST"}, ownerThread,
     &R::teamsForPicker},
    {QLatin1StringView("/health"), false, Access::Open, {"GET", "HEAD"}, anyThread, &R::health},
    {QLatin1StringView("/updates/latest.json"), false, Access::Open, {"GET", "HEAD"}, anyThread, &R::updates},
    {QLatin1StringView("/images/cricket/"), true, Access::Open, {"GET", "HEAD"}, ownerThread, &R::image},
}};

const Routes::Route* Routes::find(QStringView path) {
  for (const Route& route : kTable)
    if (route.prefix ? path.startsWith(route.path) : path == route.path) return &route;
  return nullptr;
}

Routes::Runs Routes::runsOf(const Request& r) {
  const Route* route = find(r.path);
  return route ? route->runs(r) : Runs::AnyThread;
}

namespace {

// The routes whose replies belong to a tick.
bool isLive(const Request& r) {
  if (r.path == QLatin1String("/functions/v1/la-island-state")) return true;
  return r.path == QLatin1String("/functions/v1/mac-notch") &&
         r.query.queryItemValue(QStringLiteral("part")) == QLatin1String("live");
}

}  // namespace

// Decides ahead of handling whether the feed may have to read. With the feed at tick 10, a request
// that has seen 12 goes to the owner thread, the one place where reachSeenTick calls reach; one
// that has seen 10, or sends no readable tick, may run anywhere. The feed can move on before
// handle runs, so reachSeenTick compares again.
Routes::Runs Routes::placeOf(const Request& r) {
  const Runs runs = runsOf(r);
  if (runs == Runs::OwnerThread || !live_.fetches() || !isLive(r)) return runs;
  const std::optional<quint64> seen = tovlin::parseTick(r.header(tovlin::kSeenTickHeader));
  return seen && *seen > live_.revision() ? Runs::OwnerThread : Runs::AnyThread;
}

// A client that has seen a later tick (from a sibling replica) must not get
// an older state: the feed reads the store first. Empty to answer; `note`
// says, for the log, why the answer is older than the client's tick anyway.
std::optional<Reply> Routes::reachSeenTick(const Request& r, QString& note) {
  const std::optional<quint64> seen = tovlin::parseTick(r.header(tovlin::kSeenTickHeader));
  if (!seen) return std::nullopt;
  const quint64 held = live_.revision();
  if (*seen <= held) return std::nullopt;
  // Behind is the starting value so that a feed that does not fetch, or a call on another thread,
  // still answers with the state it holds and leaves a note.
  MatchFeed::Reach reach = MatchFeed::Reach::Behind;
  if (live_.fetches() && QThread::currentThread() == owner_) {
    // A default time point marks a request whose receipt time was not set; it counts as received
    // now. Otherwise the feed gets the real receipt time, which may lie well back if the request
    // waited for this thread.
    const auto asked = r.received == std::chrono::steady_clock::time_point{} ? std::chrono::steady_clock::now() : r.received;
    reach = live_.reach(*seen, asked);
  }
  switch (reach) {
    case MatchFeed::Reach::Reached:
      return std::nullopt;
    case MatchFeed::Reach::Behind:
      note = QStringLiteral("client has seen tick %1; the store has only %2").arg(*seen).arg(live_.revision());
      return std::nullopt;
    case MatchFeed::Reach::Unreachable:
      break;
  }
  // Another replica may have it: a balancer tries the next one on a 503.
  Reply busy = Reply::error(503, QStringLiteral("behind"),
                            QStringLiteral("this replica holds tick %1 and cannot read tick %2 now").arg(held).arg(*seen));
  busy.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray("1")));
  busy.note = QStringLiteral("client has seen tick %1; the store could not be read").arg(*seen);
  return busy;
}

Reply Routes::refusal(int status, const QString& code, const QString& message) {
  return finished(Reply::error(status, code, message));
}

Reply Routes::handle(const Request& r) { return finished(dispatch(r)); }

// The order of checks decides which error wins: size, path, key, then method. An unknown path is a
// 404 even without a key, and on a route that needs one, a wrong method is a 401 until the key is
// accepted.
Reply Routes::dispatch(const Request& r) {
  // Before the key: a caller without one must not make the server hold a large body.
  if (r.body.size() > kMaxBody) return tooLarge();
  const Route* route = find(r.path);
  if (!route) return Reply::error(404, QStringLiteral("not_found"), QStringLiteral("no route for this path"));
  const bool allowed = route->access == Access::Open           ? true
                       : route->access == Access::EdgeFunction ? access_.edgeFunction(r)
                                                               : access_.rest(r);
  if (!allowed) return unauthorized();
  QByteArray allow;
  // One pass both looks for the method and collects the Allow text, so the text is complete when
  // nothing matched: a POST to "/health" yields "GET, HEAD".
  for (const char* m : route->methods) {
    if (!m) continue;
    if (r.method == m) return (this->*route->handler)(r);
    if (!allow.isEmpty()) allow += ", ";
    allow += m;
  }
  return methodNotAllowed(allow);
}

Reply Routes::health(const Request&) { return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}}); }

Reply Routes::macNotch(const Request& r) {
  const QString part = r.query.queryItemValue(QStringLiteral("part"));
  if (part == QLatin1String("live")) {
    QString note;
    // The feed has to catch up before games() is read, or the reply would still be the older list.
    if (std::optional<Reply> refused = reachSeenTick(r, note)) return std::move(*refused);
    // The list is polled: a client that has it hears only that it has not changed.
    const LiveReplies::Games games = live_.games();
    // Body, ETag and revision come from one Games value, so they describe the same list even if
    // the feed moves on meanwhile. A 304 has no body or content type, yet still gets the ETag and
    // tick below.
    Reply reply = LiveReplies::matches(r.header("if-none-match"), games.etag) ? Reply{304, {}, {}, {}, {}}
                                                                                : Reply::json(games.body);
    reply.headers.append(qMakePair(QByteArray("ETag"), games.etag));
    reply.headers.append(qMakePair(QByteArray(tovlin::kTickHeader), QByteArray::number(games.revision)));
    reply.note = note;
    return reply;
  }
  if (part == QLatin1String("picker")) return picker();
  return badRequest(QStringLiteral("part must be \"live\" or \"picker\""));
}

// Loads the three lists before building, so a failed read ends in a 500 and not in a partial tree.
Reply Routes::picker() {
  const auto sections = store_.sections();
  if (!sections.ok()) return storeFailure(sections.error());
  const auto leagues = store_.allLeagues();
  if (!leagues.ok()) return storeFailure(leagues.error());
  const auto teams = store_.allTeams();
  if (!teams.ok()) return storeFailure(teams.error());
  // Children by parent, so the tree is built without a query per league.
  QHash<qint64, QList<LeagueRow>> children;
  // Parent 0 marks a top league; it is not entered here and appears where a section lists it.
  for (const LeagueRow& l : *leagues)
    if (l.parentId != 0) children[l.parentId].append(l);
  // Builds a league with its descendants. The depth limit ends the recursion even if the rows'
  // parents form a loop: a section's league is depth 0 and depth 8 gets no children, so there are
  // nine levels at the most. It is a std::function because the lambda has to call itself by name.
  std::function<PickLeague(const LeagueRow&, int)> leagueOf = [&](const LeagueRow& l, int depth) {
    PickLeague p{l.id, l.label, l.logoPath.isEmpty() ? std::nullopt : std::optional<QString>(imageBase_ + l.logoPath), {}};
    const auto kids = children.constFind(l.id);
    if (kids != children.constEnd() && depth < 8) {
      QList<PickLeague> list;
      for (const LeagueRow& c : *kids) list.append(leagueOf(c, depth + 1));
      p.children = list;
    }
    return p;
  };
  QJsonArray sectionArray;
  for (const SectionRow& s : *sections) {
    PickSection section{s.title, {}};
    for (const LeagueRow& l : s.leagues) section.leagues.append(leagueOf(l, 0));
    sectionArray.append(section.toJson());
  }
  QJsonArray teamArray;
  for (const TeamRow& t : *teams) teamArray.append(pickTeamOf(t, imageBase_).toJson());
  return Reply::json(QJsonObject{{QStringLiteral("sections"), sectionArray}, {QStringLiteral("teams"), teamArray}});
}

Reply Routes::islandState(const Request& r) {
  const json::Result<QJsonObject> body = json::parseObject(r.body);
  if (!body.ok()) return badRequest(body.error().message);
  const QJsonValue id = body->value(QStringLiteral("fixture_id"));
  if (id.isUndefined()) return badRequest(QStringLiteral("fixture_id: missing"));
  const std::optional<qint64> fixture = json::toInt64(id);
  if (!fixture) return badRequest(QStringLiteral("fixture_id: expected an integer"));
  QString note;
  if (std::optional<Reply> refused = reachSeenTick(r, note)) return std::move(*refused);
  quint64 tick = 0;
  // The tick is filled in by the same call that makes the reply. Asking live_.revision()
  // afterwards could name a later tick than the one the body shows.
  std::optional<QByteArray> reply = live_.island(*fixture, &tick);
  if (!reply) return Reply::error(404, QStringLiteral("not_found"), QStringLiteral("no fixture %1").arg(*fixture));
  Reply out = Reply::json(std::move(*reply));
  // Replicas serve the same bytes for the same tick; clients can tell which they saw.
  out.headers.append(qMakePair(QByteArray(tovlin::kTickHeader), QByteArray::number(tick)));
  out.note = note;
  return out;
}

Reply Routes::userProfiles(const Request& r) {
  const QString select = r.query.queryItemValue(QStringLiteral("select"), QUrl::FullyDecoded);
  if (select != QLatin1String("favourite_teams_by_league"))
    return badRequest(QStringLiteral("select must be favourite_teams_by_league"));
  const QString id = r.query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);
  if (!id.startsWith(QLatin1String("eq."))) return badRequest(QStringLiteral("id must be given as eq.<user id>"));
  const auto favourites = store_.favouritesOf(id.mid(3));
  if (!favourites.ok()) return storeFailure(favourites.error());
  QJsonArray rows;
  // The outer value is the read's result, the inner one the row that may be absent. A user without
  // a row gets an empty array with status 200, not a 404.
  if (*favourites) rows.append(QJsonObject{{QStringLiteral("favourite_teams_by_league"), **favourites}});
  return Reply::json(json::compact(rows));
}

// Picks one of three lookups. A given p_ids wins over p_query, even when its list is empty; a
// blank p_query counts as absent; with neither, the store's first teams are returned. An empty
// body means the same as an empty object.
Reply Routes::teamsForPicker(const Request& r) {
  QJsonObject body;
  if (!r.body.trimmed().isEmpty()) {
    const json::Result<QJsonObject> parsed = json::parseObject(r.body);
    if (!parsed.ok()) return badRequest(parsed.error().message);
    body = *parsed;
  }
  json::ObjectReader reader(body);
  const std::optional<QList<qint64>> ids = reader.optionalIntList(QStringLiteral("p_ids"));
  const std::optional<QString> query = reader.optionalString(QStringLiteral("p_query"));
  // One test after both reads covers both fields, and it has to come before either value is used
  // to choose a lookup.
  if (reader.failed()) return badRequest(reader.error().message);
  json::Result<QList<TeamRow>> rows = QList<TeamRow>{};
  if (ids) {
    if (ids->size() > CatalogueStore::kMaxIds) return badRequest(QStringLiteral("p_ids: at most %1 ids").arg(CatalogueStore::kMaxIds));
    rows = store_.teamsWithIds(*ids);
  } else if (query && !query->trimmed().isEmpty()) {
    const QString text = query->trimmed();
    if (text.size() > kMaxSearchChars) return badRequest(QStringLiteral("p_query: at most %1 characters").arg(kMaxSearchChars));
    rows = store_.teamsMatching(text);
  } else {
    rows = store_.firstTeams();
  }
  if (!rows.ok()) return storeFailure(rows.error());
  QJsonArray out;
  for (const TeamRow& t : *rows) out.append(teamRowJson(t, imageBase_));
  return Reply::json(json::compact(out));
}

// The id stands twice in the path and both texts must agree, so "teams/7/7.png" can be served and
// "teams/7/07.png" is a 404. At most nine digits keep the number well within qint64.
Reply Routes::image(const Request& r) {
  static const QRegularExpression pattern(QStringLiteral("^/images/cricket/(teams|players)/(\\d{1,9})/(\\d{1,9})\\.png$"));
  const QRegularExpressionMatch m = pattern.match(r.path);
  const Reply missing = Reply::error(404, QStringLiteral("not_found"), QStringLiteral("no such image"));
  if (!m.hasMatch() || m.captured(2) != m.captured(3)) return missing;
  const qint64 id = m.captured(2).toLongLong();
  const CatalogueSeed& seed = CatalogueSeed::builtIn();
  QByteArray png;
  if (m.captured(1) == QLatin1String("teams")) {
    const SeedTeam* team = seed.team(id);
    if (!team) return missing;
    png = painter_.crest(id, CrestPainter::monogram(team->code), team->colourHex);
  } else {
    // A player id is the team id times 100 plus a position from 1 to 11: 1203 gives team 12 and
    // index 2. Endings 00 and 12 to 99 fall outside index 0 to 10 and get a 404.
    const SeedTeam* team = seed.team(id / 100);
    const int index = int(id % 100) - 1;
    if (!team || index < 0 || index > 10) return missing;
    // Avatars share the painter's cache; their ids never meet a team id's.
    png = painter_.crest(-id, initials(playerName(*team, index)), team->colourHex);
  }
  Reply reply{200, "image/png", png, {{"Cache-Control", "public, max-age=86400"}}, {}};
  return reply;
}

Reply Routes::updates(const Request&) {
  return Reply::json(QJsonObject{{QStringLiteral("version"), update_.version},
                                 {QStringLiteral("url"), update_.url},
                                 {QStringLiteral("notes"), update_.notes}});
}

}  // namespace tovlin::server
