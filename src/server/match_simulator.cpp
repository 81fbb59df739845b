/*
 * Plays several lanes of matches against a clock and renders them as JSON. The constructor brings
 * some of them into mid-play, and each reply or revision request first calls advance(), which
 * steps the lanes up to the slot the clock gives. A finished match stays for a while, then moves
 * to the retired list and a new fixture takes its lane. Each fixture has its own generator, so how
 * often clients ask does not change how a match goes.
 */
#include "server/match_simulator.h"

#include "server/match_engine.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace tovlin::server {

namespace {

struct Competition {
  qint64 league;
  qint64 parent;
  FormatKind format;
  const char* matchType;
  TeamKind pool;
  bool international;
  const char* label;  // %1 is the match number
};

// kLanes refers to these rows by index, so inserting or moving a row changes what the lanes play.
constexpr Competition kCompetitions[] = {
    {111, 101, FormatKind::Test, "Test", TeamKind::National, true, "%1 Test"},
    {112, 101, FormatKind::ODI, "ODI", TeamKind::National, true, "%1 ODI"},
    {113, 101, FormatKind::T20, "T20I", TeamKind::National, true, "%1 T20I"},
    {121, 102, FormatKind::ODI, "Women's ODI", TeamKind::Women, true, "%1 ODI"},
    {122, 102, FormatKind::T20, "Women's T20I", TeamKind::Women, true, "%1 T20I"},
    {131, 103, FormatKind::ODI, "Youth ODI", TeamKind::Under19, true, "%1 Youth ODI"},
    {201, 0, FormatKind::T20, "T20", TeamKind::Franchise, false, "Match %2"},
    {221, 202, FormatKind::Hundred, "The Hundred", TeamKind::Hundred, false, "Match %2"},
    {222, 202, FormatKind::Hundred, "The Hundred", TeamKind::HundredWomen, false, "Match %2"},
};

// Which competitions each lane cycles through. Lane 0 keeps a multi-day match
// going; the last lane starts with a fixture that has not begun.
const QList<QList<int>> kLanes = {{0}, {2, 4}, {1, 3, 5}, {6}, {7, 8}, {2, 6, 8, 1}};

const char* const kGrounds[] = {"Harbour Oval", "Riverside Ground", "National Stadium", "Park Road", "Hill Top Oval",
                                "Bay Stadium", "Queen's Green", "Marine Drive Ground", "University Oval", "Cathedral Road"};

// Numbers ending in 11 to 13 take "th" before the last digit is looked at: 21st, but 11th and
// 111th.
QString ordinal(int n) {
  const char* suffix = (n % 100 >= 11 && n % 100 <= 13) ? "th" : n % 10 == 1 ? "st" : n % 10 == 2 ? "nd" : n % 10 == 3 ? "rd" : "th";
  return QString::number(n) + QLatin1String(suffix);
}

SimSide sideOf(const SeedTeam& team) {
  SimSide s;
  s.team = team;
  for (int i = 0; i < 11; ++i) s.players.append(SimPlayer{playerId(team.id, i), playerName(team, i)});
  return s;
}

}  // namespace

MatchSimulator::MatchSimulator(SimulatorOptions options, Clock clock, QString imageBase, std::optional<qint64> originMs)
    : options_(options), clock_(std::move(clock)), imageBase_(std::move(imageBase)) {
  // The limits keep the division below away from zero and a slot between 1 and 600000 ms.
  options_.ballsPerMinute = std::clamp(options_.ballsPerMinute, 0.1, 60000.0);
  times_.originMs = originMs ? *originMs : clock_();
  times_.msPerSlot = 60000.0 / options_.ballsPerMinute;
  // Used only for the head starts, apart from the generators of the fixtures themselves.
  Rng rng(options_.seed * 0x2545F4914F6CDD1Dull + 17);
  for (int lane = 0; lane < kLanes.size(); ++lane) {
    // Matches already under way when the server starts, each at its own point.
    qint64 preRoll = 0;
    if (lane == 0) preRoll = rng.between(600, 2600);
    else if (lane < kLanes.size() - 1) preRoll = rng.between(30, 300);
    // The origin is the head start negated, so once the loop below has run, origin plus slot is 0
    // and the lane is level with the clock.
    lanes_.append(makeFixture(lane, 0, -preRoll, preRoll));
    serials_.append(0);
    SimMatch& m = lanes_.last();
    while (m.slot < preRoll) MatchEngine::step(m);
  }
}

SimMatch MatchSimulator::makeFixture(int lane, int serial, qint64 origin, qint64 preRoll) const {
  const QList<int>& rotation = kLanes[lane];
  const Competition& c = kCompetitions[rotation[serial % rotation.size()]];
  SimMatch m;
  // Seed, lane and serial alone fix the generator, so a fixture comes out the same whatever the
  // other lanes have done.
  m.rng = Rng(options_.seed * 1000003ull + quint64(lane) * 7919ull + quint64(serial) * 104729ull);
  Rng& r = m.rng;
  // The last digit is the lane, so lane 3 with serial 2 gets 500023. Ids stay distinct only while
  // there are at most ten lanes.
  m.id = 500000 + qint64(serial) * 10 + lane;
  m.leagueId = c.league;
  m.parentLeagueId = c.parent;
  m.international = c.international;
  m.format = MatchFormat::of(c.format, QString::fromLatin1(c.matchType));
  const int number = serial + r.between(1, 3);
  // With a number of 1, "%1 Test" becomes "1st Test" and "Match %2" becomes "Match 21".
  m.matchLabel = QString::fromLatin1(c.label)
                     .replace(QLatin1String("%1"), ordinal(number))
                     .replace(QLatin1String("%2"), QString::number(number + 20));
  m.venue = QString::fromLatin1(kGrounds[r.below(int(std::size(kGrounds)))]);
  const QList<SeedTeam> pool = CatalogueSeed::builtIn().teamsOfKind(c.pool);
  const int a = r.below(pool.size());
  // Draws from one team fewer and steps over the first pick, so the sides always differ: with a at
  // 2, a draw of 2 becomes 3. The pool needs at least two teams.
  int b = r.below(pool.size() - 1);
  if (b >= a) ++b;
  m.sides[0] = sideOf(pool[a]);
  m.sides[1] = sideOf(pool[b]);
  m.rich = r.chance(700);
  m.bracketOvers = r.chance(400);
  m.fractionalStart = r.chance(500);
  const bool limited = m.format.limitedOvers();
  // A match already under way when the server starts did get going.
  m.willAbandon = preRoll == 0 && r.chance(50);
  m.willDelay = preRoll == 0 && !m.willAbandon && r.chance(150);
  m.forceTie = limited && r.chance(200);
  m.willInterrupt = limited && !m.forceTie && !m.willAbandon && r.chance(80);
  m.origin = origin;
  // A match already under way tossed early; a new one waits in the schedule.
  m.tossSlot = preRoll > 0 ? 1 : r.between(30, 60);
  // The 4 and the 10 must match the waits that toss() and step() set in the engine, or the
  // announced start drifts from the first innings.
  m.startSlot = m.tossSlot + 4 + ((m.willDelay || m.willAbandon) ? 10 : 0);
  return m;
}

void MatchSimulator::advance() {
  const qint64 now = clock_();
  const qint64 target = qint64(std::floor(double(now - times_.originMs) / times_.msPerSlot));
  // A clock that stands still or goes back changes nothing, so the revision never falls.
  if (target <= slot_) return;
  for (int lane = 0; lane < lanes_.size(); ++lane) {
    SimMatch* m = &lanes_[lane];
    while (m->origin + m->slot < target) {
      // The new fixture takes over at the very slot the old one had reached, so no time is lost.
      // After a long gap between requests the loop may run through several fixtures in a lane.
      if (m->phase == Phase::Finished && m->slot - m->finishedSlot >= kLingerSlots) {
        const qint64 at = m->origin + m->slot;
        retired_.append(*m);
        // The oldest goes first, and from then on islandReply() no longer finds it.
        if (retired_.size() > kRetiredKept) retired_.removeFirst();
        lanes_[lane] = makeFixture(lane, ++serials_[lane], at, 0);
        m = &lanes_[lane];
        continue;
      }
      MatchEngine::step(*m);
    }
  }
  slot_ = target;
}

quint64 MatchSimulator::revision() {
  advance();
  return quint64(slot_);
}

QByteArray MatchSimulator::gamesReply() {
  advance();
  // Matches in play first, then those still to start, then the finished.
  auto rank = [](const SimMatch& m) { return m.phase == Phase::Finished ? 2 : m.innings.isEmpty() ? 1 : 0; };
  QJsonArray games;
  // One pass per rank keeps lane order within each group.
  for (int r = 0; r < 3; ++r)
    for (const SimMatch& m : lanes_)
      if (rank(m) == r) games.append(liveGameOf(m, times_, imageBase_).toJson());
  return QJsonDocument(QJsonObject{{QStringLiteral("games"), games}}).toJson(QJsonDocument::Compact);
}

std::optional<QByteArray> MatchSimulator::islandReply(qint64 fixtureId) {
  advance();
  // Retired matches are searched too, so a client following one still gets its final state after
  // the lane has moved on.
  auto find = [&]() -> const SimMatch* {
    for (const SimMatch& m : lanes_)
      if (m.id == fixtureId) return &m;
    for (const SimMatch& m : retired_)
      if (m.id == fixtureId) return &m;
    return nullptr;
  };
  if (const SimMatch* found = find()) {
    const SimMatch& m = *found;
    QJsonObject envelope{{QStringLiteral("content_state"), contentStateOf(m, times_, imageBase_)}};
    // Without a moment time the key is left out altogether.
    if (const auto at = momentAtOf(m, times_)) envelope.insert(QStringLiteral("moment_at"), *at);
    return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
  }
  return std::nullopt;
}

}  // namespace tovlin::server
