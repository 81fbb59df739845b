// One feed and several API replicas sharing the live state through the
// PostgreSQL server named by TOVLIN_TEST_PG_URL (those cases skip when unset).

#include "scratch_database.h"
#include "server_process.h"
#include "server/command_line.h"
#include "server/match_simulator.h"
#include "server/shared_feed.h"
#include "server/sql_connection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace tovlin::server;
using namespace tovlin::server::test;

namespace {

bool havePostgres() { return !qEnvironmentVariableIsEmpty("TOVLIN_TEST_PG_URL"); }

// A source whose list the test sets: fixture ids, each reply naming its revision.
struct ListFeed : MatchFeed {
  quint64 rev = 1;
  QList<qint64> ids;
  quint64 revision() override { return rev; }
  QByteArray gamesReply() override {
    QJsonArray games;
    for (qint64 id : ids) games.append(QJsonObject{{"id", id}});
    return QJsonDocument(QJsonObject{{"games", games}, {"rev", qint64(rev)}}).toJson(QJsonDocument::Compact);
  }
  std::optional<QByteArray> islandReply(qint64 id) override {
    if (!ids.contains(id)) return std::nullopt;
    return QByteArray("{\"content_state\":{\"id\":") + QByteArray::number(id) + "},\"moment_at\":" +
           QByteArray::number(rev) + "}";
  }
};

// The simulator on a clock the test moves.
FeedSource simulatorAt(const qint64& now, const QString& id = QStringLiteral("sim seed 3")) {
  FeedSource s;
  s.id = id;
  s.clock = [&now] { return now; };
  s.make = [&now](qint64 origin) -> tovlin::json::Result<std::unique_ptr<MatchFeed>> {
    return std::unique_ptr<MatchFeed>(
        std::make_unique<MatchSimulator>(SimulatorOptions{3, 600}, [&now] { return now; }, QStringLiteral("http://h"), origin));
  };
  return s;
}

constexpr int kByHand = 3'600'000;  // timers that never fire within a test: steps are taken by hand

std::optional<qint64> storedOrigin(const ScratchDatabase& db) {
  auto c = openShared(db.url(), QStringLiteral("test"));
  if (!c.ok()) return std::nullopt;
  std::optional<qint64> origin;
  {
    QSqlQuery q(QSqlDatabase::database(*c));
    if (q.exec(QStringLiteral("SELECT origin_ms FROM live_tick WHERE id = 1")) && q.next() && !q.value(0).isNull())
      origin = q.value(0).toLongLong();
  }
  closeConnection(*c);
  return origin;
}

// The island rows stored, as fixture ids.
QList<qint64> storedIslands(const QString& connection) {
  QSqlQuery q(QSqlDatabase::database(connection));
  q.exec(QStringLiteral("SELECT substr(key, 8)::bigint FROM live_replies WHERE key LIKE 'island:%' ORDER BY 1"));
  QList<qint64> ids;
  while (q.next()) ids.append(q.value(0).toLongLong());
  return ids;
}

class TestScaleOut : public QObject {
  Q_OBJECT

 private slots:
  void rolesOnTheCommandLine_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");  // empty: accepted
    const QString pg = QStringLiteral("postgres://u@127.0.0.1:5432/db");
    QTest::newRow("default all") << QStringList{} << QString();
    QTest::newRow("all on sqlite") << QStringList{"--role", "all", "--db", ":memory:"} << QString();
    QTest::newRow("feed on pg") << QStringList{"--role", "feed", "--db", pg} << QString();
    QTest::newRow("api on pg") << QStringList{"--role", "api", "--db", pg} << QString();
    QTest::newRow("feed without db") << QStringList{"--role", "feed"} << QStringLiteral("PostgreSQL");
    QTest::newRow("api on sqlite") << QStringList{"--role", "api", "--db", ":memory:"} << QStringLiteral("PostgreSQL");
    QTest::newRow("api with scenario") << QStringList{"--role", "api", "--db", pg, "--scenario", "x.json"}
                                       << QStringLiteral("feed");
    QTest::newRow("unknown role") << QStringList{"--role", "both"} << QStringLiteral("all, feed or api");
  }
  void rolesOnTheCommandLine() {
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    const auto cl = parseCommandLine(QStringList{"tovlin-server", "--anon-key", "k"} + args, QStringLiteral("1.0"));
    if (error.isEmpty()) {
      QVERIFY2(cl.ok(), qPrintable(cl.ok() ? QString() : cl.error().message));
    } else {
      QVERIFY(!cl.ok());
      QVERIFY2(cl.error().message.contains(error), qPrintable(cl.error().message));
    }
  }

  void migrationsAreSafeTwiceAndRefuseNewer() {
    if (!havePostgres()) QSKIP("TOVLIN_TEST_PG_URL is not set: no PostgreSQL server to test against");
    auto scratch = ScratchDatabase::create(QStringLiteral("migrate"));
    QVERIFY(scratch);
    const std::optional<DatabaseUrl> url = scratch->url();
    auto name = openShared(*url, QStringLiteral("test"));
    QVERIFY2(name.ok(), qPrintable(name.ok() ? QString() : name.error().message));
    for (int i = 0; i < 2; ++i) {
      const auto v = LiveSchema::migrate(*name);
      QVERIFY2(v.ok(), qPrintable(v.ok() ? QString() : v.error().message));
      QCOMPARE(*v, LiveSchema::kVersion);
    }
    {
      QSqlDatabase db = QSqlDatabase::database(*name);
      QSqlQuery q(db);
      QVERIFY(q.exec(QStringLiteral("INSERT INTO tovlin_live_schema (version) VALUES (%1)").arg(LiveSchema::kVersion + 1)));
      const auto v = LiveSchema::migrate(*name);
      QVERIFY(!v.ok());
      QVERIFY2(v.error().message.contains(QStringLiteral("newer")), qPrintable(v.error().message));
      QVERIFY(!ReplicaFeed::open(*url).ok());
      QVERIFY(q.exec(QStringLiteral("DELETE FROM tovlin_live_schema WHERE version > %1").arg(LiveSchema::kVersion)));
    }
    QSqlDatabase::removeDatabase(*name);
  }

  // A fixture's row outlives its place in the list by the grace time, then
  // goes, from the table and from a replica's memory in the same tick; rows a
  // dead writer left behind go the same way once a new writer takes over.
  void departedFixturesArePruned() {
    if (!havePostgres()) QSKIP("TOVLIN_TEST_PG_URL is not set: no PostgreSQL server to test against");
    auto scratch = ScratchDatabase::create(QStringLiteral("prune"));
    QVERIFY(scratch);
    constexpr qint64 kGraceMs = 300;
    auto owned = std::make_unique<ListFeed>();
    ListFeed* source = owned.get();
    source->ids = {1, 2, 3};
    auto writer = FeedWriter::start(scratch->url(), std::move(owned), {}, kByHand, kGraceMs);
    QVERIFY2(writer.ok(), qPrintable(writer.ok() ? QString() : writer.error().message));
    QVERIFY((*writer)->holdsLock());
    auto replica = ReplicaFeed::open(scratch->url(), kByHand);
    QVERIFY(replica.ok());
    auto inspect = openShared(scratch->url(), QStringLiteral("inspect"));
    QVERIFY(inspect.ok());
    auto step = [&](QList<qint64> ids) {
      source->ids = std::move(ids);
      ++source->rev;
      (*writer)->step();
      (*replica)->refresh();
      (*replica)->revision();
    };
    QCOMPARE(storedIslands(*inspect), (QList<qint64>{1, 2, 3}));

    step({2, 3, 4});  // 1 leaves the list: kept for the grace time
    QCOMPARE(storedIslands(*inspect), (QList<qint64>{1, 2, 3, 4}));
    QVERIFY((*replica)->islandReply(1).has_value());

    step({2, 3, 1});  // 1 is back within its grace; 4 leaves
    QCOMPARE(storedIslands(*inspect), (QList<qint64>{1, 2, 3, 4}));
    QTest::qWait(kGraceMs + 100);
    step({2, 3, 1});
    QCOMPARE(storedIslands(*inspect), (QList<qint64>{1, 2, 3}));
    QVERIFY(!(*replica)->islandReply(4).has_value());
    QVERIFY((*replica)->islandReply(1).has_value());
    QVERIFY((*replica)->islandReply(2).has_value());

    // A row nobody lists any more, as a writer that died mid-change leaves it.
    {
      QSqlQuery q(QSqlDatabase::database(*inspect));
      QVERIFY(q.exec(QStringLiteral("INSERT INTO live_replies (key, tick, body) VALUES ('island:99', 0, '\\x7b7d')")));
    }
    writer = tovlin::json::Error{};
    auto next = std::make_unique<ListFeed>();
    source = next.get();
    source->ids = {1, 2, 3};
    writer = FeedWriter::start(scratch->url(), std::move(next), {}, kByHand, kGraceMs);
    QVERIFY(writer.ok() && (*writer)->holdsLock());
    QCOMPARE(storedIslands(*inspect), (QList<qint64>{1, 2, 3, 99}));
    QTest::qWait(kGraceMs + 100);
    step({1, 2, 3});
    QCOMPARE(storedIslands(*inspect), (QList<qint64>{1, 2, 3}));
    closeConnection(*inspect);
  }

  // A replica that has not heard of a tick yet reads it from the store when
  // asked for it, also over a connection that dropped meanwhile; a tick the
  // store does not have is not waited for.
  void aReplicaBehindReadsTheStoreFirst() {
    if (!havePostgres()) QSKIP("TOVLIN_TEST_PG_URL is not set: no PostgreSQL server to test against");
    auto db = ScratchDatabase::create(QStringLiteral("reach"));
    QVERIFY(db);
    qint64 now = 1'800'000'000'000;
    auto writer = FeedWriter::start(db->url(), simulatorAt(now), {}, kByHand);
    QVERIFY2(writer.ok(), qPrintable(writer.ok() ? QString() : writer.error().message));
    QVERIFY((*writer)->holdsLock());
    auto replica = ReplicaFeed::open(db->url(), kByHand);
    QVERIFY2(replica.ok(), qPrintable(replica.ok() ? QString() : replica.error().message));
    ReplicaFeed& r = **replica;
    QCOMPARE(r.revision(), (*writer)->tick());
    const auto asked = [] { return std::chrono::steady_clock::now(); };

    now += 5000;
    (*writer)->step();  // no event loop runs: the replica has not heard
    const quint64 written = (*writer)->tick();
    QVERIFY(r.revision() < written);
    QCOMPARE(r.reach(written, asked()), MatchFeed::Reach::Reached);
    QCOMPARE(r.revision(), written);
    MatchSimulator reference(SimulatorOptions{3, 600}, [&now] { return now; }, QStringLiteral("http://h"), storedOrigin(*db));
    QCOMPARE(r.gamesReply(), reference.gamesReply());

    // Asked again by a request older than that read: no second read, the same answer.
    const auto before = asked();
    QCOMPARE(r.reach(written + 5, asked()), MatchFeed::Reach::Behind);
    QCOMPARE(r.reach(written + 5, before), MatchFeed::Reach::Behind);

    now += 5000;
    (*writer)->step();
    QCOMPARE(db->terminate(QStringLiteral("replica")), 1);
    QCOMPARE(r.reach((*writer)->tick(), asked()), MatchFeed::Reach::Reached);
    QCOMPARE(r.revision(), (*writer)->tick());
  }

  // The standby keeps the same matches running from the stored origin: taking
  // over writes nothing until they change, then what the first feed would have.
  void theStandbyContinuesTheSameMatches() {
    if (!havePostgres()) QSKIP("TOVLIN_TEST_PG_URL is not set: no PostgreSQL server to test against");
    auto db = ScratchDatabase::create(QStringLiteral("standby"));
    QVERIFY(db);
    qint64 now = 1'800'000'000'000;
    QStringList lines;
    const auto log = [&lines](const QString& line) { lines.append(line); };
    auto first = FeedWriter::start(db->url(), simulatorAt(now), log, kByHand);
    QVERIFY(first.ok() && (*first)->holdsLock());
    const qint64 origin = now;
    now += 120'000;  // the standby starts two minutes later
    auto standby = FeedWriter::start(db->url(), simulatorAt(now), log, kByHand);
    QVERIFY(standby.ok());
    QVERIFY(!(*standby)->holdsLock());
    now += 3000;
    (*first)->step();
    (*standby)->step();
    const quint64 last = (*first)->tick();
    QCOMPARE(storedOrigin(*db), std::optional<qint64>(origin));

    first = tovlin::json::Error{};  // its session and lock go, once the server has seen it close
    QTRY_VERIFY_WITH_TIMEOUT(((*standby)->step(), (*standby)->holdsLock()), 5000);
    QCOMPARE((*standby)->tick(), last);  // nothing changed since: no tick written twice
    now += 3000;
    (*standby)->step();
    QCOMPARE((*standby)->tick(), last + 1);
    auto replica = ReplicaFeed::open(db->url(), kByHand);
    QVERIFY(replica.ok());
    MatchSimulator reference(SimulatorOptions{3, 600}, [&now] { return now; }, QStringLiteral("http://h"), origin);
    QCOMPARE((*replica)->revision(), last + 1);
    QCOMPARE((*replica)->gamesReply(), reference.gamesReply());

    // A feed that would make other matches says so and starts its own.
    standby = tovlin::json::Error{};
    auto other = FeedWriter::start(db->url(), simulatorAt(now, QStringLiteral("sim seed 4")), log, kByHand);
    QVERIFY(other.ok());
    QTRY_VERIFY_WITH_TIMEOUT(((*other)->step(), (*other)->holdsLock()), 5000);
    QCOMPARE(storedOrigin(*db), std::optional<qint64>(now));
    QVERIFY2(lines.filter(QStringLiteral("starting anew")).size() == 1, qPrintable(lines.join('\n')));
  }

  // The database drops the writer's session (a restart, a failover, an
  // administrator): the writer reconnects, takes the lock again and counts on
  // from the stored tick, with one log line for the loss, not one a step.
  void theWriterSurvivesALostConnection() {
    if (!havePostgres()) QSKIP("TOVLIN_TEST_PG_URL is not set: no PostgreSQL server to test against");
    auto scratch = ScratchDatabase::create(QStringLiteral("lost"));
    QVERIFY(scratch);
    auto owned = std::make_unique<ListFeed>();
    ListFeed* source = owned.get();
    source->ids = {1, 2};
    QStringList lines;
    auto writer = FeedWriter::start(scratch->url(), std::move(owned), [&lines](const QString& l) { lines.append(l); },
                                    kByHand);
    QVERIFY(writer.ok() && (*writer)->holdsLock());
    const quint64 before = (*writer)->tick();
    auto inspect = openShared(scratch->url(), QStringLiteral("inspect"));
    QVERIFY(inspect.ok());
    QSqlQuery q(QSqlDatabase::database(*inspect));
    QVERIFY(q.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                  "WHERE datname = current_database() AND pid <> pg_backend_pid()")));
    lines.clear();
    for (int i = 0; i < 5; ++i) {
      ++source->rev;
      (*writer)->step();
    }
    QVERIFY2((*writer)->holdsLock(), qPrintable(lines.join('\n')));
    QVERIFY2((*writer)->tick() > before, qPrintable(lines.join('\n')));
    QVERIFY(q.exec(QStringLiteral("SELECT tick FROM live_tick")) && q.next());
    QCOMPARE(q.value(0).toULongLong(), (*writer)->tick());
    QVERIFY2(lines.size() <= 3, qPrintable(lines.join('\n')));  // lost, reconnected, writing from tick N
    q = QSqlQuery();
    closeConnection(*inspect);
  }

  // Two replicas answer the same bytes for the same tick, ticks never go
  // back, and a standby feed carries on when the writing one is killed.
  void replicasAgreeAndTheStandbyTakesOver() {
    if (!havePostgres()) QSKIP("TOVLIN_TEST_PG_URL is not set: no PostgreSQL server to test against");
    auto scratch = ScratchDatabase::create(QStringLiteral("agree"));
    QVERIFY(scratch);
    const QString db = scratch->text();
    const QStringList fast{QStringLiteral("--speed"), QStringLiteral("3000")};
    auto feed = startServer(db, QStringLiteral("feed"), fast);
    QVERIFY(feed);
    auto standby = startServer(db, QStringLiteral("feed"), fast);
    QVERIFY(standby);
    const QStringList anyPort{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--threads"),
                              QStringLiteral("1")};
    std::unique_ptr<ServerProcess> api[2] = {startServer(db, QStringLiteral("api"), anyPort),
                                      startServer(db, QStringLiteral("api"), anyPort)};
    QVERIFY(api[0] && api[1]);
    QVERIFY(api[0]->base.isValid() && api[1]->base.isValid());

    QNetworkAccessManager nam;
    QHash<quint64, QByteArray> games;    // tick -> list bytes, from whichever replica saw it first
    QHash<quint64, QByteArray> islands;  // tick -> the first fixture's island bytes
    quint64 last[2] = {0, 0};
    int agreed = 0;
    qint64 fixture = 0;
    auto poll = [&](int i) {
      const Answer a = fetch(nam, QUrl(api[i]->base.toString() + "/functions/v1/mac-notch?part=live"));
      QCOMPARE(a.status, 200);
      QVERIFY2(a.tick >= last[i], "a replica's tick went back");
      last[i] = a.tick;
      if (a.tick == 0) return;
      if (const auto it = games.constFind(a.tick); it != games.constEnd()) {
        QVERIFY2(*it == a.body, "two answers for one tick differ");
        ++agreed;
      } else {
        games.insert(a.tick, a.body);
      }
      const QJsonArray list = QJsonDocument::fromJson(a.body).object().value("games").toArray();
      QVERIFY(!list.isEmpty());
      if (!fixture) fixture = list.first().toObject().value("id").toInteger();
      const Answer is = fetch(nam, QUrl(api[i]->base.toString() + "/functions/v1/la-island-state"), "POST",
                              QByteArray("{\"fixture_id\":") + QByteArray::number(fixture) + "}");
      QCOMPARE(is.status, 200);
      if (const auto it = islands.constFind(is.tick); it != islands.constEnd()) {
        QVERIFY2(*it == is.body, "two island answers for one tick differ");
      } else {
        islands.insert(is.tick, is.body);
      }
    };

    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 3000) {
      poll(0);
      poll(1);
      if (QTest::currentTestFailed()) return;
      QTest::qWait(20);
    }
    QVERIFY2(games.size() >= 3, "the feed did not move");
    QVERIFY2(agreed > 0, "the replicas never answered the same tick");

    // The writer dies without a word; the standby finds the lock free and continues the count.
    const quint64 before = std::max(last[0], last[1]);
    feed->process->kill();
    feed->process->waitForFinished(2000);
    t.restart();
    while (t.elapsed() < 10000 && std::min(last[0], last[1]) <= before + 2) {
      poll(0);
      poll(1);
      if (QTest::currentTestFailed()) return;
      QTest::qWait(50);
    }
    QVERIFY2(std::min(last[0], last[1]) > before + 2, "the standby feed did not take over");
  }
};

}  // namespace

QTEST_GUILESS_MAIN(TestScaleOut)
#include "tst_scale_out_pg.moc"
