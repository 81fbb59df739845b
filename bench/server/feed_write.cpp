// The feed's write cost per tick: a FeedWriter over a source of N live
// matches that all change every tick (each ball moves every match in play),
// stepped by hand against the PostgreSQL server at PG_URL, each N in a
// database of its own. Prints one line per N:
//   matches<TAB>median ms per tick<TAB>rows per tick<TAB>reply bytes per tick<TAB>WAL bytes per tick
//   bench_feed_write PG_URL TICKS N…
// N = 0 is a tick that writes the games list only: the fixed cost.

#include "server/match_simulator.h"
#include "server/shared_feed.h"
#include "server/sql_connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

using namespace tovlin::server;

namespace {

// N copies of the simulator's own list entry and its largest island reply,
// each made different per fixture and per tick.
// The replies are made in advance(), so a step times the feed's own work.
class ManyMatches : public MatchFeed {
 public:
  ManyMatches(int matches, const QJsonObject& entry, const QByteArray& island)
      : matches_(matches), entry_(entry), island_(island.left(island.lastIndexOf('}'))) {
    advance();
  }
  void advance() {
    ++rev_;
    QJsonArray games;
    islands_.clear();
    for (int i = 0; i < matches_; ++i) {
      QJsonObject g = entry_;
      g.insert(QStringLiteral("id"), 700000 + i);
      g.insert(QStringLiteral("subtitle"), QStringLiteral("Match %1 · ball %2").arg(i + 1).arg(rev_));
      games.append(g);
      islands_.insert(700000 + i, island_ + ",\"bench\":\"" + QByteArray::number(i) + "-" + QByteArray::number(rev_) + "\"}");
    }
    games_ = QJsonDocument(QJsonObject{{QStringLiteral("games"), games}, {QStringLiteral("at"), qint64(rev_)}})
                 .toJson(QJsonDocument::Compact);
  }
  quint64 revision() override { return rev_; }
  QByteArray gamesReply() override { return games_; }
  std::optional<QByteArray> islandReply(qint64 id) override {
    const auto it = islands_.constFind(id);
    if (it == islands_.constEnd()) return std::nullopt;
    return *it;
  }

 private:
  int matches_;
  QJsonObject entry_;
  QByteArray island_;
  quint64 rev_ = 0;
  QByteArray games_;
  QHash<qint64, QByteArray> islands_;
};

qint64 walBytes(const QString& connection, QString* lsn) {
  QSqlQuery q(QSqlDatabase::database(connection));
  if (lsn->isEmpty()) {
    q.exec(QStringLiteral("SELECT pg_current_wal_lsn()::text"));
    if (q.next()) *lsn = q.value(0).toString();
    return 0;
  }
  q.prepare(QStringLiteral("SELECT pg_wal_lsn_diff(pg_current_wal_lsn(), ?::pg_lsn)"));
  q.addBindValue(*lsn);
  if (!q.exec() || !q.next()) return -1;
  return q.value(0).toLongLong();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const auto url = args.size() >= 4 ? DatabaseUrl::parse(args[1]) : std::nullopt;
  if (!url) {
    std::fprintf(stderr, "usage: bench_feed_write PG_URL TICKS N...\n");
    return 2;
  }
  const int ticks = std::max(1, args[2].toInt());

  MatchSimulator sim(SimulatorOptions{}, [] { return qint64(1'800'000'000'000); }, QStringLiteral("http://127.0.0.1:8080"));
  const QJsonArray simGames = QJsonDocument::fromJson(sim.gamesReply()).object().value(QStringLiteral("games")).toArray();
  QByteArray island;
  for (const QJsonValue& g : simGames) {
    const auto body = sim.islandReply(g.toObject().value(QStringLiteral("id")).toInteger());
    if (body && body->size() > island.size()) island = *body;
  }
  const QJsonObject entry = simGames.first().toObject();

  auto admin = openShared(*url, QStringLiteral("bench"));
  if (!admin.ok()) {
    std::fprintf(stderr, "bench_feed_write: %s\n", qPrintable(admin.error().message));
    return 1;
  }
  for (int a = 3; a < args.size(); ++a) {
    const int matches = args[a].toInt();
    DatabaseUrl own = *url;
    own.databaseName = QStringLiteral("tovlin_bench_feed_%1").arg(matches);
    QSqlQuery(QSqlDatabase::database(*admin)).exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(own.databaseName));
    QSqlQuery(QSqlDatabase::database(*admin)).exec(QStringLiteral("CREATE DATABASE %1").arg(own.databaseName));
    auto owned = std::make_unique<ManyMatches>(matches, entry, island);
    ManyMatches* source = owned.get();
    auto writer = FeedWriter::start(own, std::move(owned), [](const QString& line) {
      std::fprintf(stderr, "%s\n", qPrintable(line));
    }, 3600 * 1000);
    if (!writer.ok() || !(*writer)->holdsLock()) {
      std::fprintf(stderr, "bench_feed_write: %s\n", writer.ok() ? "no writer lock" : qPrintable(writer.error().message));
      return 1;
    }
    auto probe = openShared(own, QStringLiteral("probe"));
    if (!probe.ok()) return 1;
    const int warmup = std::max(5, ticks / 10);
    for (int i = 0; i < warmup; ++i) {
      source->advance();
      (*writer)->step();
    }
    qint64 bytes = 0;
    {
      bytes += source->gamesReply().size();
      for (int i = 0; i < matches; ++i) bytes += source->islandReply(700000 + i)->size();
    }
    QString lsn;
    walBytes(*probe, &lsn);
    const quint64 firstTick = (*writer)->tick();
    QList<double> ms;
    for (int i = 0; i < ticks; ++i) {
      source->advance();
      QElapsedTimer t;
      t.start();
      (*writer)->step();
      ms.append(t.nsecsElapsed() / 1e6);
    }
    const qint64 wal = walBytes(*probe, &lsn);
    if ((*writer)->tick() != firstTick + quint64(ticks)) {
      std::fprintf(stderr, "bench_feed_write: %d matches: a tick was not written\n", matches);
      return 1;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%d\t%.3f\t%d\t%lld\t%lld\n", matches, ms[ms.size() / 2], matches + 1, static_cast<long long>(bytes),
                static_cast<long long>(wal / ticks));
    std::fflush(stdout);
    closeConnection(*probe);
    writer = tovlin::json::Error{};
    QSqlQuery(QSqlDatabase::database(*admin))
        .exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(own.databaseName));
  }
  closeConnection(*admin);
  return 0;
}
