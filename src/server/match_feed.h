#pragma once
// Where the live games and the island states come from: the seam a data
// source plugs into (the simulator, a scripted scenario, or a store another
// process fills). A source makes the reply bytes for a key; `LiveReplies`
// keeps them, once per revision, for every client and thread. Replies are the
// compact JSON bodies the routes send.

#include <QByteArray>

#include <chrono>
#include <optional>

namespace tovlin::server {

class MatchFeed {
 public:
  virtual ~MatchFeed() = default;
  // Moves whenever any reply may have changed (a simulation tick, a scenario
  // step, a new row); cheap, since every live request asks. Catches up with
  // the clock first.
  virtual quint64 revision() = 0;
  // {"games":[…]}
  virtual QByteArray gamesReply() = 0;
  // {"content_state":{…},"moment_at":…}; none for an unknown fixture.
  virtual std::optional<QByteArray> islandReply(qint64 fixtureId) = 0;

  // A client names a later revision than this feed holds: it saw that one
  // from a sibling process serving the same store.
  enum class Reach {
    Reached,      // the feed holds it now
    Behind,       // the store itself has nothing that late: answer what there is
    Unreachable,  // the store could not be read in time
  };
  // Whether `reach` may fetch anything. Only such a feed is asked, on the
  // thread that made it, and then it must guard itself against `revision()`
  // and the replies being read on other threads meanwhile.
  virtual bool fetches() const { return false; }
  // Brings the feed up to `revision` within a bounded wait. `asked` is when
  // the request came in: a read begun after it has already seen all it could.
  virtual Reach reach(quint64 revision, std::chrono::steady_clock::time_point asked) {
    (void)revision;
    (void)asked;
    return Reach::Behind;  // a feed that makes its own replies has nothing to fetch
  }
};

}  // namespace tovlin::server
