// One feed and several API replicas sharing the live state through the
// PostgreSQL server named by TOVLIN_TEST_PG_URL (those cases skip when unset).

#include "server/command_line.h"
#include "server/shared_feed.h"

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
