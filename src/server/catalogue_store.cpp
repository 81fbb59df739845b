/*
 * Opens a named SQL connection, prepares the tables and then answers catalogue queries over it.
 * The object keeps the connection's name, and each method looks the database up by that name. Most
 * reads go through readRows with a row reader that relies on column positions, while later writes
 * go through replaceRow in a transaction. Database failures come back as error results. open must
 * finish before anything else can be called, since the constructor is private.
 */
#include "server/catalogue_store.h"

#include "server/catalogue_seed.h"
#include "server/sql_connection.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace tovlin::server {

namespace {

QString stringOrEmpty(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Reads by position, so the order here must match kTeamColumns. NULL in code, gender or logo_path
// becomes an empty string.
TeamRow teamFrom(const QSqlQuery& q) {
  return TeamRow{q.value(0).toLongLong(), q.value(1).toString(), stringOrEmpty(q.value(2)),
                 stringOrEmpty(q.value(3)), stringOrEmpty(q.value(4))};
}

LeagueRow leagueFrom(const QSqlQuery& q) {
  // A NULL parent_id turns into 0, the same mark for a top-level league that the seed uses.
  return LeagueRow{q.value(0).toLongLong(), q.value(1).isNull() ? 0 : q.value(1).toLongLong(),
                   stringOrEmpty(q.value(2)), q.value(3).toString(), stringOrEmpty(q.value(4))};
}

// Runs a prepared or plain query and reads every row with `read`.
template <class T, class F>
json::Result<QList<T>> readRows(QSqlQuery& q, const QString& what, F read, const QString& sql = {}) {
  // With sql left empty, q must already be prepared and bound; otherwise sql is run as it stands.
  // A failure part way never yields a partial list from this check, because rows are read after
  // it.
  if (!(sql.isEmpty() ? q.exec() : q.exec(sql))) return sqlError(QStringLiteral("cannot read the ") + what, q.lastError());
  QList<T> out;
  while (q.next()) out.append(read(q));
  return out;
}

// The trailing space matters: callers append WHERE or ORDER BY directly. Changing the column order
// means changing teamFrom or leagueFrom too.
const char* const kTeamColumns = "SELECT id, name, code, gender, logo_path FROM teams ";
const char* const kLeagueColumns = "SELECT id, parent_id, section, label, logo_path FROM leagues ";

}  // namespace

// Puts a backslash before each wildcard or backslash, then wraps the text in %: "50%" becomes
// "%50\%%". The query must declare the backslash with ESCAPE for this to work. Empty text gives
// "%%", which matches any non-NULL value.
QString likeSubstringPattern(const QString& text) {
  QString escaped;
  escaped.reserve(text.size() + 2);
  for (QChar c : text) {
    if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) escaped.append(QLatin1Char('\\'));
    escaped.append(c);
  }
  return QLatin1Char('%') + escaped + QLatin1Char('%');
}

CatalogueStore::CatalogueStore(QString connection, DatabaseUrl url)
    : connection_(std::move(connection)), url_(std::move(url)) {}

CatalogueStore::~CatalogueStore() { closeConnection(connection_); }

json::Result<std::unique_ptr<CatalogueStore>> CatalogueStore::open(const DatabaseUrl& url) {
  // SQLite creates a missing database file but not its directory, so the path is made first. An
  // in-memory database has no path.
  if (url.driver == QLatin1String("QSQLITE") && url.databaseName != QLatin1String(":memory:")) {
    const QString dir = QFileInfo(url.databaseName).absolutePath();
    if (!QDir().mkpath(dir)) return json::Error{QStringLiteral("cannot create the directory %1").arg(dir)};
  }
  // One connection per store, so several servers can live in one process.
  std::unique_ptr<CatalogueStore> store(new CatalogueStore(QString(), url));
  // The store is allocated before the connection is opened because its address, in hex, makes the
  // name unique among live stores.
  auto name = openConnection(url, QStringLiteral("tovlin-server-%1").arg(quintptr(store.get()), 0, 16));
  if (!name.ok()) return name.error();
  // From here on the destructor closes this connection, including on the error returns below.
  store->connection_ = *name;
  // Several processes may start on one PostgreSQL database at once: one at a time creates and seeds.
  const bool shared = url.driver == QLatin1String("QPSQL");
  QSqlDatabase db = QSqlDatabase::database(store->connection_);
  // The advisory lock belongs to the PostgreSQL session, so it must be released over this same
  // connection. Other processes wait here until then.
  if (shared && !QSqlQuery(db).exec(QStringLiteral("SELECT pg_advisory_lock(7630254435217155)")))
    return sqlError(QStringLiteral("cannot lock the catalogue schema"), db.lastError());
  auto prepared = store->createSchema();
  if (prepared.ok()) prepared = store->seedIfEmpty();
  // Unlocking comes before the error check, so a failed schema or seed does not keep other
  // processes waiting.
  if (shared) QSqlQuery(db).exec(QStringLiteral("SELECT pg_advisory_unlock(7630254435217155)"));
  if (!prepared.ok()) return prepared.error();
  return store;
}

// Runs at every open. IF NOT EXISTS leaves an existing table as it is, so editing a column here
// does not change databases already created.
json::Result<bool> CatalogueStore::createSchema() {
  QSqlDatabase db = QSqlDatabase::database(connection_);
  const char* const statements[] = {
      "CREATE TABLE IF NOT EXISTS sections (title TEXT PRIMARY KEY, position INTEGER NOT NULL)",
      "CREATE TABLE IF NOT EXISTS leagues (id BIGINT PRIMARY KEY, parent_id BIGINT, section TEXT, "
      "label TEXT NOT NULL, logo_path TEXT, position INTEGER NOT NULL)",
      "CREATE TABLE IF NOT EXISTS teams (id BIGINT PRIMARY KEY, name TEXT NOT NULL, code TEXT, gender TEXT, "
      "logo_path TEXT)",
      "CREATE TABLE IF NOT EXISTS user_profiles (id TEXT PRIMARY KEY, favourite_teams_by_league TEXT NOT NULL)",
  };
  for (const char* sql : statements) {
    QSqlQuery q(db);
    if (!q.exec(QString::fromLatin1(sql))) return sqlError(QStringLiteral("cannot create the schema"), q.lastError());
  }
  return true;
}

// The teams table alone decides whether to seed: one row there skips sections, leagues and
// profiles as well. All inserts share one transaction, so a failed seeding leaves teams empty and
// the next open tries again.
json::Result<bool> CatalogueStore::seedIfEmpty() {
  QSqlDatabase db = QSqlDatabase::database(connection_);
  {
    // The inner block destroys this query before the transaction begins, so no read is left open
    // on the connection.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM teams")) || !q.next())
      return sqlError(QStringLiteral("cannot read the catalogue"), q.lastError());
    if (q.value(0).toLongLong() > 0) return true;
  }
  const CatalogueSeed& seed = CatalogueSeed::builtIn();
  if (!db.transaction()) return sqlError(QStringLiteral("cannot seed the catalogue"), db.lastError());
  auto fail = [&db](const QSqlQuery& q) {
    // The error is copied before the rollback, which is another operation on the same connection.
    const QSqlError e = q.lastError();
    db.rollback();
    return sqlError(QStringLiteral("cannot seed the catalogue"), e);
  };
  QSqlQuery q(db);
  QStringList sectionTitles;
  // Collects each title at its first top-level league; the seed yields International at 1 and
  // Franchise leagues at 2.
  for (const SeedLeague& l : seed.leagues)
    if (l.parentId == 0 && !sectionTitles.contains(l.section)) sectionTitles.append(l.section);
  q.prepare(QStringLiteral("INSERT INTO sections (title, position) VALUES (?, ?)"));
  for (qsizetype i = 0; i < sectionTitles.size(); ++i) {
    // The statement is prepared once and run per row. exec starts positional binding afresh, so
    // the values must be added in placeholder order each time.
    q.addBindValue(sectionTitles[i]);
    q.addBindValue(int(i + 1));
    if (!q.exec()) return fail(q);
  }
  q.prepare(QStringLiteral("INSERT INTO leagues (id, parent_id, section, label, logo_path, position) VALUES (?, ?, ?, ?, ?, ?)"));
  for (const SeedLeague& l : seed.leagues) {
    q.addBindValue(l.id);
    // Top-level leagues get a NULL parent rather than 0, because sections() selects them with
    // parent_id IS NULL. Children get a NULL section instead.
    q.addBindValue(l.parentId == 0 ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(l.parentId));
    q.addBindValue(l.parentId == 0 ? QVariant(l.section) : QVariant(QMetaType::fromType<QString>()));
    q.addBindValue(l.label);
    q.addBindValue(QVariant(QMetaType::fromType<QString>()));
    q.addBindValue(l.position);
    if (!q.exec()) return fail(q);
  }
  q.prepare(QStringLiteral("INSERT INTO teams (id, name, code, gender, logo_path) VALUES (?, ?, ?, ?, ?)"));
  for (const SeedTeam& t : seed.teams) {
    q.addBindValue(t.id);
    q.addBindValue(t.name);
    q.addBindValue(t.code);
    q.addBindValue(t.gender);
    // Stores the path without a host. The seed's colour and kind have no column and are not saved.
    q.addBindValue(teamCrestPath(t.id));
    if (!q.exec()) return fail(q);
  }
  q.prepare(QStringLiteral("INSERT INTO user_profiles (id, favourite_teams_by_league) VALUES (?, ?)"));
  for (const SeedProfile& p : seed.profiles) {
    q.addBindValue(p.id);
    q.addBindValue(p.favouritesJson);
    if (!q.exec()) return fail(q);
  }
  if (!db.commit()) return sqlError(QStringLiteral("cannot seed the catalogue"), db.lastError());
  return true;
}

// Titles are read completely first, then one prepared league query runs per title. A section
// without leagues stays in the result with an empty list, and child leagues are left to
// childrenOf.
json::Result<QList<SectionRow>> CatalogueStore::sections() const {
  QSqlDatabase db = QSqlDatabase::database(connection_);
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SELECT title FROM sections ORDER BY position, title")))
    return sqlError(QStringLiteral("cannot read the sections"), q.lastError());
  QList<SectionRow> out;
  while (q.next()) out.append(SectionRow{q.value(0).toString(), {}});
  QSqlQuery l(db);
  l.prepare(QString::fromLatin1(kLeagueColumns) +
            QStringLiteral("WHERE parent_id IS NULL AND section = ? ORDER BY position, id"));
  for (SectionRow& s : out) {
    l.addBindValue(s.title);
    if (!l.exec()) return sqlError(QStringLiteral("cannot read the leagues"), l.lastError());
    while (l.next()) s.leagues.append(leagueFrom(l));
  }
  return out;
}

// Returns direct children; an id that is unknown or has none gives an empty list, not an error.
json::Result<QList<LeagueRow>> CatalogueStore::childrenOf(qint64 leagueId) const {
  QSqlQuery q(QSqlDatabase::database(connection_));
  q.prepare(QString::fromLatin1(kLeagueColumns) + QStringLiteral("WHERE parent_id = ? ORDER BY position, id"));
  q.addBindValue(leagueId);
  return readRows<LeagueRow>(q, QStringLiteral("leagues"), leagueFrom);
}

// position counts within a parent or section, so levels interleave: the seed gives 101, 111, 121,
// 131, 201, 221 before the leagues at position 2.
json::Result<QList<LeagueRow>> CatalogueStore::allLeagues() const {
  QSqlQuery q(QSqlDatabase::database(connection_));
  return readRows<LeagueRow>(q, QStringLiteral("leagues"), leagueFrom,
                             QString::fromLatin1(kLeagueColumns) + QStringLiteral("ORDER BY position, id"));
}

json::Result<QList<TeamRow>> CatalogueStore::allTeams() const {
  QSqlQuery q(QSqlDatabase::database(connection_));
  return readRows<TeamRow>(q, QStringLiteral("teams"), teamFrom,
                           QString::fromLatin1(kTeamColumns) + QStringLiteral("ORDER BY name, id"));
}

json::Result<QList<TeamRow>> CatalogueStore::teamsWithIds(const QList<qint64>& ids) const {
  // An empty list must return early, since "IN ()" is not valid in PostgreSQL.
  if (ids.isEmpty()) return QList<TeamRow>{};
  if (ids.size() > kMaxIds) return json::Error{QStringLiteral("at most %1 ids").arg(kMaxIds)};
  QStringList marks;
  marks.reserve(ids.size());
  // One placeholder per id: three ids give "?,?,?". A repeated id still yields one row, and
  // unknown ids are simply absent.
  for (qsizetype i = 0; i < ids.size(); ++i) marks.append(QStringLiteral("?"));
  QSqlQuery q(QSqlDatabase::database(connection_));
  q.prepare(QString::fromLatin1(kTeamColumns) + QStringLiteral("WHERE id IN (") + marks.join(QLatin1Char(',')) +
            QStringLiteral(") ORDER BY id"));
  for (qint64 id : ids) q.addBindValue(id);
  return readRows<TeamRow>(q, QStringLiteral("teams"), teamFrom);
}

json::Result<QList<TeamRow>> CatalogueStore::teamsMatching(const QString& text) const {
  // The text is lowered here and the columns by LOWER, so case does not matter. COALESCE turns a
  // missing code into an empty string for the comparison.
  const QString pattern = likeSubstringPattern(text.toLower());
  QSqlQuery q(QSqlDatabase::database(connection_));
  q.prepare(QString::fromLatin1(kTeamColumns) +
            QStringLiteral("WHERE LOWER(name) LIKE ? ESCAPE '\\' OR LOWER(COALESCE(code, '')) LIKE ? ESCAPE '\\' "
                           "ORDER BY name, id LIMIT %1")
                .arg(kSearchLimit));
  // Bound twice, once for the name and once for the code.
  q.addBindValue(pattern);
  q.addBindValue(pattern);
  return readRows<TeamRow>(q, QStringLiteral("teams"), teamFrom);
}

json::Result<QList<TeamRow>> CatalogueStore::firstTeams() const {
  QSqlQuery q(QSqlDatabase::database(connection_));
  // id breaks ties between equal names, which keeps the cut at the limit stable.
  return readRows<TeamRow>(q, QStringLiteral("teams"), teamFrom,
                           QString::fromLatin1(kTeamColumns) + QStringLiteral("ORDER BY name, id LIMIT %1").arg(kSearchLimit));
}

json::Result<std::optional<QJsonObject>> CatalogueStore::favouritesOf(const QString& userId) const {
  QSqlQuery q(QSqlDatabase::database(connection_));
  q.prepare(QStringLiteral("SELECT favourite_teams_by_league FROM user_profiles WHERE id = ?"));
  q.addBindValue(userId);
  if (!q.exec()) return sqlError(QStringLiteral("cannot read the user profile"), q.lastError());
  // No row is a successful empty optional. Stored text that is not a JSON object is an error
  // instead, so callers can tell the two apart.
  if (!q.next()) return std::optional<QJsonObject>{};
  json::Result<QJsonObject> o = json::parseObject(q.value(0).toString().toUtf8());
  if (!o.ok()) return json::Error{QStringLiteral("stored favourites are not an object: ") + o.error().message};
  return std::optional<QJsonObject>(*o);
}

// Delete and insert share a transaction, so a failed insert brings the old row back. values must
// not be empty, must start with the id and must follow the order of columns.
json::Result<bool> CatalogueStore::replaceRow(const QString& table, const QString& columns, const QVariantList& values) {
  QSqlDatabase db = QSqlDatabase::database(connection_);
  const QString what = QStringLiteral("cannot store the row in ") + table;
  if (!db.transaction()) return sqlError(what, db.lastError());
  QSqlQuery q(db);
  q.prepare(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table));
  q.addBindValue(values.first());
  // Deleting an id that does not exist also succeeds, which is how a new row gets added.
  bool ok = q.exec();
  if (ok) {
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i) marks.append(QStringLiteral("?"));
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, marks.join(QLatin1Char(','))));
    for (const QVariant& v : values) q.addBindValue(v);
    ok = q.exec();
  }
  if (!ok) {
    // Read before q or the transaction changes again, so the caller sees the statement's own
    // failure.
    const QSqlError e = q.lastError();
    db.rollback();
    return sqlError(what, e);
  }
  if (!db.commit()) return sqlError(what, db.lastError());
  return true;
}

json::Result<bool> CatalogueStore::putTeam(const TeamRow& team) {
  // Empty optional texts are written as NULL, and teamFrom turns them back into empty strings.
  auto orNull = [](const QString& s) { return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s); };
  return replaceRow(QStringLiteral("teams"), QStringLiteral("id, name, code, gender, logo_path"),
                    {team.id, team.name, orNull(team.code), orNull(team.gender), orNull(team.logoPath)});
}

json::Result<bool> CatalogueStore::putProfile(const QString& userId, const QJsonObject& favourites) {
  // Saved as compact JSON text, which favouritesOf parses again.
  return replaceRow(QStringLiteral("user_profiles"), QStringLiteral("id, favourite_teams_by_league"),
                    {userId, QString::fromUtf8(json::compact(favourites))});
}

}  // namespace tovlin::server
