#pragma once
// The live state shared through PostgreSQL: one feed process writes each
// tick's reply bytes, any number of API replicas serve them. The replica is a
// `MatchFeed` like any other, so nothing above the seam knows the difference.

#include "core/json.h"
#include "server/clock.h"
#include "server/database_url.h"
#include "server/match_feed.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>
#include <mutex>

namespace tovlin::server {

enum class Role { All, Feed, Api };

// Versioned schema of the shared live tables.
struct LiveSchema {
  static constexpr int kVersion = 3;
  // Applies what is missing, under a lock so two starts cannot race; refuses
  // a database whose schema is newer than this build knows.
  static json::Result<int> migrate(const QString& connection);
  // The version found, 0 when none; an error for one newer than this build.
  static json::Result<int> check(const QString& connection);
};

// Opens a named PostgreSQL connection (closeConnection closes it); `url` must be a postgres:// one.
json::Result<QString> openShared(const DatabaseUrl& url, const QString& purpose);

// What a feed writes: the simulator or a scenario, made with its clock
// started at a given instant. Two sources with the same `id` started at the
// same instant make the same replies at the same time, in any process.
struct FeedSource {
  QString id;  // says what would make other replies: the seed and speed, the scenario's bytes
  std::function<json::Result<std::unique_ptr<MatchFeed>>(qint64 originMs)> make;
  Clock clock;  // when a new origin is needed; the system clock when empty
};

// Writes the source's replies to PostgreSQL whenever its revision moves, one
// transaction per tick, then NOTIFY. Holds the advisory lock while it writes;
// a second writer polls for the lock and takes over when the first goes,
// continuing the same matches from the stored origin and the stored tick
// (its source runs warm meanwhile).
// Stored rows are bounded: a fixture's row goes `keepDepartedMs` after it
// left the games list (a replica sees the deletion in the same tick).
class FeedWriter : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kLockKey = 0x746f766c696e01;  // one feed writes at a time
  static constexpr qint64 kKeepDepartedMs = 10 * 60 * 1000;  // far beyond a client's 30 s list refresh
  static json::Result<std::unique_ptr<FeedWriter>> start(const DatabaseUrl& url, FeedSource source,
                                                         std::function<void(const QString&)> log, int periodMs = 250,
                                                         qint64 keepDepartedMs = kKeepDepartedMs);
  // A source made already (a test's, a benchmark's), written as it is from
  // any origin; a feed that takes over from it runs its own matches.
  static json::Result<std::unique_ptr<FeedWriter>> start(const DatabaseUrl& url, std::unique_ptr<MatchFeed> source,
                                                         std::function<void(const QString&)> log, int periodMs = 250,
                                                         qint64 keepDepartedMs = kKeepDepartedMs);
  ~FeedWriter() override;

  bool holdsLock() const { return locked_; }
  quint64 tick() const { return tick_; }
  // One step by hand (the timer calls it): takes the lock if free, writes a tick if due.
  void step();

 private:
  FeedWriter() = default;
  json::Result<bool> writeTick();
  json::Result<bool> takeOver();  // with the lock just taken: the stored tick, origin and bytes
  void standBy();
  // Builds the source for `origin` unless the one held already runs from it.
  json::Result<bool> runFrom(qint64 origin);
  void note(const QString& line);  // logs a failure once, not every step it repeats
  void lost(const QString& line);  // notes a failure; a dead session is reopened next step

  QString connection_;
  FeedSource make_;
  std::unique_ptr<MatchFeed> source_;
  std::optional<qint64> origin_;  // the source's
  bool madeAlready_ = false;      // the source runs from no origin of ours
  std::function<void(const QString&)> log_;
  QTimer timer_;
  bool locked_ = false;
  bool broken_ = false;  // the session died: reopen before anything else
  QString lastNote_;
  quint64 tick_ = 0;
  std::optional<quint64> sourceRevision_;
  QHash<QByteArray, QByteArray> written_;  // key -> bytes last written, to write only what changed
  QSet<QByteArray> listed_;               // island keys of the last list (after taking the lock: every stored one)
  QHash<QByteArray, qint64> departed_;    // island key -> when it left the list, on clock_
  qint64 keepDepartedMs_ = kKeepDepartedMs;
  QElapsedTimer clock_;
};

// The replies a feed process wrote, kept in memory and refreshed on NOTIFY
// and on a short poll (a notification may be missed; the connection may drop).
// `revision()` is the tick; the replies belong to the tick it last returned.
class ReplicaFeed : public QObject, public MatchFeed {
  Q_OBJECT
 public:
  static constexpr int kMaxIslands = 8192;
  static json::Result<std::unique_ptr<ReplicaFeed>> open(const DatabaseUrl& url, int pollMs = 1000);
  ~ReplicaFeed() override;

  quint64 revision() override;
  QByteArray gamesReply() override;
  std::optional<QByteArray> islandReply(qint64 fixtureId) override;
  bool fetches() const override { return true; }
  // At most one read and one reconnect, each bounded by the connection's time-outs.
  Reach reach(quint64 tick, std::chrono::steady_clock::time_point asked) override;

  // Reads what is newer than the held tick (the timer and notifications call it).
  void refresh();

 private:
  struct Snapshot {
    quint64 tick = 0;
    QByteArray games = QByteArrayLiteral("{\"games\":[]}");
    QHash<qint64, QByteArray> islands;
  };
  ReplicaFeed() = default;
  bool reconnect();
  bool read();  // false when the store could not be read
  quint64 heldTick();

  DatabaseUrl url_;
  QString connection_;
  QTimer poll_;
  bool broken_ = false;
  std::chrono::steady_clock::time_point lastAttempt_{};  // of a read, on this object's thread
  bool lastAttemptOk_ = false;
  std::mutex mutex_;  // latest_ is read by the workers
  std::shared_ptr<const Snapshot> latest_ = std::make_shared<Snapshot>();
  std::shared_ptr<const Snapshot> pinned_ = latest_;  // what revision() last returned; LiveReplies holds its lock
};

}  // namespace tovlin::server
