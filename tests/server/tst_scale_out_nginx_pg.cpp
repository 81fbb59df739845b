// The scale-out deployment end to end on loopback: a throw-away PostgreSQL
// database, one feed and a standby, three api replicas, and nginx in front
// with deploy/'s upstream configuration rewritten for this run's ports.
// Clients poll through nginx while a replica is killed, the feed is killed
// and a replica's database session is ended. Skips unless TOVLIN_TEST_PG_URL
// names a server and nginx is installed.

#include "scratch_database.h"
#include "server/match_simulator.h"
#include "server_process.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QSqlDriver>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace tovlin::server;
using namespace tovlin::server::test;

namespace {

constexpr int kSpeed = 600;  // balls a minute: a simulated minute at the default pace every three seconds
constexpr int kSeed = 5;

// deploy/'s nginx file with this run's addresses: the upstream's server lines
// become one per replica (keeping their health-check parameters), and the
// listener moves to loopback. Empty when the file no longer has those lines.
QByteArray upstreamConfig(const QByteArray& deployed, const QList<quint16>& replicas, quint16 listen) {
  static const QRegularExpression serverLine(QStringLiteral("^(\\s*)server\\s+[0-9.]+:[0-9]+(\\s[^;]*)?;\\s*(#.*)?$"));
  static const QRegularExpression listenLine(QStringLiteral("^(\\s*)listen\\s+80;\\s*$"));
  QByteArray out;
  bool servers = false, listened = false;
  for (const QByteArray& line : deployed.split('\n')) {
    const QString text = QString::fromUtf8(line);
    if (const auto m = serverLine.match(text); m.hasMatch()) {
      if (!servers)
        for (quint16 port : replicas)
          out += QStringLiteral("%1server 127.0.0.1:%2%3;\n").arg(m.captured(1)).arg(port).arg(m.captured(2)).toUtf8();
      servers = true;
      continue;
    }
    if (const auto m = listenLine.match(text); m.hasMatch()) {
      out += QStringLiteral("%1listen 127.0.0.1:%2;\n").arg(m.captured(1)).arg(listen).toUtf8();
      listened = true;
      continue;
    }
    out += line + '\n';
  }
  return servers && listened ? out : QByteArray();
}

quint16 freePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

// One notch polling through nginx the way the app does: the list, then the
// island of the games it shows, always with the newest tick it has seen.
struct Client {
  std::unique_ptr<QNetworkAccessManager> nam = std::make_unique<QNetworkAccessManager>();
  quint64 seen = 0;
  int retries = 0;  // requests that had to be sent again
  int stale = 0;    // answers older than a tick already seen
  int rounds = 0;
  QHash<qint64, QStringList> moments;  // fixture -> moment_at values, each change once
};

}  // namespace

class TestScaleOutNginx : public QObject {
  Q_OBJECT

  QList<quint64> notified_;  // every tick the store announced, in order
  QMap<quint64, QByteArray> lists_;                  // tick -> list bytes
  QMap<QPair<qint64, quint64>, QByteArray> islands_;  // (fixture, tick) -> island bytes
  QHash<quint64, QSet<QByteArray>> listUpstreams_;   // tick -> replicas that answered it
  QUrl front_;
  int listAnswers_ = 0;

  // One request of a client, sent again once when it fails: nginx already
  // tries the next replica, so a second failure is a fault.
  std::optional<Answer> ask(Client& c, const QString& path, const QByteArray& method, const QByteArray& body) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      Answer a = fetch(*c.nam, QUrl(front_.toString() + path), method, body, c.seen ? std::optional(c.seen) : std::nullopt);
      if (a.status == 200) {
        if (a.tick < c.seen) ++c.stale;
        c.seen = std::max(c.seen, a.tick);
        return a;
      }
      ++c.retries;
      qInfo("retry after %d: %s", a.status, a.body.left(200).constData());
    }
    return std::nullopt;
  }

  // One round of a client; false on a fault (the test has failed then).
  bool poll(Client& c) {
    const auto list = ask(c, QStringLiteral("/functions/v1/mac-notch?part=live"), "GET", {});
    if (!list) {
      qWarning("a list request failed twice");
      return false;
    }
    if (!record(lists_, list->tick, list->body, "list")) return false;
    listUpstreams_[list->tick].insert(list->upstream);
    ++listAnswers_;
    const QJsonArray games = QJsonDocument::fromJson(list->body).object().value(QStringLiteral("games")).toArray();
    // Two islands, then three: rounds of three and four requests, so that
    // nginx's rotation gives each replica its turn at the list.
    const qsizetype shown = 2 + (c.rounds++ % 2);
    for (qsizetype i = 0; i < std::min(shown, games.size()); ++i) {
      const qint64 id = games.at(i).toObject().value(QStringLiteral("id")).toInteger();
      const auto island = ask(c, QStringLiteral("/functions/v1/la-island-state"), "POST",
                              QByteArray("{\"fixture_id\":") + QByteArray::number(id) + "}");
      if (!island) {
        qWarning("an island request failed twice");
        return false;
      }
      if (!record(islands_, qMakePair(id, island->tick), island->body, "island")) return false;
      const QJsonValue moment = QJsonDocument::fromJson(island->body).object().value(QStringLiteral("moment_at"));
      QStringList& seen = c.moments[id];
      if (moment.isString() && (seen.isEmpty() || seen.last() != moment.toString())) seen.append(moment.toString());
    }
    return true;
  }

  // The bytes answered for a key; false when an answer for the same key differs.
  template <class Map, class Key>
  static bool record(Map& into, const Key& key, const QByteArray& body, const char* what) {
    const auto it = into.constFind(key);
    if (it == into.constEnd()) {
      into.insert(key, body);
      return true;
    }
    if (*it == body) return true;
    qWarning("two %s answers for one tick differ", what);
    return false;
  }

  // Every client polls until the store has moved `ticks` on, or fails.
  bool run(std::vector<Client>& clients, int ticks, int deadlineMs) {
    const quint64 until = (notified_.isEmpty() ? 0 : notified_.last()) + quint64(ticks);
    QElapsedTimer t;
    t.start();
    while (notified_.isEmpty() || notified_.last() < until) {
      if (t.elapsed() > deadlineMs) {
        qWarning("the store did not reach tick %llu in %d ms", static_cast<unsigned long long>(until), deadlineMs);
        return false;
      }
      for (Client& c : clients)
        if (!poll(c)) return false;
      QTest::qWait(5);  // pace the clients; notifications arrive meanwhile
    }
    return true;
  }

 private slots:
  void clientsThroughNginxSeeOneStateThroughEveryFailure() {
    if (qEnvironmentVariableIsEmpty("TOVLIN_TEST_PG_URL")) QSKIP("TOVLIN_TEST_PG_URL is not set: no PostgreSQL server to test against");
    const QString nginx = QStandardPaths::findExecutable(QStringLiteral("nginx"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
    const QString nginxOnPath = QStandardPaths::findExecutable(QStringLiteral("nginx"));
    if (nginx.isEmpty() && nginxOnPath.isEmpty()) QSKIP("nginx is not installed (scripts/setup installs it)");
    QElapsedTimer total;
    total.start();

    auto db = ScratchDatabase::create(QStringLiteral("nginx"));
    QVERIFY(db);
    // Every tick the store announces, heard on a session of the test's own.
    auto listener = openShared(db->url(), QStringLiteral("test"));
    QVERIFY(listener.ok());
    QSqlDatabase listen = QSqlDatabase::database(*listener);
    QVERIFY(listen.driver()->subscribeToNotification(QStringLiteral("tovlin_tick")));
    connect(listen.driver(), &QSqlDriver::notification, this,
            [this](const QString&, QSqlDriver::NotificationSource, const QVariant& payload) {
              notified_.append(payload.toString().toULongLong());
            });

    const quint16 frontPort = freePort();
    front_ = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(frontPort));
    const QStringList feedArgs{QStringLiteral("--seed"), QString::number(kSeed), QStringLiteral("--speed"), QString::number(kSpeed),
                               QStringLiteral("--public-url"), front_.toString()};
    auto feed = startServer(db->text(), QStringLiteral("feed"), feedArgs);
    QVERIFY(feed);
    auto standby = startServer(db->text(), QStringLiteral("feed"), feedArgs);
    QVERIFY(standby);
    QVERIFY(standby->output.contains("standing by"));
    std::unique_ptr<ServerProcess> api[3];
    QList<quint16> ports;
    for (auto& a : api) {
      a = startServer(db->text(), QStringLiteral("api"), {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                                                          QStringLiteral("--threads"), QStringLiteral("2")});
      QVERIFY(a && a->base.isValid());
      ports.append(quint16(a->base.port()));
    }

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile deployed(QStringLiteral(TOVLIN_DEPLOY_DIR "/nginx/tovlin.conf"));
    QVERIFY(deployed.open(QIODevice::ReadOnly));
    const QByteArray upstream = upstreamConfig(deployed.readAll(), ports, frontPort);
    QVERIFY2(!upstream.isEmpty(), "deploy/nginx/tovlin.conf no longer has the upstream server lines and the listen line");
    {
      QFile f(dir.filePath(QStringLiteral("tovlin.conf")));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(upstream);
    }
    {
      QFile f(dir.filePath(QStringLiteral("nginx.conf")));
      QVERIFY(f.open(QIODevice::WriteOnly));
      const QString d = dir.path();
      QString conf = QStringLiteral(
                         "daemon off;\nworker_processes 1;\npid %1/nginx.pid;\nerror_log %1/error.log warn;\n"
                         "events { worker_connections 256; }\n"
                         "http {\n  access_log off;\n  client_body_temp_path %1/body;\n  proxy_temp_path %1/proxy;\n"
                         "  fastcgi_temp_path %1/fastcgi;\n  uwsgi_temp_path %1/uwsgi;\n  scgi_temp_path %1/scgi;\n"
                         // Which replica answered, so agreement across replicas is seen to be tested.
                         "  add_header X-Tovlin-Upstream $upstream_addr always;\n  include %1/tovlin.conf;\n}\n")
                         .arg(d);
      if (geteuid() == 0) conf.prepend(QStringLiteral("user root;\n"));  // the workers read the test's private folder
      f.write(conf.toUtf8());
    }
    QProcess front;
    front.setProcessChannelMode(QProcess::MergedChannels);
    front.start(nginx.isEmpty() ? nginxOnPath : nginx,
                {QStringLiteral("-p"), dir.path(), QStringLiteral("-c"), dir.filePath(QStringLiteral("nginx.conf")),
                 QStringLiteral("-e"), dir.filePath(QStringLiteral("error.log"))});
    QVERIFY(front.waitForStarted(5000));
    auto stopFront = qScopeGuard([&front] {
      front.terminate();
      if (!front.waitForFinished(5000)) front.kill();
    });

    std::vector<Client> clients(4);
    // nginx is up, and the feed has written, once a client gets a list through it.
    QNetworkAccessManager probe;
    QTRY_VERIFY_WITH_TIMEOUT(fetch(probe, QUrl(front_.toString() + "/functions/v1/mac-notch?part=live")).tick > 0, 10000);

    // Steady state.
    QVERIFY(run(clients, 8, 15000));
    for (const Client& c : clients) QCOMPARE(c.retries, 0);

    // A replica dies without a word: nginx moves its clients to the others.
    api[0]->kill();
    QVERIFY(run(clients, 8, 15000));
    for (const Client& c : clients) QVERIFY2(c.retries <= 1, "a replica's death cost a client more than one retry");
    QList<int> retriesBefore;
    for (const Client& c : clients) retriesBefore.append(c.retries);

    // The feed dies: the standby takes the lock and counts on.
    const qsizetype beforeTakeover = notified_.size();
    feed->kill();
    QVERIFY(run(clients, 8, 15000));
    QVERIFY2(standby->readOutput().contains("feed: writing from tick"), standby->output.constData());
    QVERIFY(notified_.size() > beforeTakeover);
    for (const Client& c : clients) QCOMPARE(c.stale, 0);  // a replica behind catches up before it answers

    // A replica's database session is ended under it.
    const int ended = db->terminate(QStringLiteral("replica"), 1);
    QCOMPARE(ended, 1);
    QVERIFY(run(clients, 8, 15000));

    for (size_t i = 0; i < clients.size(); ++i) {
      const Client& c = clients[i];
      QCOMPARE(c.retries, retriesBefore[int(i)]);  // neither the feed's death nor a dropped session cost a retry
      QVERIFY2(c.stale <= 1, "more than one answer older than one already seen");
    }
    // Both surviving replicas serve the newest tick again.
    for (int i = 1; i < 3; ++i) {
      QNetworkAccessManager direct;
      QTRY_VERIFY_WITH_TIMEOUT(fetch(direct, QUrl(api[i]->base.toString() + "/functions/v1/mac-notch?part=live")).tick >= notified_.last(),
                               5000);
    }

    // No tick lost or announced twice, across the takeover too.
    QVERIFY(notified_.size() >= 32);
    for (qsizetype i = 1; i < notified_.size(); ++i)
      QVERIFY2(notified_[i] == notified_[i - 1] + 1,
               qPrintable(QStringLiteral("tick %1 followed by %2").arg(notified_[i - 1]).arg(notified_[i])));

    // Agreement was tested: many ticks were answered by more than one replica.
    int agreed = 0;
    for (const auto& who : std::as_const(listUpstreams_)) agreed += who.size() > 1;
    QVERIFY2(agreed >= 10, qPrintable(QStringLiteral("only %1 ticks answered by two replicas").arg(agreed)));

    // Every list served is a state of the one simulation the first feed began,
    // in tick order: the standby continued the same matches, ball for ball.
    std::optional<qint64> origin;
    {
      QSqlQuery q(listen);
      QVERIFY(q.exec(QStringLiteral("SELECT origin_ms FROM live_tick WHERE id = 1")) && q.next());
      origin = q.value(0).toLongLong();
    }
    qint64 now = *origin;
    MatchSimulator reference(SimulatorOptions{kSeed, kSpeed}, [&now] { return now; }, front_.toString(), origin);
    const qint64 msPerSlot = 60000 / kSpeed;
    const qint64 lastSlot = (QDateTime::currentMSecsSinceEpoch() - *origin) / msPerSlot + 2;
    qint64 slot = 0;
    for (auto it = lists_.cbegin(); it != lists_.cend(); ++it) {
      while (slot <= lastSlot && reference.gamesReply() != it.value()) now = *origin + ++slot * msPerSlot;
      QVERIFY2(slot <= lastSlot, qPrintable(QStringLiteral("tick %1 is not a later state of the simulation").arg(it.key())));
    }

    // One announcement per moment: each client saw every fixture's moments in order, none twice.
    int moments = 0;
    for (const Client& c : clients)
      for (const QStringList& seen : c.moments) {
        moments += seen.size();
        for (qsizetype i = 1; i < seen.size(); ++i)
          QVERIFY2(seen[i - 1] < seen[i], qPrintable(QStringLiteral("moment %1 after %2").arg(seen[i], seen[i - 1])));
      }
    QVERIFY(moments > 0);
    qInfo("%d list answers: %lld ticks, %lld distinct lists, %d moments, %d ticks answered by several replicas, %lld ms", listAnswers_,
          static_cast<long long>(notified_.size()), static_cast<long long>(lists_.size()), moments, agreed,
          static_cast<long long>(total.elapsed()));
    QSqlDatabase::database(*listener).close();
  }
};

QTEST_GUILESS_MAIN(TestScaleOutNginx)
#include "tst_scale_out_nginx_pg.moc"
