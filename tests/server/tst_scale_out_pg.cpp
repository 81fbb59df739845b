// One feed and several API replicas sharing the live state through the
// PostgreSQL server named by TOVLIN_TEST_PG_URL (those cases skip when unset).

#include "server/command_line.h"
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

namespace {

const QByteArray kKey = "scale-out-test-key";

struct Answer {
  int status = 0;
  quint64 tick = 0;
  QByteArray body;
};

Answer fetch(QNetworkAccessManager& nam, const QUrl& url, const QByteArray& method = "GET", const QByteArray& body = {}) {
  QNetworkRequest r(url);
  r.setRawHeader("apikey", kKey);
  r.setRawHeader("Authorization", "Bearer " + kKey);
  if (!body.isEmpty()) r.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  QNetworkReply* reply = nam.sendCustomRequest(r, method, body);
  QSignalSpy done(reply, &QNetworkReply::finished);
  if (!reply->isFinished()) done.wait(5000);
  Answer a{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->rawHeader("X-Tovlin-Tick").toULongLong(),
           reply->readAll()};
  reply->deleteLater();
  return a;
}

// A tovlin-server process; for an api one, the address it listens on.
struct Server {
  std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
  QUrl base;

  ~Server() {
    if (process->state() != QProcess::NotRunning) {
      process->terminate();
      if (!process->waitForFinished(5000)) process->kill();
      process->waitForFinished(2000);
    }
  }
};

std::unique_ptr<Server> startServer(const QString& role, const QStringList& extra = {}) {
  auto s = std::make_unique<Server>();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TOVLIN_SERVER_ANON_KEY"), QString::fromLatin1(kKey));
  s->process->setProcessEnvironment(env);
  s->process->setProcessChannelMode(QProcess::MergedChannels);
  QStringList args{QStringLiteral("--role"), role, QStringLiteral("--db"), qEnvironmentVariable("TOVLIN_TEST_PG_URL")};
  args << extra;
  s->process->start(QStringLiteral(TOVLIN_SERVER_EXE), args);
  if (!s->process->waitForStarted(5000)) return nullptr;
  const QString wanted = role == QLatin1String("api") ? QStringLiteral("listening on ") : QStringLiteral("feed writing to");
  QByteArray out;
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 10000 && !out.contains(wanted.toUtf8())) {
    s->process->waitForReadyRead(200);
    out += s->process->readAll();
    if (s->process->state() == QProcess::NotRunning) break;
  }
  if (!out.contains(wanted.toUtf8())) {
    qWarning("%s", out.constData());
    return nullptr;
  }
  static const QRegularExpression url(QStringLiteral("listening on (http://[0-9.]+:[0-9]+)"));
  if (const auto m = url.match(QString::fromUtf8(out)); m.hasMatch()) s->base = QUrl(m.captured(1));
  return s;
}

bool havePostgres() { return !qEnvironmentVariableIsEmpty("TOVLIN_TEST_PG_URL"); }

// A database of its own on the test server, dropped at the end: the live
// tables here are not shared with other suites running at the same time.
struct ScratchDatabase {
  DatabaseUrl url;
  QString admin;  // connection to the server's own test database

  ScratchDatabase() {
    const auto base = DatabaseUrl::parse(qEnvironmentVariable("TOVLIN_TEST_PG_URL"));
    if (!base) return;
    auto name = openShared(*base, QStringLiteral("scratch"));
    if (!name.ok()) return;
    admin = *name;
    url = *base;
    url.databaseName = QStringLiteral("tovlin_scratch_%1").arg(QCoreApplication::applicationPid());
    QSqlQuery q(QSqlDatabase::database(admin));
    q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(url.databaseName));
    if (!q.exec(QStringLiteral("CREATE DATABASE %1").arg(url.databaseName))) url = DatabaseUrl{};
  }
  ~ScratchDatabase() {
    if (admin.isEmpty()) return;
    if (!url.databaseName.isEmpty())
      QSqlQuery(QSqlDatabase::database(admin)).exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(url.databaseName));
    closeConnection(admin);
  }
  bool ok() const { return !url.databaseName.isEmpty(); }
};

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

// The island rows stored, as fixture ids.
QList<qint64> storedIslands(const QString& connection) {
  QSqlQuery q(QSqlDatabase::database(connection));
  q.exec(QStringLiteral("SELECT substr(key, 8)::bigint FROM live_replies WHERE key LIKE 'island:%' ORDER BY 1"));
  QList<qint64> ids;
  while (q.next()) ids.append(q.value(0).toLongLong());
  return ids;
}

}  // namespace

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
    const auto url = DatabaseUrl::parse(qEnvironmentVariable("TOVLIN_TEST_PG_URL"));
    QVERIFY(url);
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
    ScratchDatabase scratch;
    QVERIFY(scratch.ok());
    constexpr qint64 kGraceMs = 300;
    constexpr int kNoTimer = 3600 * 1000;  // the test steps by hand
    auto owned = std::make_unique<ListFeed>();
    ListFeed* source = owned.get();
    source->ids = {1, 2, 3};
    auto writer = FeedWriter::start(scratch.url, std::move(owned), {}, kNoTimer, kGraceMs);
    QVERIFY2(writer.ok(), qPrintable(writer.ok() ? QString() : writer.error().message));
    QVERIFY((*writer)->holdsLock());
    auto replica = ReplicaFeed::open(scratch.url, kNoTimer);
    QVERIFY(replica.ok());
    auto inspect = openShared(scratch.url, QStringLiteral("inspect"));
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
    writer = FeedWriter::start(scratch.url, std::move(next), {}, kNoTimer, kGraceMs);
    QVERIFY(writer.ok() && (*writer)->holdsLock());
    QCOMPARE(storedIslands(*inspect), (QList<qint64>{1, 2, 3, 99}));
    QTest::qWait(kGraceMs + 100);
    step({1, 2, 3});
    QCOMPARE(storedIslands(*inspect), (QList<qint64>{1, 2, 3}));
    closeConnection(*inspect);
  }

  // The database drops the writer's session (a restart, a failover, an
  // administrator): the writer reconnects, takes the lock again and counts on
  // from the stored tick, with one log line for the loss, not one a step.
  void theWriterSurvivesALostConnection() {
    if (!havePostgres()) QSKIP("TOVLIN_TEST_PG_URL is not set: no PostgreSQL server to test against");
    ScratchDatabase scratch;
    QVERIFY(scratch.ok());
    auto owned = std::make_unique<ListFeed>();
    ListFeed* source = owned.get();
    source->ids = {1, 2};
    QStringList lines;
    auto writer = FeedWriter::start(scratch.url, std::move(owned), [&lines](const QString& l) { lines.append(l); },
                                    3600 * 1000);
    QVERIFY(writer.ok() && (*writer)->holdsLock());
    const quint64 before = (*writer)->tick();
    auto inspect = openShared(scratch.url, QStringLiteral("inspect"));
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
    const QStringList fast{QStringLiteral("--speed"), QStringLiteral("3000")};
    auto feed = startServer(QStringLiteral("feed"), fast);
    QVERIFY(feed);
    auto standby = startServer(QStringLiteral("feed"), fast);
    QVERIFY(standby);
    const QStringList anyPort{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--threads"),
                              QStringLiteral("1")};
    std::unique_ptr<Server> api[2] = {startServer(QStringLiteral("api"), anyPort),
                                      startServer(QStringLiteral("api"), anyPort)};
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

QTEST_GUILESS_MAIN(TestScaleOut)
#include "tst_scale_out_pg.moc"
