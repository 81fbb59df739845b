/*
 * Derives from one record the facts the card's sections read. The constructor goes in order:
 * status and winner first, then the predicates built on them, then the sides, and last the flags
 * that compare the winner with the sides' codes. The free functions choose the variant, over block
 * and layout from the finished facts, so they share one reading of the status. Status texts are
 * matched exactly, and an unlisted one counts as live.
 */
#include "card/card_facts.h"

#include "match/left_side.h"
#include "match/status_rules.h"

namespace tovlin {

namespace {

bool oneOf(const QString& s, std::initializer_list<const char*> list) {
  for (const char* item : list)
    if (s == QLatin1StringView(item)) return true;
  return false;
}

CardSide side(const std::optional<QString>& code, const std::optional<QString>& imagePath,
              const std::optional<QString>& score, const std::optional<QString>& overs,
              const std::optional<QList<FenwaPropsBridge::SuperOverLine>>& lines) {
  // Absent code and lines become empty values, while image, score and overs stay optional so the
  // views can choose what to show instead.
  return {code.value_or(QString()), imagePath, score, overs, lines.value_or(QList<FenwaPropsBridge::SuperOverLine>())};
}

}  // namespace

QString matchupVariantName(MatchupVariant v) {
  switch (v) {
    case MatchupVariant::preGame: return QStringLiteral("preGame");
    case MatchupVariant::multiInnings: return QStringLiteral("multiInnings");
    case MatchupVariant::standard: return QStringLiteral("standard");
  }
  return {};
}

QString overBlockKindName(OverBlockKind k) {
  switch (k) {
    case OverBlockKind::preGame: return QStringLiteral("preGame");
    case OverBlockKind::result: return QStringLiteral("result");
    case OverBlockKind::superOver: return QStringLiteral("superOver");
    case OverBlockKind::multiInnings: return QStringLiteral("multiInnings");
    case OverBlockKind::currentOver: return QStringLiteral("currentOver");
    case OverBlockKind::none: return QStringLiteral("none");
  }
  return {};
}

// Counts on the enumerators standing in alphabetical order from 0: D is 3, and 'A' + 3 is 'D'.
QString cardLayoutLetter(CardLayout l) { return QString(QChar(u'A' + static_cast<int>(l))); }

FenwaCardFacts::FenwaCardFacts(const FenwaPropsBridge& p) {
  status = p.status.value_or(QStringLiteral("NS"));
  winner = p.winnerTeamCode.value_or(QString());
  // A record still in its second innings is over as soon as it names a winner, so the result shows
  // before the status changes.
  finished = oneOf(status, {"Finished", "Aban.", "Cancl.", "Awarded"}) ||
             (status == u"2nd Innings" && !winner.isEmpty());
  preGame = oneOf(status, {"NS", "Delayed", "Postp.", "Toss"});
  // This overlaps the other flags: "Postp." is also pre-game, while "Rain Delay" and "Int." still
  // count as live below.
  delayed = oneOf(status, {"Rain Delay", "Postp.", "Int."});
  inningsBreak = !finished && !preGame && oneOf(status, {"Innings Break", "Stumps", "Lunch", "Tea"});
  const bool rich = p.variant.value_or(QStringLiteral("minimal")) == u"rich";
  // The two flags differ only during a break: a rich record at "Lunch" is false here and true in
  // the next one.
  isDataRichLive = rich && !finished && !preGame && !inningsBreak;
  isDataRichLiveOrBreak = rich && !finished && !preGame;
  multiInnings = cxIsMultiInnings(p.matchType);

  const CardSide local =
      side(p.localteamCode, p.localteamImagePath, p.localteamScore, p.localteamOvers, p.localteamSuperOverLines);
  const CardSide visitor = side(p.visitorteamCode, p.visitorteamImagePath, p.visitorteamScore, p.visitorteamOvers,
                                p.visitorteamSuperOverLines);
  // Both codes present and equal: an absent visitor code never takes the left.
  const bool visitorLeft = p.visitorteamCode && visitorOnLeft(p.battingFirstTeamCode, visitor.code);
  left = visitorLeft ? visitor : local;
  right = visitorLeft ? local : visitor;

  // Both flags need a named winner, so a finished match without one sets neither, and an empty
  // code cannot match an empty winner.
  winLeft = finished && !winner.isEmpty() && winner == left.code;
  winRight = finished && !winner.isEmpty() && winner == right.code;

  const QString batting = p.battingTeamCode.value_or(QString());
  // The local team bowls unless it is the one batting. With local AAA and visitor BBB, batting AAA
  // gives BBB, and batting BBB or nobody gives AAA.
  const std::optional<QString>& bowling =
      batting.isEmpty() || batting != p.localteamCode.value_or(QString()) ? p.localteamCode : p.visitorteamCode;
  bowlingCode = bowling.value_or(QString());
}

qreal FenwaCardFacts::glowOpacityMultiplier(const QString& code) const {
  // With no winner named, both sides keep their glow.
  return finished && !winner.isEmpty() && code != winner ? 0 : 1;
}

MatchupVariant cxMatchupVariant(const FenwaCardFacts& f) {
  if (!f.finished && f.preGame) return MatchupVariant::preGame;
  // The format must be checked too, because second lines hold super overs in other formats. A
  // multi-innings match still in its first innings has none and takes the standard row.
  if (f.multiInnings && f.hasSecondLines()) return MatchupVariant::multiInnings;
  return MatchupVariant::standard;
}

// The order decides when several apply: a result hides a super over still flagged as in progress,
// and a super over or later innings comes before the balls of the current over.
OverBlockKind cxOverBlockKind(const FenwaPropsBridge& p, const FenwaCardFacts& f) {
  if (!f.finished && f.preGame) return OverBlockKind::preGame;
  if (f.finished) return OverBlockKind::result;
  if (p.isSuperOverInProgress.value_or(false)) return OverBlockKind::superOver;
  if (f.multiInnings && f.hasSecondLines()) return OverBlockKind::multiInnings;
  if (p.currentOverBallLabels && !p.currentOverBallLabels->isEmpty()) return OverBlockKind::currentOver;
  return OverBlockKind::none;
}

bool cxWantsOverBlock(const FenwaPropsBridge& p, const FenwaCardFacts& f) {
  // Looks at the data rather than the kind: the super over flag alone does not ask for a row, but
  // ball labels do.
  return (p.currentOverBallLabels && !p.currentOverBallLabels->isEmpty()) || (f.multiInnings && f.hasSecondLines());
}

bool cxHasMoment(const FenwaPropsBridge& p) { return p.activeMomentTitle && !p.activeMomentTitle->isEmpty(); }

bool cxHasActivePlayers(const FenwaPropsBridge& p) {
  return p.activePlayers && (p.activePlayers->onStrike || p.activePlayers->nonStriker || p.activePlayers->bowler);
}

CardLayout cxCardLayout(const FenwaPropsBridge& p, const FenwaCardFacts& f, CardMode mode) {
  // A widget in a break is not A, as it would be B elsewhere; it falls through to D. C needs both
  // a finished match and a named man of the match.
  if (mode == CardMode::widget) {
    if (f.isDataRichLive) return CardLayout::A;
    if (f.finished && p.manOfMatchName && !p.manOfMatchName->isEmpty()) return CardLayout::C;
    return CardLayout::D;
  }
  return f.isDataRichLiveOrBreak ? CardLayout::B : CardLayout::E;
}

}  // namespace tovlin
