#pragma once
// A scripted timeline in place of the simulator, so a demo or a test can
// show an exact state. The file is a JSON list of steps:
//   {"at": seconds, "games": [...], "states": {"<fixture id>": content_state},
//    "moment_at": text | null | {"<fixture id>": text | null}}
// ("moment_at" may also be given inside "states").
// A step replaces the games list when it has one, replaces the states it
// names and keeps the others; the last step whose "at" has passed is in force.

#include "core/json.h"
#include "server/clock.h"
#include "server/match_feed.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <memory>

namespace tovlin::server {

class ScenarioFeed : public MatchFeed {
 public:
  // `startMs`: when the timeline's second 0 was, the clock's reading now when unset.
  static json::Result<std::unique_ptr<ScenarioFeed>> parse(const QByteArray& text, Clock clock,
                                                           std::optional<qint64> startMs = {});
  static json::Result<std::unique_ptr<ScenarioFeed>> load(const QString& path, Clock clock,
                                                          std::optional<qint64> startMs = {});

  quint64 revision() override;
  QByteArray gamesReply() override;
  std::optional<QByteArray> islandReply(qint64 fixtureId) override;

 private:
  struct Step {
    double at = 0;
    std::optional<QJsonArray> games;
    QHash<qint64, QJsonObject> states;
    bool momentForAll = false;
    QJsonValue momentAll;                // string or null
    QHash<qint64, QJsonValue> moments;   // string or null
  };
  ScenarioFeed(QList<Step> steps, Clock clock, std::optional<qint64> startMs);
  void catchUp();

  QList<Step> steps_;
  Clock clock_;
  qint64 startMs_ = 0;
  int applied_ = -1;
  QJsonArray games_;
  QHash<qint64, QJsonObject> states_;
  QHash<qint64, QString> moments_;
};

}  // namespace tovlin::server
