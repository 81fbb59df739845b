/*
 * Keeps one widget state up to date by polling. The timer, the reload watcher and outside callers
 * all enter through refresh(), which starts the run() coroutine or, while that is running, only
 * sets again_. Each pass resolves the team, fetches the games list and then the props of the
 * team's game, building the result in a local copy that replaces state_ at the end. The
 * constructor only arms the timer, so the first fetch waits for it unless refresh() or a reload
 * comes earlier.
 */
#include "widget/team_widget_model.h"

#include "widget/shared_container.h"
#include "widget/widget_reload.h"

#include <QPointer>

namespace tovlin {

namespace {

// A team the backend does not know: still the one asked for, by its number.
FenwaTeamEntity unknownTeam(qint64 id) {
  FenwaTeamEntity team;
  team.id = id;
  team.name = QStringLiteral("Team %1").arg(id);
  return team;
}

}  // namespace

TeamWidgetModel::TeamWidgetModel(LiveScores scores, FenwaTeamEntityQuery query, WidgetConfiguration configuration,
                                 std::optional<qint64> teamOverride, QObject* parent)
    : QObject(parent),
      scores_(std::move(scores)),
      query_(std::move(query)),
      configuration_(std::move(configuration)),
      teamOverride_(teamOverride) {
  state_.team = query_.defaultSuggestion();
  timer_.setInterval(kRefreshInterval);
  connect(&timer_, &QTimer::timeout, this, &TeamWidgetModel::refresh);
  timer_.start();
  reloads_ = new WidgetReloadWatcher(QLatin1String(kFenwaTeamWidgetKind), this);
  connect(reloads_, &WidgetReloadWatcher::reloadRequested, this, &TeamWidgetModel::refresh);
}

TeamWidgetModel::~TeamWidgetModel() = default;

void TeamWidgetModel::refresh() {
  if (running_) {
    again_ = true;
    return;
  }
  run();
}

QCoro::Task<FenwaTeamEntity> TeamWidgetModel::currentTeam() {
  const std::optional<qint64> wanted = teamOverride_;
  if (!wanted) co_return configuration_.team().value_or(query_.defaultSuggestion());
  // The team already held is returned without a query, so an override is looked up only when its
  // id differs from the one in state_.
  if (*wanted == state_.team.id) co_return state_.team;
  QPointer<TeamWidgetModel> self(this);
  QList<qint64> ids;
  ids.append(*wanted);
  const QList<FenwaTeamEntity> found = co_await query_.entitiesFor(ids);
  // The empty entity goes unused: run() tests its own pointer next and stops.
  if (!self) co_return FenwaTeamEntity{};
  if (!found.isEmpty() && found.first().id == *wanted) co_return found.first();
  co_return unknownTeam(*wanted);
}

QCoro::Task<> TeamWidgetModel::run() {
  running_ = true;
  QPointer<TeamWidgetModel> self(this);
  do {
    // Cleared before the awaits, so a request made during them is not lost. Three requests in one
    // pass still give a single extra pass.
    again_ = false;
    const FenwaTeamEntity team = co_await currentTeam();
    if (!self) co_return;
    const bool sameTeam = team.id == state_.team.id;
    TeamWidgetState next = state_;
    next.team = team;
    // A different team starts again from loading, so the old team's game cannot stay up under the
    // new name. For the same team, next begins as the last state, and a failed games list then
    // leaves ready or noMatch as it was.
    if (!sameTeam) next = TeamWidgetState{TeamWidgetState::Phase::loading, team, std::nullopt, {}};

    const BackendResult<QList<LiveGame>> games = co_await scores_.fetchLiveGames();
    if (!self) co_return;
    if (!games) {
      widgetDebugLog(QStringLiteral("team widget: games list failed: ") + games.error().localizedDescription());
      if (next.phase == TeamWidgetState::Phase::loading) next.phase = TeamWidgetState::Phase::unavailable;
    } else {
      std::optional<LiveGame> game;
      for (const LiveGame& g : *games) {
        // With several games for the team, the first in list order is taken.
        if (g.teamPickIds.contains(team.id)) {
          game = g;
          break;
        }
      }
      if (!game) {
        next = TeamWidgetState{TeamWidgetState::Phase::noMatch, team, std::nullopt, {}};
      } else {
        const BackendResult<IslandProps> island = co_await scores_.fetchIslandProps(game->id);
        if (!self) co_return;
        if (island) {
          next = TeamWidgetState{TeamWidgetState::Phase::ready, team, game, FenwaPropsBridge::decode(island->contentState)};
        } else {
          widgetDebugLog(QStringLiteral("team widget: state of fixture %1 failed: ").arg(game->id) +
                         island.error().localizedDescription());
          // The last good state of the same fixture stays up; a new fixture without one cannot be drawn.
          if (!(next.game && next.game->id == game->id && next.phase == TeamWidgetState::Phase::ready)) {
            next = TeamWidgetState{TeamWidgetState::Phase::unavailable, team, game, {}};
          }
        }
      }
    }
    state_ = std::move(next);
    ++refreshCount_;
    emit changed();
    emit refreshed();
  } while (again_);
  running_ = false;
}

}  // namespace tovlin
