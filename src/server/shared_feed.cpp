/*
 * Shares live match replies through PostgreSQL: a writer turns a match source into stored rows,
 * and replicas copy those rows into memory and serve them. A timer drives the writer, which first
 * needs an advisory lock, then loads the stored tick and bytes, and from then on stores only the
 * replies whose bytes differ, one transaction per tick. The tick number ties both sides together:
 * rows carry the tick that last wrote them, so a replica asks only for rows newer than the tick it
 * holds. Deleted rows leave nothing to find that way, hence the separate pruned tick. A replica
 * publishes immutable snapshots under a mutex, and revision() must be called before the reply
 * getters, since it chooses the snapshot they read.
 */
#include "server/shared_feed.h"

#include "server/sql_connection.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace tovlin::server {

namespace {

// Differs from FeedWriter::kLockKey, which a running feed holds for as long as its session lasts.
// With one shared key, a standby feed could not get through migrate() while another feed writes.
constexpr qint64 kMigrationLockKey = 0x746f766c696e02;
// The writer notifies on this channel and the replica subscribes to it, so both must use the same
// name.
const QString kChannel = QStringLiteral("tovlin_tick");
const QByteArray kGamesKey = QByteArrayLiteral("games");

// Schema steps, oldest first; step i brings the schema to version i + 1.
const char* const kSteps[][3] = {  // a step's unused statements are null
    {"CREATE TABLE live_tick (id INTEGER PRIMARY KEY CHECK (id = 1), tick BIGINT NOT NULL)",
     "INSERT INTO live_tick (id, tick) VALUES (1, 0)",
     "CREATE TABLE live_replies (key TEXT PRIMARY KEY, tick BIGINT NOT NULL, body BYTEA NOT NULL)"},
    // The last tick that deleted rows: a replica holding an older one looks for what went.
    {"ALTER TABLE live_tick ADD COLUMN pruned_tick BIGINT NOT NULL DEFAULT 0", nullptr, nullptr},
    // Where the matches began and what makes them, so a feed that takes over continues them.
    {"ALTER TABLE live_tick ADD COLUMN origin_ms BIGINT", "ALTER TABLE live_tick ADD COLUMN source TEXT", nullptr},
};
// Adding a step means raising kVersion with it. A database runs a step once only, so an edit to an
// old step never reaches databases already past it.
static_assert(std::size(kSteps) == LiveSchema::kVersion);


// to_regclass gives NULL for a missing table where a plain SELECT would fail, so a database
// without the schema reads as version 0. COALESCE does the same for a version table that is still
// empty.
json::Result<int> storedVersion(QSqlDatabase& db) {
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SELECT to_regclass('tovlin_live_schema') IS NOT NULL")) || !q.next())
    return sqlError(QStringLiteral("cannot read the schema version"), q.lastError());
  if (!q.value(0).toBool()) return 0;
  if (!q.exec(QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM tovlin_live_schema")) || !q.next())
    return sqlError(QStringLiteral("cannot read the schema version"), q.lastError());
  return q.value(0).toInt();
}

json::Error tooNew(int version) {
  return json::Error{QStringLiteral("the database holds live schema version %1, newer than this build's %2: "
                                    "upgrade tovlin-server")
                         .arg(version)
                         .arg(LiveSchema::kVersion)};
}

// Fixture ids listed in a games reply.
QList<qint64> fixturesOf(const QByteArray& games) {
  // Text that is not JSON, or has no "games" array, yields an empty list, and entries without a
  // readable id are skipped. To writeTick() a fixture absent here has left the list.
  QList<qint64> ids;
  const QJsonArray list = QJsonDocument::fromJson(games).object().value(QStringLiteral("games")).toArray();
  for (const QJsonValue& g : list) {
    const std::optional<qint64> id = json::toInt64(g.toObject().value(QStringLiteral("id")));
    if (id) ids.append(*id);
  }
  return ids;
}

// A statement that outlives this is a store in trouble: the caller hears so.
void prepareSession(QSqlDatabase& db) { QSqlQuery(db).exec(QStringLiteral("SET statement_timeout TO '5s'")); }

// Fixture 42 is stored under "island:42". The replica cuts the prefix off again to get the id, so
// the writing and reading sides depend on this form.
const QByteArray kIslandPrefix = QByteArrayLiteral("island:");
QByteArray islandKey(qint64 id) { return kIslandPrefix + QByteArray::number(id); }

// Runs `sql` (its %1 the rows' placeholders) over `count` rows, many rows a
// statement: a tick of 1000 fixtures is a handful of round trips, not 1000.
bool writeRows(QSqlQuery& q, const QString& sql, qsizetype count, int columns,
               const std::function<void(qsizetype)>& bind) {
  // With 450 rows the loop sends statements of 200, 200 and 50 rows; with 3 columns each row reads
  // "(?, ?, ?)". A count of zero sends nothing and succeeds, so callers need no check for empty
  // lists.
  constexpr qsizetype kRowsPerStatement = 200;
  QString row = QStringLiteral("(?");
  for (int c = 1; c < columns; ++c) row += QStringLiteral(", ?");
  row += QLatin1Char(')');
  for (qsizetype from = 0; from < count; from += kRowsPerStatement) {
    const qsizetype n = std::min(kRowsPerStatement, count - from);
    QStringList rows(n, row);
    if (!q.prepare(sql.arg(rows.join(QStringLiteral(", "))))) return false;
    // `bind` gets the index into the whole list, not into the batch, and must add exactly
    // `columns` values in column order, because the placeholders are filled by position.
    for (qsizetype i = from; i < from + n; ++i) bind(i);
    if (!q.exec()) return false;
  }
  return true;
}

}  // namespace

json::Result<QString> openShared(const DatabaseUrl& url, const QString& purpose) {
  if (url.driver != QLatin1String("QPSQL")) return json::Error{QStringLiteral("a postgres:// database is required")};
  // Connection names are global to the process, so the counter keeps two feeds or replicas in one
  // process from sharing a name.
  static std::atomic<int> serial{0};
  auto name = openConnection(url, QStringLiteral("tovlin-%1-%2").arg(purpose).arg(serial.fetch_add(1)),
                             QStringLiteral("tovlin-") + purpose);
  if (!name.ok()) return name;
  QSqlDatabase db = QSqlDatabase::database(*name, false);
  // The timeout belongs to the session, not to the named connection, so code that reopens the
  // connection has to set it again.
  prepareSession(db);
  return name;
}

// Reads only and creates nothing. An older version, 0 included, is returned as a success; only a
// newer one is an error.
json::Result<int> LiveSchema::check(const QString& connection) {
  QSqlDatabase db = QSqlDatabase::database(connection);
  auto v = storedVersion(db);
  if (!v.ok()) return v.error();
  if (*v > kVersion) return tooNew(*v);
  return *v;
}

// All missing steps run in one transaction, so a failure part way leaves the schema at the version
// it had. The caller's connection must not be inside a transaction already.
json::Result<int> LiveSchema::migrate(const QString& connection) {
  QSqlDatabase db = QSqlDatabase::database(connection);
  if (!db.transaction()) return sqlError(QStringLiteral("cannot start the migration"), db.lastError());
  auto fail = [&db](json::Error e) -> json::Result<int> {
    db.rollback();
    return e;
  };
  QSqlQuery q(db);
  // The lock is tied to the transaction and goes at commit or rollback. The version is read only
  // after it is held: a second starter waits here, then finds the finished version and has no
  // steps left to run.
  if (!q.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kMigrationLockKey)))
    return fail(sqlError(QStringLiteral("cannot lock the schema"), q.lastError()));
  if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS tovlin_live_schema (version INTEGER PRIMARY KEY, "
                             "applied_at TIMESTAMPTZ NOT NULL DEFAULT now())")))
    return fail(sqlError(QStringLiteral("cannot create the schema table"), q.lastError()));
  auto v = storedVersion(db);
  if (!v.ok()) return fail(v.error());
  if (*v > kVersion) return fail(tooNew(*v));
  // A database at version 1 runs kSteps[1] and kSteps[2] and records versions 2 and 3; one at
  // kVersion skips the loop.
  for (int step = *v; step < kVersion; ++step) {
    for (const char* sql : kSteps[step]) {
      if (sql && !q.exec(QString::fromLatin1(sql)))
        return fail(sqlError(QStringLiteral("migration to version %1 failed").arg(step + 1), q.lastError()));
    }
    q.prepare(QStringLiteral("INSERT INTO tovlin_live_schema (version) VALUES (?)"));
    q.addBindValue(step + 1);
    if (!q.exec()) return fail(sqlError(QStringLiteral("cannot record version %1").arg(step + 1), q.lastError()));
  }
  if (!db.commit()) return fail(sqlError(QStringLiteral("cannot commit the migration"), db.lastError()));
  return kVersion;
}

// ---- the writer

json::Result<std::unique_ptr<FeedWriter>> FeedWriter::start(const DatabaseUrl& url, FeedSource source,
                                                            std::function<void(const QString&)> log, int periodMs,
                                                            qint64 keepDepartedMs) {
  auto name = openShared(url, QStringLiteral("feed"));
  if (!name.ok()) return name.error();
  std::unique_ptr<FeedWriter> w(new FeedWriter);
  w->connection_ = *name;
  w->make_ = std::move(source);
  if (!w->make_.clock) w->make_.clock = systemClock();
  // An empty log function becomes one that does nothing, so the other methods can call log_
  // without testing it.
  w->log_ = log ? std::move(log) : [](const QString&) {};
  w->keepDepartedMs_ = std::max<qint64>(0, keepDepartedMs);
  w->clock_.start();
  // Must come before the first step, which reads columns the migration adds. On an error the
  // half-built writer is destroyed, and its destructor closes the connection.
  if (auto m = LiveSchema::migrate(w->connection_); !m.ok()) return m.error();
  w->timer_.setInterval(periodMs);
  QObject::connect(&w->timer_, &QTimer::timeout, w.get(), &FeedWriter::step);
  w->timer_.start();
  // The first step runs at once instead of one period later. Its failures are only logged, so a
  // returned writer may not hold the lock yet: holdsLock() tells.
  w->step();
  return w;
}

json::Result<std::unique_ptr<FeedWriter>> FeedWriter::start(const DatabaseUrl& url, std::unique_ptr<MatchFeed> source,
                                                            std::function<void(const QString&)> log, int periodMs,
                                                            qint64 keepDepartedMs) {
  // std::function needs a callable that can be copied and a unique_ptr cannot be, so the source
  // sits behind a shared_ptr. The first call moves it out and leaves null, which a second call
  // reports as an error.
  auto held = std::make_shared<std::unique_ptr<MatchFeed>>(std::move(source));
  FeedSource made{QStringLiteral("a source made by hand"), [held](qint64) -> json::Result<std::unique_ptr<MatchFeed>> {
                    if (!*held) return json::Error{QStringLiteral("the source was made already")};
                    return std::move(*held);
                  }, {}};
  auto w = start(url, std::move(made), std::move(log), periodMs, keepDepartedMs);
  // Set after start() has already run its first step, which calls the factory at most once. From
  // here on runFrom() accepts the held source for any origin and does not call the factory again.
  if (w.ok()) (*w)->madeAlready_ = true;
  return w;
}

FeedWriter::~FeedWriter() {
  timer_.stop();
  closeConnection(connection_);  // the session's advisory lock goes with it
}

// If making the new source fails, the old source and its origin stay as they were. After a change
// the remembered revision is dropped, since numbers from two sources cannot be compared.
json::Result<bool> FeedWriter::runFrom(qint64 origin) {
  if (source_ && (origin_ == origin || madeAlready_)) return true;
  auto made = make_.make(origin);
  if (!made.ok()) return made.error();
  source_ = std::move(made).value();
  origin_ = origin;
  sourceRevision_.reset();
  return true;
}

// While another feed writes: the same matches kept running here, from the
// stored origin, so taking over costs no replay.
void FeedWriter::standBy() {
  // Nothing is built while no origin is stored, or when the stored matches come from a source with
  // another id: this feed would not continue those.
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  if (!q.exec(QStringLiteral("SELECT origin_ms, source FROM live_tick WHERE id = 1"))) {
    lost(QStringLiteral("[tovlin-server] feed: cannot read the stored origin: %1").arg(q.lastError().text().trimmed()));
    return;
  }
  if (!q.next() || q.value(0).isNull() || q.value(1).toString() != make_.id) return;
  if (auto r = runFrom(q.value(0).toLongLong()); !r.ok()) return;  // said again when it takes over
  // Only the call counts here, its result is dropped. takeOver() resets sourceRevision_, so the
  // first step as writer still compares all replies with the stored ones.
  source_->revision();
}

// locked_ is set only at the end, so an error on the way makes the next step ask for the lock and
// start over. Asking again is fine: PostgreSQL grants an advisory lock repeatedly to the session
// that holds it.
json::Result<bool> FeedWriter::takeOver() {
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SELECT tick, origin_ms, source FROM live_tick WHERE id = 1")) || !q.next())
    return sqlError(QStringLiteral("cannot read the stored tick"), q.lastError());
  const quint64 tick = q.value(0).toULongLong();
  // An origin stored by a source with the same id is reused, so the matches go on where they were.
  // Otherwise the clock's reading now becomes the origin and is stored for the next feed.
  const bool same = !q.value(1).isNull() && q.value(2).toString() == make_.id;
  if (!same && !q.value(2).isNull())
    log_(QStringLiteral("[tovlin-server] feed: the stored matches came from \"%1\", this feed runs \"%2\": starting anew")
             .arg(q.value(2).toString(), make_.id));
  const qint64 origin = same ? q.value(1).toLongLong() : make_.clock();
  if (auto r = runFrom(origin); !r.ok()) return r.error();
  if (!same) {
    q.prepare(QStringLiteral("UPDATE live_tick SET origin_ms = ?, source = ? WHERE id = 1"));
    q.addBindValue(origin);
    q.addBindValue(make_.id);
    if (!q.exec()) return sqlError(QStringLiteral("cannot store the origin"), q.lastError());
  }
  // What is stored already is not written again: the next tick is the next
  // change. Rows an earlier writer left count as listed until this one's
  // first list says otherwise.
  QHash<QByteArray, QByteArray> stored;
  if (!q.exec(QStringLiteral("SELECT key, body FROM live_replies")))
    return sqlError(QStringLiteral("cannot read the stored replies"), q.lastError());
  listed_.clear();
  // Departure times live only in memory, so the waiting time starts again after a takeover. A row
  // whose fixture left nine minutes ago is kept for the full keepDepartedMs_, counted from this
  // writer's first list without it.
  departed_.clear();
  while (q.next()) {
    const QByteArray key = q.value(0).toString().toLatin1();
    stored.insert(key, q.value(1).toByteArray());
    if (key.startsWith(kIslandPrefix)) listed_.insert(key);
  }
  // Memory is replaced by what the database holds. After a dropped connection this also settles
  // whether the last commit went through.
  written_ = std::move(stored);
  tick_ = tick;
  locked_ = true;
  sourceRevision_.reset();
  log_(QStringLiteral("[tovlin-server] feed: writing from tick %1, matches from %2")
           .arg(tick_)
           .arg(QDateTime::fromMSecsSinceEpoch(origin, Qt::UTC).toString(Qt::ISODateWithMs)));
  return true;
}

// Goes through reopening, locking and writing in that order. Each failure returns early and leaves
// the flags so that the next timer call resumes at the right stage.
void FeedWriter::step() {
  if (broken_) {
    // The session, and the writer lock with it, is gone: open a new one and ask again.
    if (auto r = reopenConnection(connection_); !r.ok()) {
      note(QStringLiteral("[tovlin-server] feed: %1").arg(r.error().message));
      return;
    }
    QSqlDatabase reopened = QSqlDatabase::database(connection_, false);
    prepareSession(reopened);
    broken_ = false;
    log_(QStringLiteral("[tovlin-server] feed: reconnected to the database"));
  }
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  if (!locked_) {
    QSqlQuery q(db);
    // The try form answers at once. The waiting form would block this thread, and standBy() could
    // not keep the source running meanwhile.
    if (!q.exec(QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(kLockKey)) || !q.next()) {
      lost(QStringLiteral("[tovlin-server] feed: cannot ask for the writer lock: %1").arg(q.lastError().text().trimmed()));
      return;
    }
    if (!q.value(0).toBool()) {  // another feed writes
      standBy();
      return;
    }
    if (auto r = takeOver(); !r.ok()) {
      lost(QStringLiteral("[tovlin-server] feed: %1").arg(r.error().message));
      return;
    }
    // Forgets the last failure, so the same one is logged again if it returns after a recovery.
    lastNote_.clear();
  }
  // The revision is read before writing and remembered only after writeTick() succeeds, so a
  // failed tick is tried again at the next step. While it stands still nothing is written, and
  // departed rows are not expired either.
  const quint64 now = source_->revision();
  if (sourceRevision_ == now) return;
  if (auto r = writeTick(); !r.ok()) {
    lost(QStringLiteral("[tovlin-server] feed: %1").arg(r.error().message));
    return;
  }
  sourceRevision_ = now;
  lastNote_.clear();
}

void FeedWriter::note(const QString& line) {
  if (line == lastNote_) return;  // one line for a failure that repeats every step
  lastNote_ = line;
  log_(line);
}

void FeedWriter::lost(const QString& line) {
  note(line);
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  // A trivial query tells a failed statement from a dead session. In a live session the lock and
  // the remembered bytes still hold; with a dead one the server has released the lock, so locked_
  // must fall and takeOver() must read everything again.
  if (QSqlQuery(db).exec(QStringLiteral("SELECT 1"))) return;  // the session lives: try again next step
  broken_ = true;
  locked_ = false;
}

json::Result<bool> FeedWriter::writeTick() {
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  QHash<QByteArray, QByteArray> changed;
  const QByteArray games = source_->gamesReply();
  if (written_.value(kGamesKey) != games) changed.insert(kGamesKey, games);
  QSet<QByteArray> listed;
  for (qint64 id : fixturesOf(games)) {
    const QByteArray key = islandKey(id);
    listed.insert(key);
    // No reply for a listed fixture leaves its stored row as it is; the row is neither cleared nor
    // counted as departed.
    std::optional<QByteArray> body = source_->islandReply(id);
    if (body && written_.value(key) != *body) changed.insert(key, *body);
  }
  // A fixture that leaves the list keeps its row a while: a client asks for
  // the game it shows until its next list refresh. Then the row goes.
  const qint64 nowMs = clock_.elapsed();
  // A fixture already counted as departed keeps its first time, and one that comes back is taken
  // off below, so the wait runs from the latest departure without a break.
  for (const QByteArray& key : std::as_const(listed_))
    if (!listed.contains(key) && !departed_.contains(key)) departed_.insert(key, nowMs);
  for (const QByteArray& key : std::as_const(listed)) departed_.remove(key);
  listed_ = std::move(listed);
  QList<QByteArray> expired;
  // With the default of 600000 ms, a fixture that left at 60000 expires in the first tick written
  // at 660000 or later. With a wait of 0 it goes in the same tick that drops it from the list.
  for (auto it = departed_.cbegin(); it != departed_.cend(); ++it)
    if (nowMs - it.value() >= keepDepartedMs_) expired.append(it.key());
  // A moved revision with identical bytes makes no tick, so replicas are not woken for nothing.
  if (changed.isEmpty() && expired.isEmpty()) return true;
  const quint64 next = tick_ + 1;
  if (!db.transaction()) return sqlError(QStringLiteral("cannot start tick %1").arg(next), db.lastError());
  auto fail = [&db, next](const QSqlQuery& q) -> json::Result<bool> {
    const json::Error e = sqlError(QStringLiteral("tick %1 not written").arg(next), q.lastError());
    db.rollback();
    return e;
  };
  QSqlQuery q(db);
  // Only from the tick this writer read: a second writer would find it moved.
  q.prepare(expired.isEmpty() ? QStringLiteral("UPDATE live_tick SET tick = ? WHERE id = 1 AND tick = ?")
                              : QStringLiteral("UPDATE live_tick SET tick = ?, pruned_tick = ? WHERE id = 1 AND tick = ?"));
  q.addBindValue(qint64(next));
  if (!expired.isEmpty()) q.addBindValue(qint64(next));
  q.addBindValue(qint64(tick_));
  if (!q.exec()) return fail(q);
  if (q.numRowsAffected() != 1) {
    db.rollback();
    // The session and its advisory lock remain, but clearing the flag sends the next step through
    // takeOver(), which reloads the tick and the bytes.
    locked_ = false;  // read the stored tick again before writing
    return json::Error{QStringLiteral("another writer moved the tick past %1").arg(tick_)};
  }
  // Expired keys are never in the current list and changed island keys always are, so the two sets
  // cannot overlap and the order of delete and insert does not matter.
  if (!writeRows(q, QStringLiteral("DELETE FROM live_replies WHERE key IN (VALUES %1)"), expired.size(), 1,
                 [&](qsizetype i) { q.addBindValue(QString::fromLatin1(expired[i])); }))
    return fail(q);
  // The hash has no index, and writeRows() binds by index, so the keys are first copied into a
  // list with a fixed order.
  const QList<QByteArray> keys = changed.keys();
  if (!writeRows(q,
                 QStringLiteral("INSERT INTO live_replies (key, tick, body) VALUES %1 "
                                "ON CONFLICT (key) DO UPDATE SET tick = EXCLUDED.tick, body = EXCLUDED.body"),
                 keys.size(), 3, [&](qsizetype i) {
                   q.addBindValue(QString::fromLatin1(keys[i]));
                   q.addBindValue(qint64(next));
                   q.addBindValue(changed.value(keys[i]));
                 }))
    return fail(q);
  // PostgreSQL delivers the notification only when the transaction commits, so a replica it wakes
  // finds the new rows. The replica ignores the payload and reads the tick itself.
  q.prepare(QStringLiteral("SELECT pg_notify(?, ?)"));
  q.addBindValue(kChannel);
  q.addBindValue(QString::number(next));
  if (!q.exec()) return fail(q);
  if (!db.commit()) return sqlError(QStringLiteral("tick %1 not committed").arg(next), db.lastError());
  // Memory changes only after the commit. A failed tick leaves tick_ and written_ alone, and the
  // next try finds the same differences.
  tick_ = next;
  for (auto it = changed.cbegin(); it != changed.cend(); ++it) written_.insert(it.key(), it.value());
  for (const QByteArray& key : std::as_const(expired)) {
    departed_.remove(key);
    // Without this, a fixture that returns with the same bytes would count as stored already and
    // never get its row back.
    written_.remove(key);
  }
  return true;
}

// ---- the replica

json::Result<std::unique_ptr<ReplicaFeed>> ReplicaFeed::open(const DatabaseUrl& url, int pollMs) {
  auto name = openShared(url, QStringLiteral("replica"));
  if (!name.ok()) return name.error();
  std::unique_ptr<ReplicaFeed> r(new ReplicaFeed);
  r->url_ = url;
  r->connection_ = *name;
  // The replica checks the schema but never migrates it. It may start before any feed: its reads
  // fail until the tables exist, and the poll keeps trying.
  if (auto v = LiveSchema::check(r->connection_); !v.ok()) return v.error();
  QSqlDatabase db = QSqlDatabase::database(r->connection_);
  // Notifications only shorten the delay. If subscribing fails, the poll alone keeps the replica
  // current.
  if (db.driver()->subscribeToNotification(kChannel)) {
    QObject::connect(db.driver(), &QSqlDriver::notification, r.get(), [p = r.get()] { p->refresh(); });
  }
  r->poll_.setInterval(pollMs);
  QObject::connect(&r->poll_, &QTimer::timeout, r.get(), &ReplicaFeed::refresh);
  r->poll_.start();
  // A failed first read does not fail open(). Until a read succeeds the replica serves the empty
  // games list of a default Snapshot.
  r->refresh();
  return r;
}

ReplicaFeed::~ReplicaFeed() {
  poll_.stop();
  closeConnection(connection_);
}

bool ReplicaFeed::reconnect() {
  if (!reopenConnection(connection_).ok()) return false;
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  prepareSession(db);
  // The subscription belongs to the database session, so it has to be made again after each
  // reopening.
  if (db.driver()->subscribeToNotification(kChannel))
    QObject::connect(db.driver(), &QSqlDriver::notification, this, &ReplicaFeed::refresh, Qt::UniqueConnection);
  return true;
}

void ReplicaFeed::refresh() { read(); }

bool ReplicaFeed::read() {
  // Stamped before the first query, because reach() relies on a read having begun, not ended,
  // after a request. The result starts as failed, so each early return counts as a failure unless
  // it says otherwise.
  lastAttempt_ = std::chrono::steady_clock::now();
  lastAttemptOk_ = false;
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  if (broken_ && !reconnect()) return false;
  std::shared_ptr<const Snapshot> held;
  {
    const std::lock_guard lock(mutex_);
    // Only the pointer is copied under the mutex. The queries run without it, so a slow database
    // does not hold up the threads that serve replies.
    held = latest_;
  }
  // One snapshot: the tick and the rows it wrote come from the same commit.
  QSqlQuery q(db);
  // Each failed query marks the connection as broken, so the next read begins by reopening it.
  auto failed = [this, &db] {
    if (db.isOpen()) db.rollback();
    broken_ = true;
    return false;
  };
  // The isolation level must be set before the transaction's first query. At PostgreSQL's default
  // level each SELECT sees the newest commit, so rows of tick 9 could end up in a snapshot
  // labelled 8.
  if (!db.transaction() || !q.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY")))
    return failed();
  if (!q.exec(QStringLiteral("SELECT tick, pruned_tick FROM live_tick WHERE id = 1"))) return failed();
  broken_ = false;
  if (!q.next()) {  // no feed has written yet
    db.rollback();
    lastAttemptOk_ = true;
    return true;
  }
  const quint64 tick = q.value(0).toULongLong();
  const quint64 prunedTick = q.value(1).toULongLong();
  if (tick <= held->tick) {
    db.rollback();
    lastAttemptOk_ = true;
    return true;
  }
  // A replica holding tick 5 while the store is at 8 gets the rows last written in ticks 6 to 8.
  // Older rows have not changed and come from the held snapshot.
  q.prepare(QStringLiteral("SELECT key, body FROM live_replies WHERE tick > ?"));
  q.addBindValue(qint64(held->tick));
  if (!q.exec()) return failed();
  // Works on a copy, because the held snapshot may be in use by readers and must not change once
  // published.
  auto next = std::make_shared<Snapshot>(*held);
  next->tick = tick;
  while (q.next()) {
    const QByteArray key = q.value(0).toString().toLatin1();
    const QByteArray body = q.value(1).toByteArray();
    if (key == kGamesKey) {
      next->games = body;
    } else if (key.startsWith(kIslandPrefix)) {
      bool ok = false;
      const qint64 id = key.mid(kIslandPrefix.size()).toLongLong(&ok);
      // At the cap, fixtures already held are still updated and only new ones are left out, which
      // bounds the replica's memory.
      if (ok && (next->islands.contains(id) || next->islands.size() < kMaxIslands)) next->islands.insert(id, body);
    }
  }
  // The query above cannot show deleted rows. Holding 5 with a pruned tick of 7, the replica
  // missed a deletion and compares keys; holding 8, it has seen it already and saves the query.
  if (prunedTick > held->tick && !next->islands.isEmpty()) {
    // Rows went since the held tick: keep only the fixtures still stored.
    if (!q.exec(QStringLiteral("SELECT key FROM live_replies WHERE key LIKE 'island:%'"))) return failed();
    QSet<qint64> stored;
    while (q.next()) stored.insert(q.value(0).toString().toLatin1().mid(kIslandPrefix.size()).toLongLong());
    next->islands.removeIf([&stored](const auto& it) { return !stored.contains(it.key()); });
  }
  db.commit();
  {
    const std::lock_guard lock(mutex_);
    // Readers that pinned the previous snapshot keep it alive through their own pointer until the
    // next revision().
    latest_ = std::move(next);
  }
  lastAttemptOk_ = true;
  return true;
}

quint64 ReplicaFeed::heldTick() {
  // The mutex is not recursive, so a caller must not hold it already.
  const std::lock_guard lock(mutex_);
  return latest_->tick;
}

// Runs on this object's thread, since lastAttempt_ and broken_ have no lock. Behind means the
// store was read but does not have the tick; Unreachable means it could not be read.
MatchFeed::Reach ReplicaFeed::reach(quint64 tick, std::chrono::steady_clock::time_point asked) {
  if (heldTick() >= tick) return Reach::Reached;
  // A read begun after the request came in saw everything committed before
  // it, the client's tick included, if the store has it at all; so a burst of
  // such requests costs one read, not one each.
  if (lastAttempt_ >= asked) {
    // The latest read answers for this request too, its failure included, so waiting requests do
    // not each try a dead database again.
    if (!lastAttemptOk_) return Reach::Unreachable;
    return heldTick() >= tick ? Reach::Reached : Reach::Behind;
  }
  // A link that dropped fails its first query at once; it is reopened once.
  const bool reopened = broken_;
  // If the link was known to be broken, the first read() already reopens it and there is no second
  // try. If not, a failed read marks it broken, and the second read() reopens it and tries once
  // more.
  if (!read() && (reopened || !read())) return Reach::Unreachable;
  return heldTick() >= tick ? Reach::Reached : Reach::Behind;
}

quint64 ReplicaFeed::revision() {
  const std::lock_guard lock(mutex_);
  // Fixes the snapshot for the getters below, so the games list and the islands come from one tick
  // even if a refresh replaces latest_ between the calls.
  pinned_ = latest_;
  return pinned_->tick;
}

QByteArray ReplicaFeed::gamesReply() {
  const std::lock_guard lock(mutex_);
  return pinned_->games;
}

std::optional<QByteArray> ReplicaFeed::islandReply(qint64 fixtureId) {
  const std::lock_guard lock(mutex_);
  const auto it = pinned_->islands.constFind(fixtureId);
  // No value means the pinned tick has no reply for this fixture: never stored, deleted since, or
  // left out at the cap.
  if (it == pinned_->islands.constEnd()) return std::nullopt;
  return *it;
}

}  // namespace tovlin::server
