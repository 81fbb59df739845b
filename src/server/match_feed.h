#pragma once
// Where the live games and the island states come from: the seam a data
// source plugs into (the simulator, a scripted scenario, or a store another
// process fills). A source makes the reply bytes for a key; `LiveReplies`
// keeps them, once per revision, for every client and thread. Replies are the
// compact JSON bodies the routes send.

#include <QByteArray>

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
};

}  // namespace tovlin::server
