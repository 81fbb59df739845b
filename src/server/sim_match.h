#pragma once
// The whole state of one simulated match, advanced slot by slot by MatchEngine.

#include "server/catalogue_seed.h"
#include "server/match_format.h"
#include "server/rng.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tovlin::server {

struct SimPlayer {
  qint64 id = 0;
  QString name;
};

struct SimSide {
  SeedTeam team;
  QList<SimPlayer> players;  // batting order; the last six bowl
};

struct BatterState {
  int player = 0;  // index into the side's players
  int runs = 0;
  int balls = 0;
  bool out = false;
};

struct BowlerState {
  int player = 0;
  int balls = 0;
  int runs = 0;
  int wickets = 0;
  int maidens = 0;
};

struct InningsState {
  int battingSide = 0;  // 0 home, 1 away
  bool superOver = false;
  bool followOn = false;
  int runs = 0;
  int wickets = 0;
  int legalBalls = 0;
  bool declared = false;
  bool closed = false;

  QList<BatterState> batters;
  int striker = 0;
  int nonStriker = 1;
  QList<BowlerState> bowlers;
  int bowler = -1;      // index into bowlers
  int lastBowler = -1;  // who bowled the previous over

  QStringList overLabels;  // the current over, oldest ball first
  int overRuns = 0;
  int overWickets = 0;
  int legalInOver = 0;
  bool overComplete = true;

  int wicketLimit() const { return superOver ? 2 : 10; }
  int bowlingSide() const { return 1 - battingSide; }
};

enum class Phase { Scheduled, Delayed, Toss, Play, Pause, Finished };

// What happens when a pause (a break, a delay) ends.
enum class AfterPause { ResumePlay, NextInnings, SuperOver, NewDay, Interrupt };

struct SimMoment {
  QString kind;  // "wicket", "milestone", "postGame"
  QString title;
  QString subtitle;
  QString winnerCode;
  QString avatarPath;
  QString scoreDetail;
  qint64 slot = 0;  // the local slot it began in
};

struct SimMatch {
  qint64 id = 0;
  qint64 leagueId = 0;
  qint64 parentLeagueId = 0;
  bool international = false;
  MatchFormat format;
  QString matchLabel;
  QString venue;
  SimSide sides[2];
  bool rich = true;
  bool bracketOvers = false;
  bool fractionalStart = false;

  // Planned turns of events, drawn when the fixture is made.
  bool willDelay = false;
  bool willAbandon = false;
  bool willInterrupt = false;
  bool forceTie = false;

  qint64 origin = 0;    // the global slot of local slot 0
  qint64 slot = 0;      // local slots played so far
  qint64 tossSlot = 0;  // local slot of the toss
  qint64 startSlot = 0; // local slot of the first ball as scheduled

  Phase phase = Phase::Scheduled;
  QString status = QStringLiteral("NS");
  int pauseLeft = 0;
  QString resumeStatus;
  AfterPause afterPause = AfterPause::ResumePlay;

  int tossWinner = -1;
  bool tossElectedBat = true;
  int battingFirst = 0;

  QList<InningsState> innings;  // super overs come last, flagged
  int day = 1;
  int dayBalls = 0;
  int superOversPlayed = 0;
  int nextSide = 0;          // who bats when the pending innings starts
  bool nextFollowOn = false;
  bool interrupted = false;  // the planned interruption has happened

  std::optional<int> winner;
  bool tied = false;
  bool noResult = false;
  QString resultNote;
  qint64 finishedSlot = -1;
  std::optional<SimMoment> moment;
  std::optional<std::pair<int, int>> playerOfMatch;  // side, player index

  Rng rng;

  const InningsState* current() const { return innings.isEmpty() ? nullptr : &innings.last(); }
  InningsState* current() { return innings.isEmpty() ? nullptr : &innings.last(); }
  int mainInningsCount() const {
    int n = 0;
    for (const InningsState& i : innings) n += i.superOver ? 0 : 1;
    return n;
  }
  // Runs of one side over its main innings.
  int totalOf(int side) const {
    int r = 0;
    for (const InningsState& i : innings)
      if (!i.superOver && i.battingSide == side) r += i.runs;
    return r;
  }
};

}  // namespace tovlin::server
