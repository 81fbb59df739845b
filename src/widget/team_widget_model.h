#pragma once
// What the desktop team widget shows: the chosen team's current game from the
// games list and that fixture's live state, refreshed every 30 seconds and
// whenever a reload of the widget kind is asked for. One refresh at a time: a
// request while one runs is folded into one more after it.

#include "backend/live_game.h"
#include "backend/live_scores.h"
#include "match/fenwa_props_bridge.h"
#include "widget/fenwa_team_entity_query.h"
#include "widget/widget_configuration.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

namespace tovlin {

class WidgetReloadWatcher;

struct TeamWidgetState {
  enum class Phase {
    loading,      // nothing fetched yet
    noMatch,      // the team has no game in the list
    ready,        // `game` and `props` hold the team's game
    unavailable,  // the backend did not answer (and nothing earlier to keep)
  };
  Phase phase = Phase::loading;
  FenwaTeamEntity team;
  std::optional<LiveGame> game;
  FenwaPropsBridge props;
};

class TeamWidgetModel : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::seconds kRefreshInterval{30};

  // `teamOverride`: a team id for this window only; otherwise the configured
  // team, or India when none is chosen yet.
  TeamWidgetModel(LiveScores scores, FenwaTeamEntityQuery query, WidgetConfiguration configuration,
                  std::optional<qint64> teamOverride = std::nullopt, QObject* parent = nullptr);
  ~TeamWidgetModel() override;

  const TeamWidgetState& state() const { return state_; }
  const WidgetConfiguration& configuration() const { return configuration_; }
  const FenwaTeamEntityQuery& query() const { return query_; }
  // Finished refreshes, for tests and the log.
  int refreshCount() const { return refreshCount_; }
  bool refreshing() const { return running_; }

  // Starts a refresh now (or right after the one in flight).
  void refresh();
  // The configured team replaces an override (after "Choose team…").
  void clearTeamOverride() { teamOverride_.reset(); }

 signals:
  void changed();
  void refreshed();

 private:
  QCoro::Task<> run();
  QCoro::Task<FenwaTeamEntity> currentTeam();

  LiveScores scores_;
  FenwaTeamEntityQuery query_;
  WidgetConfiguration configuration_;
  std::optional<qint64> teamOverride_;
  TeamWidgetState state_;
  QTimer timer_;
  WidgetReloadWatcher* reloads_ = nullptr;
  bool running_ = false;
  bool again_ = false;
  int refreshCount_ = 0;
};

}  // namespace tovlin
