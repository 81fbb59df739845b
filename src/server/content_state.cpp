#include "server/content_state.h"

#include "match/fenwa_props_bridge.h"
#include "match/reference_instant.h"
#include "server/match_engine.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLocale>

namespace tovlin::server {

namespace {

const QString& code(const SimMatch& m, int side) { return m.sides[side].team.code; }

QString oversText(const SimMatch& m, int legalBalls) {
  const QString t = m.format.oversText(legalBalls);
  return m.bracketOvers ? QLatin1Char('(') + t + QLatin1Char(')') : t;
}

QString runsText(int n) { return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? "run" : "runs")); }

QString tossLine(const SimMatch& m) {
  if (m.tossWinner < 0) return {};
  return QStringLiteral("%1 won the toss and chose to %2")
      .arg(code(m, m.tossWinner), QLatin1String(m.tossElectedBat ? "bat" : "field"));
}

QString leadLine(const SimMatch& m, int side, bool followingOn) {
  const int diff = m.totalOf(side) - m.totalOf(1 - side);
  QString s = diff == 0 ? QStringLiteral("Scores level")
              : diff > 0 ? QStringLiteral("%1 lead by %2").arg(code(m, side), runsText(diff))
                         : QStringLiteral("%1 trail by %2").arg(code(m, side), runsText(-diff));
  if (followingOn) s += QStringLiteral(" (following on)");
  return s;
}

bool inPlay(const SimMatch& m) {
  const InningsState* in = m.current();
  return in && !in->closed && (m.phase == Phase::Play || m.phase == Phase::Pause);
}

QString situation(const SimMatch& m) {
  if (m.phase == Phase::Finished) return m.resultNote;
  const InningsState* in = m.current();
  if (!in) return tossLine(m);
  if (inPlay(m)) {
    if (MatchEngine::chasing(m)) {
      const int need = MatchEngine::target(m) - in->runs;
      if (!m.format.limitedOvers()) return QStringLiteral("%1 need %2 to win").arg(code(m, in->battingSide), runsText(need));
      const int balls = (in->superOver ? m.format.ballsPerOver : m.format.inningsBalls) - in->legalBalls;
      return QStringLiteral("%1 need %2 off %3 balls").arg(code(m, in->battingSide)).arg(need).arg(balls);
    }
    const int n = m.mainInningsCount();
    if (in->superOver || n == 1) return in->superOver ? QStringLiteral("Super over") : tossLine(m);
    return leadLine(m, in->battingSide, in->followOn);
  }
  // Between innings.
  if (m.format.limitedOvers() && m.mainInningsCount() == 1 && !in->superOver)
    return QStringLiteral("%1 need %2 off %3 balls")
        .arg(code(m, m.nextSide))
        .arg(in->runs + 1)
        .arg(m.format.inningsBalls);
  return leadLine(m, in->battingSide, false);
}

QString overLeft(const SimMatch& m) {
  const InningsState* in = m.current();
  if (!inPlay(m) || in->superOver) return {};
  if (!m.format.limitedOvers()) {
    const int left = std::max(0, 540 - m.dayBalls);
    return QStringLiteral("%1 overs left today").arg(left / 6);
  }
  const int left = m.format.inningsBalls - in->legalBalls;
  if (MatchEngine::chasing(m)) return QStringLiteral("%1 balls left").arg(left);
  if (m.format.kind == FormatKind::Hundred) return QStringLiteral("%1 balls left").arg(left);
  return QStringLiteral("%1 overs left").arg(m.format.oversText(left));
}

QJsonObject player(const SimMatch& m, int side, int index, const QString& imageBase) {
  const SimPlayer& p = m.sides[side].players[index];
  QJsonObject o{{QStringLiteral("name"), p.name}};
  if (m.rich) o.insert(QStringLiteral("avatarURL"), imageBase + playerAvatarPath(p.id));
  return o;
}

QString figures(const SimMatch& m, const BowlerState& b) {
  const double economy = b.balls > 0 ? b.runs * double(m.format.ballsPerOver) / b.balls : 0.0;
  return QStringLiteral("%1-%2-%3-%4 (%5)")
      .arg(m.format.bowlerOversText(b.balls))
      .arg(b.maidens)
      .arg(b.runs)
      .arg(b.wickets)
      .arg(QString::number(economy, 'f', 1));
}

void putActivePlayers(QJsonObject& o, const SimMatch& m, const QString& imageBase) {
  if (!inPlay(m)) return;
  const InningsState& in = *m.current();
  auto batter = [&](int i) {
    const BatterState& b = in.batters[i];
    QJsonObject p = player(m, in.battingSide, b.player, imageBase);
    p.insert(QStringLiteral("score"), b.runs);
    p.insert(QStringLiteral("balls"), b.balls);
    return p;
  };
  QJsonObject players;
  if (in.striker < in.batters.size() && !in.batters[in.striker].out) players.insert(QStringLiteral("onStrike"), batter(in.striker));
  if (in.nonStriker < in.batters.size() && !in.batters[in.nonStriker].out)
    players.insert(QStringLiteral("nonStriker"), batter(in.nonStriker));
  if (in.bowler >= 0) {
    const BowlerState& b = in.bowlers[in.bowler];
    QJsonObject p = player(m, in.bowlingSide(), b.player, imageBase);
    p.insert(QStringLiteral("figures"), figures(m, b));
    players.insert(QStringLiteral("bowler"), p);
  }
  o.insert(QStringLiteral("activePlayers"), players);
}

void putPlayerOfMatch(QJsonObject& o, const SimMatch& m, const QString& imageBase) {
  if (!m.playerOfMatch || m.phase != Phase::Finished) return;
  const auto [side, index] = *m.playerOfMatch;
  const SimPlayer& p = m.sides[side].players[index];
  o.insert(QStringLiteral("manOfMatchName"), p.name);
  if (!m.rich) return;
  o.insert(QStringLiteral("manOfMatchImagePath"), imageBase + playerAvatarPath(p.id));
  QJsonArray batting, bowling;
  for (const InningsState& in : m.innings) {
    if (in.superOver) continue;
    if (in.battingSide == side) {
      for (const BatterState& b : in.batters) {
        if (b.player != index) continue;
        const double rate = b.balls > 0 ? 100.0 * b.runs / b.balls : 0.0;
        batting.append(QJsonObject{{QStringLiteral("main"), QStringLiteral("%1%2 (%3)").arg(b.runs).arg(b.out ? "" : "*").arg(b.balls)},
                                   {QStringLiteral("secondary"), QStringLiteral("SR %1").arg(QString::number(rate, 'f', 1))}});
      }
    } else {
      for (const BowlerState& b : in.bowlers) {
        if (b.player != index || b.balls == 0) continue;
        bowling.append(QJsonObject{{QStringLiteral("main"), QStringLiteral("%1/%2").arg(b.wickets).arg(b.runs)},
                                   {QStringLiteral("secondary"), m.format.bowlerOversText(b.balls) + QStringLiteral(" overs")}});
      }
    }
  }
  if (!batting.isEmpty()) o.insert(QStringLiteral("manOfMatchBattingFigures"), batting);
  if (!bowling.isEmpty()) o.insert(QStringLiteral("manOfMatchBowlingFigures"), bowling);
}

void putScores(QJsonObject& o, const SimMatch& m) {
  for (int side = 0; side < 2; ++side) {
    QStringList scores;
    const InningsState* last = nullptr;
    for (const InningsState& in : m.innings) {
      if (in.superOver || in.battingSide != side) continue;
      scores.append(MatchEngine::inningsScore(in));
      last = &in;
    }
    if (!last) continue;
    const QString prefix = side == 0 ? QStringLiteral("localteam") : QStringLiteral("visitorteam");
    o.insert(prefix + QStringLiteral("Score"), scores.join(QStringLiteral(" & ")));
    o.insert(prefix + QStringLiteral("Overs"), oversText(m, last->legalBalls));
  }
  QJsonArray lines[2];
  for (const InningsState& in : m.innings) {
    if (!in.superOver) continue;
    lines[in.battingSide].append(QJsonObject{{QStringLiteral("score"), MatchEngine::inningsScore(in)},
                                             {QStringLiteral("overs"), m.format.oversText(in.legalBalls)}});
  }
  if (!lines[0].isEmpty()) o.insert(QStringLiteral("localteamSuperOverLines"), lines[0]);
  if (!lines[1].isEmpty()) o.insert(QStringLiteral("visitorteamSuperOverLines"), lines[1]);
  const InningsState* in = m.current();
  o.insert(QStringLiteral("isSuperOverInProgress"), in && in->superOver && m.phase != Phase::Finished);
}

void putOver(QJsonObject& o, const SimMatch& m) {
  const InningsState* in = m.current();
  if (!in || in->overLabels.isEmpty()) return;
  if (in->closed && m.phase != Phase::Finished) return;
  o.insert(QStringLiteral("currentOverBallLabels"), QJsonArray::fromStringList(in->overLabels));
  o.insert(QStringLiteral("currentOverRuns"), in->overRuns);
  o.insert(QStringLiteral("currentOverWickets"), in->overWickets);
}

void putMoment(QJsonObject& o, const SimMatch& m, const QString& imageBase) {
  if (!m.moment) return;
  const SimMoment& mo = *m.moment;
  o.insert(QStringLiteral("activeMomentKind"), mo.kind);
  o.insert(QStringLiteral("activeMomentTitle"), mo.title);
  o.insert(QStringLiteral("activeMomentSubtitle"), mo.subtitle);
  if (!mo.winnerCode.isEmpty()) o.insert(QStringLiteral("activeMomentWinnerTeamCode"), mo.winnerCode);
  if (!mo.avatarPath.isEmpty() && m.rich) o.insert(QStringLiteral("activeMomentAvatarURL"), imageBase + mo.avatarPath);
  if (!mo.scoreDetail.isEmpty()) o.insert(QStringLiteral("activeMomentScoreDetail"), mo.scoreDetail);
}

bool started(const SimMatch& m) { return !m.innings.isEmpty(); }

}  // namespace

QString isoUtc(qint64 unixMs, bool fractional) {
  const QDateTime t = QDateTime::fromMSecsSinceEpoch(unixMs, Qt::UTC);
  return t.toString(fractional ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ") : QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

QJsonObject contentStateFields(const SimMatch& m, const SlotTimes& times, const QString& imageBase) {
  QJsonObject o;
  const SeedTeam& home = m.sides[0].team;
  const SeedTeam& away = m.sides[1].team;
  o.insert(QStringLiteral("fixtureId"), m.id);
  o.insert(QStringLiteral("matchLabel"), m.matchLabel);
  o.insert(QStringLiteral("localteamCode"), home.code);
  o.insert(QStringLiteral("visitorteamCode"), away.code);
  o.insert(QStringLiteral("localteamId"), home.id);
  o.insert(QStringLiteral("visitorteamId"), away.id);
  if (m.rich) {
    o.insert(QStringLiteral("localteamColorHex"), home.colourHex);
    o.insert(QStringLiteral("visitorteamColorHex"), away.colourHex);
  }
  o.insert(QStringLiteral("localteamName"), home.name);
  o.insert(QStringLiteral("visitorteamName"), away.name);
  o.insert(QStringLiteral("localteamImagePath"), imageBase + teamCrestPath(home.id));
  o.insert(QStringLiteral("visitorteamImagePath"), imageBase + teamCrestPath(away.id));
  o.insert(QStringLiteral("variant"), m.rich ? QStringLiteral("rich") : QStringLiteral("minimal"));
  o.insert(QStringLiteral("matchType"), m.format.matchType);
  o.insert(QStringLiteral("status"), m.status);

  const qint64 start = times.instantMs(m, m.startSlot);
  o.insert(QStringLiteral("startingAtRaw"), isoUtc(start - start % 1000, m.fractionalStart));
  if (!started(m) && m.phase != Phase::Finished) {
    o.insert(QStringLiteral("preGameCenterText"),
             m.phase == Phase::Toss ? tossLine(m)
                                    : QDateTime::fromMSecsSinceEpoch(start, Qt::UTC).toString(QStringLiteral("HH:mm 'UTC'")));
    o.insert(QStringLiteral("preGameFooterText"), m.venue);
  }

  if (m.format.kind == FormatKind::Test && started(m)) {
    const int session = m.dayBalls < 180 ? 1 : m.dayBalls < 360 ? 2 : 3;
    o.insert(QStringLiteral("testDaySession"), QStringLiteral("Day %1 · Session %2").arg(m.day).arg(session));
    if (MatchEngine::chasing(m)) o.insert(QStringLiteral("testTargetLabel"), QStringLiteral("Target %1").arg(MatchEngine::target(m)));
  }

  putScores(o, m);
  if (const QString s = situation(m); !s.isEmpty()) o.insert(QStringLiteral("matchSituation"), s);
  if (const QString s = overLeft(m); !s.isEmpty()) o.insert(QStringLiteral("overLeftText"), s);
  if (inPlay(m)) o.insert(QStringLiteral("battingTeamCode"), code(m, m.current()->battingSide));
  if (started(m)) o.insert(QStringLiteral("battingFirstTeamCode"), code(m, m.innings.first().battingSide));
  if (m.phase == Phase::Finished) {
    o.insert(QStringLiteral("resultNote"), m.resultNote);
    if (m.winner) o.insert(QStringLiteral("winnerTeamCode"), code(m, *m.winner));
    const QDateTime done = QDateTime::fromMSecsSinceEpoch(times.instantMs(m, m.finishedSlot), Qt::UTC);
    o.insert(QStringLiteral("finishedDateText"), QLocale::c().toString(done, QStringLiteral("ddd, d MMM")));
  }
  putOver(o, m);
  putPlayerOfMatch(o, m, imageBase);
  putMoment(o, m, imageBase);
  putActivePlayers(o, m, imageBase);
  const QDateTime fetched = QDateTime::fromMSecsSinceEpoch(times.instantMs(m, m.slot), Qt::UTC);
  o.insert(QStringLiteral("dataFetchedAt"), ReferenceInstant::fromDateTime(fetched).secondsSinceReferenceDate);
  return o;
}

QJsonObject contentStateOf(const SimMatch& m, const SlotTimes& times, const QString& imageBase) {
  const QJsonObject fields = contentStateFields(m, times, imageBase);
  const auto record = FenwaPropsBridge::fromJson(fields);
  // A field the record refuses is the simulator's fault; the app would drop
  // the whole state, so it is sent as composed for the contract test to name.
  return record ? record->toJson() : fields;
}

LiveGame liveGameOf(const SimMatch& m, const SlotTimes& times, const QString& imageBase) {
  QString subtitle = m.matchLabel;
  if (m.phase == Phase::Finished) {
    subtitle += QStringLiteral(" · ") + m.resultNote;
  } else if (const InningsState* in = m.current()) {
    subtitle += QStringLiteral(" · ") + MatchEngine::scoreDetail(m, *in);
  } else {
    subtitle += QStringLiteral(" · ") + m.venue;
  }
  QList<qint64> leagues{m.leagueId};
  if (m.parentLeagueId != 0) leagues.append(m.parentLeagueId);
  Q_UNUSED(times);
  LiveGame g;
  g.id = m.id;
  g.localCode = m.sides[0].team.code;
  g.visitorCode = m.sides[1].team.code;
  g.localImageUrl = imageBase + teamCrestPath(m.sides[0].team.id);
  g.visitorImageUrl = imageBase + teamCrestPath(m.sides[1].team.id);
  g.subtitle = subtitle;
  g.status = m.status;
  g.international = m.international;
  g.teamPickIds = {m.sides[0].team.id, m.sides[1].team.id};
  g.leaguePickIds = leagues;
  return g;
}

std::optional<QString> momentAtOf(const SimMatch& m, const SlotTimes& times) {
  if (!m.moment) return std::nullopt;
  return isoUtc(times.instantMs(m, m.moment->slot), true);
}

}  // namespace tovlin::server
