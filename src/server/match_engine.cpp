/*
 * Moves a match through its phases, one slot per call of step(). While play is on, bowl() draws
 * one delivery, books it and then checks for a win, the end of the innings and a break, in that
 * order. Breaks go through pause(), which stores what is to follow, and endPause() carries that
 * out. The state lives in the SimMatch passed in, its random generator included. The order of
 * draws is therefore part of the result: adding, dropping or moving one changes what follows for
 * the same seed.
 */
#include "server/match_engine.h"

#include <algorithm>
#include <iterator>

namespace tovlin::server {

namespace {

struct Weighted {
  const char* label;
  int weight;
};

// Per-mille outcome tables; the extras are shared.
constexpr Weighted kShort[] = {{"0", 300}, {"1", 330}, {"2", 85}, {"3", 8}, {"4", 115}, {"5", 1}, {"6", 55}, {"W", 45}};
constexpr Weighted kOneDay[] = {{"0", 450}, {"1", 300}, {"2", 60}, {"3", 8}, {"4", 80}, {"5", 1}, {"6", 12}, {"W", 28}};
constexpr Weighted kLong[] = {{"0", 560}, {"1", 220}, {"2", 50}, {"3", 10}, {"4", 70}, {"5", 1}, {"6", 8}, {"W", 20}};
// These weights add up to 61 and each table above to 939, so a draw runs over 1000. pick() sums
// the weights itself, so an edited weight shifts the odds of all labels without breaking the draw.
constexpr Weighted kExtras[] = {{"W+1", 3}, {"Wd", 25}, {"Wd+2", 2}, {"Wd+4", 2}, {"Nb", 5},  {"Nb+1", 2}, {"Nb+4", 2},
                                {"1lb", 10}, {"lb", 2},  {"2lb", 2},  {"1b", 3},   {"b", 1}, {"4b", 2}};

// What one label means for the books, free of any match state. The defaults describe a plain legal
// ball, and parseLabel() changes only what differs.
struct Ball {
  int batRuns = 0;
  int extras = 0;
  bool legal = true;
  // Separate from legal because a no-ball counts as faced by the striker without counting towards
  // the over, while a wide does neither.
  bool faced = true;
  bool wicket = false;  // the bowler's wicket
  bool runOut = false;
  bool charged = true;  // extras count against the bowler
  int ran = 0;          // runs the batters ran (odd swaps ends)
};

// The fallback serves labels without a number: "lb" and "b" leave empty text, which does not
// convert, and count as 1.
int leadingNumber(const QString& s, int fallback) {
  bool ok = false;
  const int n = s.toInt(&ok);
  return ok ? n : fallback;
}

// The "lb" test has to come before the "b" test, since "2lb" ends in "b" as well. Taken as a bye,
// its remaining text "2l" would not convert and the ball would count 1 instead of 2.
Ball parseLabel(const QString& label) {
  Ball b;
  if (label == QLatin1String("W")) {
    b.wicket = true;
  } else if (label.startsWith(QLatin1String("W+"))) {
    b.runOut = true;
    b.batRuns = leadingNumber(label.mid(2), 1);
    b.ran = b.batRuns;
  } else if (label.startsWith(QLatin1String("Wd"))) {
    // "Wd+2" gives 3 extras, of which 2 were run, so the batters end where they began. "Wd+4"
    // gives 5 extras with nothing run, because the four is a boundary.
    const int more = label.size() > 3 ? leadingNumber(label.mid(3), 0) : 0;
    b.extras = 1 + more;
    b.legal = false;
    b.faced = false;
    b.ran = more == 4 ? 0 : more;
  } else if (label.startsWith(QLatin1String("Nb"))) {
    b.extras = 1;
    b.batRuns = label.size() > 3 ? leadingNumber(label.mid(3), 0) : 0;
    b.legal = false;
    // Boundaries off the bat are not run, so they never swap the ends. The penalty run in extras
    // is left out for the same reason.
    b.ran = (b.batRuns == 4 || b.batRuns == 6) ? 0 : b.batRuns;
  } else if (label.endsWith(QLatin1String("lb"))) {
    b.extras = leadingNumber(label.chopped(2), 1);
    b.charged = false;
    b.ran = b.extras == 4 ? 0 : b.extras;
  } else if (label.endsWith(QLatin1Char('b'))) {
    b.extras = leadingNumber(label.chopped(1), 1);
    b.charged = false;
    b.ran = b.extras == 4 ? 0 : b.extras;
  } else {
    b.batRuns = leadingNumber(label, 0);
    b.ran = (b.batRuns == 4 || b.batRuns == 6) ? 0 : b.batRuns;
  }
  return b;
}

// Walks the table and then the extras, taking each weight off the draw until it fits. With kShort,
// a draw of 700 becomes 400 after "0" and 70 after "1", which is below 85, so the label is "2".
QString pick(Rng& rng, const Weighted* table, std::size_t n) {
  int total = 0;
  for (std::size_t i = 0; i < n; ++i) total += table[i].weight;
  for (const Weighted& e : kExtras) total += e.weight;
  int r = rng.below(total);
  for (std::size_t i = 0; i < n; ++i) {
    if (r < table[i].weight) return QString::fromLatin1(table[i].label);
    r -= table[i].weight;
  }
  for (const Weighted& e : kExtras) {
    if (r < e.weight) return QString::fromLatin1(e.label);
    r -= e.weight;
  }
  return QStringLiteral("0");
}

const QString& codeOf(const SimMatch& m, int side) { return m.sides[side].team.code; }

// The score the side batting in `in` must reach, whether or not it is still batting.
int chaseTarget(const SimMatch& m, const InningsState& in) {
  // The inner difference is what the batting side made in earlier innings, so the target stays put
  // while runs are added. If the bowling side has 550 in all and the batting side made 200 before,
  // the target is 550 - 200 + 1 = 351, whatever the current score.
  return m.totalOf(in.bowlingSide()) - (m.totalOf(in.battingSide) - in.runs) + 1;
}

QString plural(int n, const char* one, const char* many) {
  return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// There is one moment at a time, so the last call in a slot wins. The slot stored with it is what
// step() measures its age from.
void setMoment(SimMatch& m, const QString& kind, const QString& title, const QString& subtitle, const QString& avatar,
               const QString& detail, const QString& winner = {}) {
  m.moment = SimMoment{kind, title, subtitle, winner, avatar, detail, m.slot};
}

// The status being covered is saved before it is replaced, and endPause() puts it back when play
// resumes. The count is in step() calls: after pause(6) the sixth step ends the break and the
// seventh bowls. Callers set nextSide and nextFollowOn themselves when a new innings is to follow.
void pause(SimMatch& m, const QString& status, int count, AfterPause after) {
  m.resumeStatus = m.status;
  m.status = status;
  m.phase = Phase::Pause;
  m.pauseLeft = count;
  m.afterPause = after;
}

// Only the winning side is considered. Its players get a point per run in their own innings and 25
// per wicket in the other side's, super overs included, so 60 runs and 2 wickets make 110. Without
// a winner nothing is chosen.
void choosePlayerOfMatch(SimMatch& m) {
  if (!m.winner) return;
  const int side = *m.winner;
  QList<int> score(m.sides[side].players.size(), 0);
  for (const InningsState& in : m.innings) {
    if (in.battingSide == side)
      for (const BatterState& b : in.batters) score[b.player] += b.runs;
    else
      for (const BowlerState& b : in.bowlers) score[b.player] += 25 * b.wickets;
  }
  // On equal scores max_element returns the first, so the player earlier in the side's list is
  // chosen.
  const auto best = std::max_element(score.begin(), score.end());
  m.playerOfMatch = std::make_pair(side, int(std::distance(score.begin(), best)));
}

// Callers set tied or noResult beforehand, since the title below reads tied.
void finish(SimMatch& m, std::optional<int> winner, const QString& note, const QString& status) {
  m.phase = Phase::Finished;
  m.finishedSlot = m.slot;
  m.winner = winner;
  m.resultNote = note;
  m.status = status;
  // Has to follow the assignment of the winner, which it reads.
  choosePlayerOfMatch(m);
  QString detail;
  for (const InningsState& in : m.innings)
    if (!in.superOver) detail = MatchEngine::scoreDetail(m, in);
  const QString title = winner ? codeOf(m, *winner) + QStringLiteral(" won")
                               : (m.tied ? QStringLiteral("Match tied") : QStringLiteral("Match over"));
  setMoment(m, QStringLiteral("postGame"), title, note, {}, detail, winner ? codeOf(m, *winner) : QString());
}

// A limited-overs win is first written with the innings status still in
// place, as feeds do, and settles on "Finished" a few slots later.
QString winningStatus(const SimMatch& m) {
  return m.format.limitedOvers() ? QStringLiteral("2nd Innings") : QStringLiteral("Finished");
}

// Appends to the innings list, so references to earlier innings held by a caller may no longer be
// valid afterwards.
void startInnings(SimMatch& m, int side, bool superOver, bool followOn) {
  InningsState in;
  in.battingSide = side;
  in.superOver = superOver;
  in.followOn = followOn;
  in.batters = {BatterState{0}, BatterState{1}};
  const SimSide& bowling = m.sides[1 - side];
  // The last six of the side bowl, which for eleven players are indexes 5 to 10. The max keeps the
  // start at 0 for a shorter side.
  for (int p = std::max(0, int(bowling.players.size()) - 6); p < bowling.players.size(); ++p)
    in.bowlers.append(BowlerState{p});
  m.innings.append(in);
  m.phase = Phase::Play;
  // The count is read after the append so that it includes the new innings and gives its own
  // number.
  m.status = superOver ? QStringLiteral("Super Over") : MatchEngine::inningsStatus(m.mainInningsCount());
}

void toss(SimMatch& m) {
  m.tossWinner = m.rng.below(2);
  m.tossElectedBat = m.rng.chance(m.format.kind == FormatKind::Test ? 650 : 400);
  // A winner who elects to field puts the other side in: if side 0 wins and fields, 1 - 0 makes
  // side 1 bat first.
  m.battingFirst = m.tossElectedBat ? m.tossWinner : 1 - m.tossWinner;
  m.phase = Phase::Toss;
  m.status = QStringLiteral("Toss");
  m.pauseLeft = 4;
}

void endInnings(SimMatch& m);

// Compares the last two innings in the list, so both halves of the super over must be there and no
// further innings appended yet.
void superOverResult(SimMatch& m) {
  const InningsState& second = m.innings.last();
  const InningsState& first = m.innings[m.innings.size() - 2];
  ++m.superOversPlayed;
  if (second.runs > first.runs) {
    finish(m, second.battingSide, codeOf(m, second.battingSide) + QStringLiteral(" won the super over"),
           QStringLiteral("Finished"));
  } else if (second.runs < first.runs) {
    finish(m, first.battingSide, codeOf(m, first.battingSide) + QStringLiteral(" won the super over"),
           QStringLiteral("Finished"));
  } else if (m.superOversPlayed < 2) {
    m.nextSide = second.battingSide;
    pause(m, QStringLiteral("Innings Break"), 3, AfterPause::SuperOver);
  } else {
    m.tied = true;
    finish(m, std::nullopt, QStringLiteral("Match tied (super overs tied)"), QStringLiteral("Finished"));
  }
}

// Handles an innings that ran out of wickets or balls, or was declared. A chase that succeeds
// never comes here, because bowl() finishes the match itself, so a chasing side is at least one
// run short of its target.
void endInnings(SimMatch& m) {
  InningsState& in = *m.current();
  in.closed = true;
  const int side = in.battingSide;
  const int other = 1 - side;
  const int n = m.mainInningsCount();
  if (in.superOver) {
    int superInnings = 0;
    for (const InningsState& i : m.innings) superInnings += i.superOver ? 1 : 0;
    // Super-over innings come in pairs. An odd count means the other side still has to bat, and it
    // starts at once without a break; an even count means the pair can be compared.
    if (superInnings % 2 == 1) {
      startInnings(m, other, true, false);
    } else {
      superOverResult(m);
    }
    return;
  }
  if (m.format.limitedOvers()) {
    if (n == 1) {
      m.nextSide = other;
      pause(m, QStringLiteral("Innings Break"), 6, AfterPause::NextInnings);
      return;
    }
    // This counts runs to the target, one more than a tie needs. With a target of 151, a score of
    // 150 leaves 1 and is a tie, while 140 leaves 11 and loses by 10.
    const int need = chaseTarget(m, in) - in.runs;  // chase not reached here
    if (need == 1) {
      m.tied = true;
      m.nextSide = side;
      m.status = QStringLiteral("2nd Innings");
      pause(m, QStringLiteral("Innings Break"), 4, AfterPause::SuperOver);
      setMoment(m, QStringLiteral("postGame"), QStringLiteral("Match tied"), QStringLiteral("A super over decides it"),
                {}, MatchEngine::scoreDetail(m, in));
      return;
    }
    finish(m, other, codeOf(m, other) + QStringLiteral(" won by ") + plural(need - 1, "run", "runs"), winningStatus(m));
    return;
  }
  // Multi-day.
  if (n == 1) {
    m.nextSide = other;
    pause(m, QStringLiteral("Innings Break"), 8, AfterPause::NextInnings);
  } else if (n == 2) {
    const int first = m.innings[0].battingSide;
    const int lead = m.totalOf(first) - m.totalOf(1 - first);
    // The draw is made only when the lead is at least 200, so smaller leads leave the generator
    // untouched.
    const bool enforce = lead >= 200 && m.rng.chance(600);
    // Following on means the side that batted second goes straight in again; otherwise the first
    // side bats.
    m.nextSide = enforce ? 1 - first : first;
    m.nextFollowOn = enforce;
    pause(m, QStringLiteral("Innings Break"), 8, AfterPause::NextInnings);
  } else if (n == 3) {
    const int last = 1 - side;
    // A positive difference means the side still to bat is already ahead. With 300 against 150 and
    // 100 it wins by an innings and 50 without batting again. Level totals go on to a chase of one
    // run.
    const int diff = m.totalOf(last) - m.totalOf(side);
    if (diff > 0) {
      finish(m, last, codeOf(m, last) + QStringLiteral(" won by an innings and ") + plural(diff, "run", "runs"),
             QStringLiteral("Finished"));
      return;
    }
    m.nextSide = last;
    // Cleared because the third innings may have been a follow-on, and endPause() hands this flag
    // to the next innings.
    m.nextFollowOn = false;
    pause(m, QStringLiteral("Innings Break"), 8, AfterPause::NextInnings);
  } else {
    const int need = chaseTarget(m, in) - in.runs;
    if (need == 1) {
      m.tied = true;
      finish(m, std::nullopt, QStringLiteral("Match tied"), QStringLiteral("Finished"));
    } else {
      finish(m, other, codeOf(m, other) + QStringLiteral(" won by ") + plural(need - 1, "run", "runs"),
             QStringLiteral("Finished"));
    }
  }
}

void endPause(SimMatch& m) {
  switch (m.afterPause) {
    case AfterPause::ResumePlay:
      m.status = m.resumeStatus;
      m.phase = Phase::Play;
      break;
    case AfterPause::NewDay:
      // The ball count of the day must restart with it, since bowl() times the session breaks and
      // stumps by that count.
      ++m.day;
      m.dayBalls = 0;
      m.status = m.resumeStatus;
      m.phase = Phase::Play;
      break;
    case AfterPause::NextInnings:
      startInnings(m, m.nextSide, false, m.nextFollowOn);
      break;
    case AfterPause::SuperOver:
      startInnings(m, m.nextSide, true, false);
      break;
    // An interrupted match never returns to play; the end of the break is the end of the match.
    case AfterPause::Interrupt:
      m.noResult = true;
      finish(m, std::nullopt, QStringLiteral("No result"), QStringLiteral("Int."));
      break;
  }
}

// Picks a bowler who did not bowl the last over and has room for a whole one. With a quota of 24,
// a bowler on 18 balls qualifies and one on 24 does not. The over's tallies are cleared here and
// not when an over ends, so the finished over stays readable through a break.
void newOver(SimMatch& m, InningsState& in) {
  QList<int> candidates;
  const int quota = m.format.bowlerQuotaBalls;
  for (int i = 0; i < in.bowlers.size(); ++i) {
    if (i == in.lastBowler) continue;
    if (!in.superOver && quota > 0 && in.bowlers[i].balls + m.format.ballsPerOver > quota) continue;
    candidates.append(i);
  }
  // With nobody left under these rules the next bowler in the list is taken, whatever the quota,
  // so the draw below never gets an empty list.
  if (candidates.isEmpty()) candidates.append(in.lastBowler < 0 ? 0 : (in.lastBowler + 1) % in.bowlers.size());
  // The two bowlers of a spell mostly keep going; a change now and then.
  int choice = candidates[m.rng.below(candidates.size())];
  // The super over takes the last candidate in place of the drawn one. The draw has been made all
  // the same and counts in the generator's sequence.
  if (in.superOver) choice = candidates.last();
  in.bowler = choice;
  in.overLabels.clear();
  in.overRuns = 0;
  in.overWickets = 0;
  in.legalInOver = 0;
  in.overComplete = false;
}

QString chooseLabel(SimMatch& m, const InningsState& in) {
  if (m.forceTie && !in.superOver && m.format.limitedOvers() && MatchEngine::chasing(m)) {
    const int ballsLeft = m.format.inningsBalls - in.legalBalls;
    // Runs that would bring the scores level, one short of the target.
    const int remaining = MatchEngine::target(m) - 1 - in.runs;
    if (ballsLeft <= 18 && remaining >= 0 && remaining <= 3 * ballsLeft) {
      // Divides rounding up, which spreads the runs over the balls left and lands exactly on a
      // tie. Ten from four balls gives 3, then 7 from three gives 3, 4 from two gives 2, and the
      // last ball 2. Nothing is drawn from the generator for these balls.
      int r = (remaining + ballsLeft - 1) / ballsLeft;
      if (r == 5 && ballsLeft > 1) r = 4;
      return QString::number(std::min(r, 6));
    }
  }
  switch (m.format.kind) {
    case FormatKind::T20:
    case FormatKind::Hundred: return pick(m.rng, kShort, std::size(kShort));
    case FormatKind::ODI: return pick(m.rng, kOneDay, std::size(kOneDay));
    case FormatKind::Test: return pick(m.rng, kLong, std::size(kLong));
  }
  return QStringLiteral("0");
}

QString dismissal(SimMatch& m, const InningsState& in, const Ball& b) {
  const SimSide& bowling = m.sides[in.bowlingSide()];
  const QString bowler = bowling.players[in.bowlers[in.bowler].player].name;
  // Drawn before the kind of dismissal is known, so bowled and lbw use up this draw too.
  const QString fielder = bowling.players[m.rng.below(bowling.players.size())].name;
  if (b.runOut) return QStringLiteral("run out (%1)").arg(fielder);
  switch (m.rng.below(5)) {
    case 0: return QStringLiteral("b %1").arg(bowler);
    case 1: return QStringLiteral("lbw b %1").arg(bowler);
    case 2: return QStringLiteral("st %1 b %2").arg(bowling.players[1].name, bowler);
    // Covers two of the five values, which makes a catch twice as likely as any one of the others.
    default: return QStringLiteral("c %1 b %2").arg(fielder, bowler);
  }
}

void bowl(SimMatch& m) {
  InningsState& in = *m.current();
  if (in.overComplete) newOver(m, in);
  const QString label = chooseLabel(m, in);
  const Ball b = parseLabel(label);
  const SimSide& batting = m.sides[in.battingSide];
  BatterState& striker = in.batters[in.striker];
  BowlerState& bowler = in.bowlers[in.bowler];
  // Kept from before the ball so that a milestone shows only when crossed: 48 followed by a four
  // passes 50, while the next run starts from 52 and does not.
  const int before = striker.runs;

  const int total = b.batRuns + b.extras;
  in.runs += total;
  if (b.faced) ++striker.balls;
  striker.runs += b.batRuns;
  // "Nb+4" puts 5 on the total and 5 against the bowler, with 4 to the striker. "2lb" puts 2 on
  // the total and nothing against the bowler.
  bowler.runs += b.batRuns + (b.charged ? b.extras : 0);
  if (b.legal) {
    ++bowler.balls;
    ++in.legalBalls;
    ++in.legalInOver;
    ++m.dayBalls;
  }
  in.overLabels.append(label);
  in.overRuns += total;

  const QString strikerName = batting.players[striker.player].name;
  const QString avatar = playerAvatarPath(batting.players[striker.player].id);
  if (b.wicket || b.runOut) {
    ++in.wickets;
    ++in.overWickets;
    striker.out = true;
    if (b.wicket) ++bowler.wickets;
    setMoment(m, QStringLiteral("wicket"), QStringLiteral("Wicket"),
              QStringLiteral("%1 %2 %3 (%4)").arg(strikerName, dismissal(m, in, b)).arg(striker.runs).arg(striker.balls),
              avatar, MatchEngine::scoreDetail(m, in));
    // Replaces the wicket moment just set. Testing for exactly 5 shows it once, and asking for the
    // bowler's own wicket keeps a later run out from showing it again.
    if (b.wicket && bowler.wickets == 5) {
      const SimPlayer& p = m.sides[in.bowlingSide()].players[bowler.player];
      setMoment(m, QStringLiteral("milestone"), QStringLiteral("Five-wicket haul"),
                QStringLiteral("%1 %2-%3").arg(p.name).arg(bowler.wickets).arg(bowler.runs), playerAvatarPath(p.id),
                MatchEngine::scoreDetail(m, in));
    }
    // Batters come in by list order, so the next one is a place after the highest used so far.
    int nextPlayer = 0;
    for (const BatterState& x : in.batters) nextPlayer = std::max(nextPlayer, x.player + 1);
    if (in.wickets < in.wicketLimit() && nextPlayer < batting.players.size()) {
      // The append may move the list's storage, so the striker reference taken above must not be
      // used after it.
      in.batters.append(BatterState{nextPlayer});
      in.striker = int(in.batters.size()) - 1;
    }
  } else {
    // The hundred is tested first, and one ball yields at most one milestone.
    if (before < 100 && striker.runs >= 100) {
      setMoment(m, QStringLiteral("milestone"), QStringLiteral("Hundred"),
                QStringLiteral("%1 %2* (%3)").arg(strikerName).arg(striker.runs).arg(striker.balls), avatar,
                MatchEngine::scoreDetail(m, in));
    } else if (before < 50 && striker.runs >= 50) {
      setMoment(m, QStringLiteral("milestone"), QStringLiteral("Fifty"),
                QStringLiteral("%1 %2* (%3)").arg(strikerName).arg(striker.runs).arg(striker.balls), avatar,
                MatchEngine::scoreDetail(m, in));
    }
    if (b.ran % 2 == 1) std::swap(in.striker, in.nonStriker);
  }

  // Only legal balls count here, so each wide or no-ball makes the over one delivery longer.
  if (in.legalInOver >= m.format.ballsPerOver) {
    in.overComplete = true;
    if (in.overRuns == 0) ++bowler.maidens;
    in.lastBowler = in.bowler;
    // Comes on top of the swap for odd runs: after a single from the last ball the two cancel out
    // and the same batter keeps the strike.
    std::swap(in.striker, in.nonStriker);
  }

  // The end of the match or the innings comes before any break.
  if (MatchEngine::chasing(m) && in.runs >= MatchEngine::target(m)) {
    // Set here because a won chase bypasses endInnings(). From now on chasing() is false and
    // target() gives 0.
    in.closed = true;
    const int side = in.battingSide;
    if (in.superOver) {
      superOverResult(m);
    } else {
      const int left = in.wicketLimit() - in.wickets;
      finish(m, side, codeOf(m, side) + QStringLiteral(" won by ") + plural(left, "wicket", "wickets"),
             winningStatus(m));
    }
    return;
  }
  const int inningsBalls = in.superOver ? m.format.ballsPerOver : m.format.inningsBalls;
  if (in.wickets >= in.wicketLimit() || (inningsBalls > 0 && in.legalBalls >= inningsBalls)) {
    endInnings(m);
    return;
  }
  // Breaks and declarations come only between overs, and a super over has none.
  if (!in.overComplete || in.superOver) return;

  const int over = in.legalBalls / m.format.ballsPerOver;
  if (m.format.kind == FormatKind::Test) {
    const int n = m.mainInningsCount();
    // 540 balls are 90 overs. The day's end is tested before a declaration, so an over that closes
    // the day cannot also close the innings this way.
    if (m.dayBalls >= 540) {
      if (m.day >= 5) {
        finish(m, std::nullopt, QStringLiteral("Match drawn"), QStringLiteral("Finished"));
      } else {
        pause(m, QStringLiteral("Stumps - Day %1").arg(m.day), 12, AfterPause::NewDay);
      }
      return;
    }
    if ((n == 1 && in.runs >= 450 && m.rng.chance(300)) ||
        (n == 3 && m.totalOf(in.battingSide) - m.totalOf(in.bowlingSide()) >= 250 && m.rng.chance(250))) {
      in.declared = true;
      endInnings(m);
      return;
    }
    if (m.dayBalls == 360) return pause(m, QStringLiteral("Tea"), 6, AfterPause::ResumePlay);
    if (m.dayBalls == 180) return pause(m, QStringLiteral("Lunch"), 8, AfterPause::ResumePlay);
    if (m.dayBalls == 90 || m.dayBalls == 270 || m.dayBalls == 450)
      return pause(m, QStringLiteral("Drinks"), 2, AfterPause::ResumePlay);
    if (m.dayBalls > 360 && m.rng.chance(4)) return pause(m, QStringLiteral("Bad Light"), 6, AfterPause::ResumePlay);
    if (m.rng.chance(3)) return pause(m, QStringLiteral("Rain Delay"), 6, AfterPause::ResumePlay);
    return;
  }
  // Halfway through the chase: over 10 of 20, over 25 of 50, or set 10 of 20. The flag keeps it to
  // one interruption.
  if (m.willInterrupt && !m.interrupted && m.mainInningsCount() == 2 && over == m.format.inningsBalls / m.format.ballsPerOver / 2) {
    m.interrupted = true;
    return pause(m, QStringLiteral("Rain Delay"), 8, AfterPause::Interrupt);
  }
  if (m.format.kind == FormatKind::ODI && (over == 17 || over == 34))
    return pause(m, QStringLiteral("Drinks"), 2, AfterPause::ResumePlay);
  if (m.rng.chance(m.format.kind == FormatKind::ODI ? 4 : 2))
    return pause(m, QStringLiteral("Rain Delay"), 6, AfterPause::ResumePlay);
}

}  // namespace

void MatchEngine::step(SimMatch& m) {
  // Advanced first, so whatever this call records carries the new slot.
  ++m.slot;
  // Old moments go before the phase runs, so one set in this call is kept. A moment from slot 10
  // is visible through slot 13 and cleared in slot 14.
  if (m.moment && m.slot - m.moment->slot >= kMomentSlots) m.moment.reset();
  switch (m.phase) {
    case Phase::Scheduled:
      if (m.slot >= m.tossSlot) {
        if (m.willDelay || m.willAbandon) {
          m.phase = Phase::Delayed;
          m.status = QStringLiteral("Delayed");
          m.pauseLeft = 10;
        } else {
          toss(m);
        }
      }
      break;
    case Phase::Delayed:
      if (--m.pauseLeft <= 0) {
        if (m.willAbandon) {
          m.noResult = true;
          finish(m, std::nullopt, QStringLiteral("Match abandoned without a ball bowled"), QStringLiteral("Aban."));
        } else {
          toss(m);
        }
      }
      break;
    case Phase::Toss:
      if (--m.pauseLeft <= 0) startInnings(m, m.battingFirst, false, false);
      break;
    case Phase::Pause:
      if (--m.pauseLeft <= 0) endPause(m);
      break;
    case Phase::Play:
      bowl(m);
      break;
    case Phase::Finished:
      // Only a win written with the innings status still needs this. Finished in slot 50, it
      // settles in slot 53.
      if (m.status == QLatin1String("2nd Innings") && m.slot - m.finishedSlot >= 3) m.status = QStringLiteral("Finished");
      break;
  }
}

QString MatchEngine::inningsScore(const InningsState& in) {
  if (in.wickets >= in.wicketLimit()) return QString::number(in.runs);
  return QStringLiteral("%1/%2%3").arg(in.runs).arg(in.wickets).arg(in.declared ? QStringLiteral("d") : QString());
}

QString MatchEngine::inningsStatus(int number) {
  static const char* const words[] = {"1st", "2nd", "3rd", "4th"};
  // The clamp keeps the index inside the table: numbers below 1 read as "1st", those above 4 as
  // "4th".
  return QStringLiteral("%1 Innings").arg(QLatin1String(words[std::clamp(number, 1, 4) - 1]));
}

// A closed innings never counts as a chase. In super overs the second innings of each pair chases,
// so an even count means one is on.
bool MatchEngine::chasing(const SimMatch& m) {
  const InningsState* in = m.current();
  if (!in || in->closed) return false;
  if (in->superOver) {
    int superInnings = 0;
    for (const InningsState& i : m.innings) superInnings += i.superOver ? 1 : 0;
    return superInnings % 2 == 0;
  }
  const int n = m.mainInningsCount();
  return m.format.limitedOvers() ? n == 2 : n == 4;
}

int MatchEngine::target(const SimMatch& m) {
  if (!chasing(m)) return 0;
  const InningsState& in = *m.current();
  // A super over is chased against the innings just before it alone; the main totals play no part.
  if (in.superOver) return m.innings[m.innings.size() - 2].runs + 1;
  return chaseTarget(m, in);
}

QString MatchEngine::scoreDetail(const SimMatch& m, const InningsState& in) {
  return QStringLiteral("%1 %2 (%3)").arg(m.sides[in.battingSide].team.code, inningsScore(in),
                                          m.format.oversText(in.legalBalls));
}

}  // namespace tovlin::server
