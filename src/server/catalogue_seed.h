#pragma once
// The built-in catalogue: every pickable team and league, and the demo user
// profiles. It seeds an empty database and gives the simulator its sides.

#include <QList>
#include <QString>

namespace tovlin::server {

enum class TeamKind { National, Women, Under19, Franchise, Hundred, HundredWomen };

struct SeedTeam {
  qint64 id = 0;
  QString name;
  QString code;
  QString gender;     // "men" or "women"
  QString colourHex;  // "#RRGGBB", from the app's built-in team colours
  TeamKind kind = TeamKind::National;
};

struct SeedLeague {
  qint64 id = 0;
  qint64 parentId = 0;  // 0 for a top-level league
  QString section;      // title of the section a top-level league is listed under
  QString label;
  int position = 0;
};

struct SeedProfile {
  QString id;
  QString favouritesJson;  // object of arrays of team ids, as stored
};

struct CatalogueSeed {
  QList<SeedTeam> teams;
  QList<SeedLeague> leagues;
  QList<SeedProfile> profiles;

  static const CatalogueSeed& builtIn();
  const SeedTeam* team(qint64 id) const;
  QList<SeedTeam> teamsOfKind(TeamKind kind) const;
};

// The invented players of a team: eleven, in batting order. Player ids are
// the team id times 100 plus the place in the order (1 to 11).
QString playerName(const SeedTeam& team, int index);
qint64 playerId(qint64 teamId, int index);

// The path (no host) of a team's crest image, as served by the crest route.
QString teamCrestPath(qint64 teamId);
// The path of a player's avatar image.
QString playerAvatarPath(qint64 playerId);

}  // namespace tovlin::server
