#pragma once
// Where the live games and the island states come from: the simulator or a
// scripted scenario. Replies are the compact JSON bodies the routes send.

#include <QByteArray>

#include <optional>

namespace tovlin::server {

class MatchFeed {
 public:
  virtual ~MatchFeed() = default;
  // {"games":[…]}
  virtual QByteArray gamesReply() = 0;
  // {"content_state":{…},"moment_at":…}; none for an unknown fixture.
  virtual std::optional<QByteArray> islandReply(qint64 fixtureId) = 0;
};

}  // namespace tovlin::server
