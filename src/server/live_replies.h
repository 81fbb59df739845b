#pragma once
// The live routes' reply bytes, made once per feed revision and shared by
// every client and every worker thread until the feed moves on.

#include "server/match_feed.h"

#include <QByteArray>
#include <QHash>

#include <mutex>
#include <optional>

namespace tovlin::server {

class LiveReplies {
 public:
  // Island replies kept per revision at most; past that they are made per request.
  static constexpr int kMaxIslands = 1024;

  struct Games {
    QByteArray body;
    QByteArray etag;  // a quoted strong validator of the body
    quint64 revision = 0;  // the feed revision the body belongs to
  };

  explicit LiveReplies(MatchFeed& feed) : feed_(feed) {}

  Games games();
  // `revision`, when given, receives the feed revision the body belongs to.
  std::optional<QByteArray> island(qint64 fixtureId, quint64* revision = nullptr);

  // The feed's revision now.
  quint64 revision();
  bool fetches() const { return feed_.fetches(); }
  // `MatchFeed::reach`, on the feed's own thread; not under the lock, since a
  // feed that fetches guards itself and the workers keep answering meanwhile.
  MatchFeed::Reach reach(quint64 revision, std::chrono::steady_clock::time_point asked) {
    return feed_.reach(revision, asked);
  }

  // A strong validator of `body`: the same bytes give the same tag.
  static QByteArray etagOf(const QByteArray& body);
  // Whether an If-None-Match value names `etag` (weak comparison, as it wants).
  static bool matches(QByteArrayView ifNoneMatch, QByteArrayView etag);

 private:
  void catchUp();  // with the lock held

  std::mutex mutex_;  // the feed and what it made: the feed is not made for threads
  MatchFeed& feed_;
  std::optional<quint64> revision_;
  std::optional<Games> games_;
  QHash<qint64, QByteArray> islands_;
};

}  // namespace tovlin::server
