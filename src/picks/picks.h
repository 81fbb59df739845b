#pragma once
// The user's picked teams and leagues, kept in the settings store under
// "picks.v2". Observable: `willChange` fires before each change takes effect,
// `changed` after it.

#include "backend/pick_league.h"
#include "backend/pick_team.h"

#include <QList>
#include <QObject>
#include <QUrl>

namespace tovlin {

class SettingsStore;
struct LiveGame;

class Picks : public QObject {
  Q_OBJECT

 public:
  // Loads "picks.v2", else migrates "picks.v1", else starts empty.
  explicit Picks(SettingsStore& store, QObject* parent = nullptr);

  const QList<PickTeam>& teams() const { return teams_; }
  const QList<PickLeague>& leagues() const { return leagues_; }

  // Every assignment is saved at once.
  void setTeams(QList<PickTeam> teams);
  void setLeagues(QList<PickLeague> leagues);

  // Adds the pick, or removes the entry with the same id.
  void toggle(const PickTeam& team);
  // A league is stored without its children.
  void toggle(const PickLeague& league);

  // With the built-in backend, whose port changes each run, pick images saved
  // against any loopback http origin are read against `base` (now and after
  // every load); the paths stay as saved.
  void setLocalImageOrigin(const QUrl& base);

  // Reads the stored picks again (another process saved them); announces a
  // change only when they differ. Never writes.
  void reload();

  // Whether a picked team's id is in `teamPickIds` or a picked league's id in `leaguePickIds`.
  bool isPicked(const LiveGame& game) const;

 signals:
  void willChange();
  void changed();

 private:
  void load();
  // The picks "picks.v2" holds, if it holds readable ones.
  std::optional<std::pair<QList<PickTeam>, QList<PickLeague>>> stored() const;
  void save();

  void rebaseImages(QList<PickTeam>& teams, QList<PickLeague>& leagues) const;

  SettingsStore& store_;
  QUrl imageOrigin_;
  QList<PickTeam> teams_;
  QList<PickLeague> leagues_;
};

}  // namespace tovlin
