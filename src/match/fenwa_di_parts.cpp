/*
 * Works out once, in the constructor, what the compact presentations need, so that readers of the
 * parts don't repeat the rules. The record is first split into a home and an away side, which are
 * placed left and right by batting order and then searched for the batting team. The two switches
 * come last because they depend on the score and the figure found before them.
 */
#include "match/fenwa_di_parts.h"

#include <QJsonObject>

#include "match/fenwa_conversions.h"
#include "match/left_side.h"
#include "match/live_activity_match_state.h"
#include "match/status_rules.h"

namespace tovlin {

namespace {

// What one side brings to the parts.
struct Side {
  QString code;
  std::optional<QString> score;
  std::optional<QString> overs;
  std::optional<QString> imagePath;
  // A reference into the record, which spares copying the list. A Side must therefore not outlive
  // the FenwaPropsBridge it was made from; here both live only inside the constructor.
  const std::optional<QList<FenwaPropsBridge::SuperOverLine>>& superOvers;
};

Side home(const FenwaPropsBridge& p) {
  return {p.localteamCode.value_or(QString()), p.localteamScore, p.localteamOvers, p.localteamImagePath,
          p.localteamSuperOverLines};
}

Side away(const FenwaPropsBridge& p) {
  return {p.visitorteamCode.value_or(QString()), p.visitorteamScore, p.visitorteamOvers, p.visitorteamImagePath,
          p.visitorteamSuperOverLines};
}

}  // namespace

FenwaDIParts::FenwaDIParts(const FenwaPropsBridge& p) {
  const Side local = home(p);
  const Side visitor = away(p);
  const QString batting = p.battingTeamCode.value_or(QString());

  // Left and right follow who batted first, not who is batting now; the batting side is looked up
  // separately below.
  const bool visitorLeft = visitorOnLeft(p.battingFirstTeamCode, visitor.code);
  const Side& left = visitorLeft ? visitor : local;
  const Side& right = visitorLeft ? local : visitor;
  leftCode = left.code;
  leftScore = left.score;
  leftOvers = left.overs;
  leftImagePath = left.imagePath;
  rightCode = right.code;
  rightScore = right.score;
  rightOvers = right.overs;
  rightImagePath = right.imagePath;

  battingCode = batting;
  // Home wins when both codes are equal.
  const Side* bat = batting.isEmpty()         ? nullptr
                    : batting == local.code   ? &local
                    : batting == visitor.code ? &visitor
                                              : nullptr;
  if (bat) {
    battingImagePath = bat->imagePath;
    if (bat->superOvers && !bat->superOvers->isEmpty()) {
      activeScore = bat->superOvers->last().score;
      activeOvers = bat->superOvers->last().overs;
    } else {
      activeScore = bat->score;
      activeOvers = bat->overs;
    }
  }

  // A present situation wins even when empty: the fallback is for an absent one.
  testState = cxTestStateWordNumber(p.matchSituation ? p.matchSituation : p.overLeftText);
  // All the conditions must hold, and the last ones read testState and activeScore, so this has to
  // stay below the code that sets them. An empty score counts as none.
  useTestCompact =
      !batting.isEmpty() && cxIsMultiInnings(p.matchType) && testState && activeScore && !activeScore->isEmpty();
  // A missing variant counts as "minimal", so the rich form has to be asked for, and even then it
  // applies only while the match is live.
  useDataRich = p.variant.value_or(QStringLiteral("minimal")) == QLatin1StringView("rich") &&
                matchStateFor(fenwaStatus(p), p.winnerTeamCode) == LiveActivityMatchState::live;
}

QJsonObject FenwaDIParts::toJson() const {
  using json::put;
  QJsonObject o;
  o.insert(QStringLiteral("leftCode"), leftCode);
  o.insert(QStringLiteral("rightCode"), rightCode);
  put(o, "leftScore", leftScore);
  put(o, "leftOvers", leftOvers);
  put(o, "rightScore", rightScore);
  put(o, "rightOvers", rightOvers);
  put(o, "leftImagePath", leftImagePath);
  put(o, "rightImagePath", rightImagePath);
  o.insert(QStringLiteral("battingCode"), battingCode);
  put(o, "battingImagePath", battingImagePath);
  put(o, "activeScore", activeScore);
  put(o, "activeOvers", activeOvers);
  // The figure becomes a nested object with word and number; without a figure the key is left out.
  if (testState)
    o.insert(QStringLiteral("testState"),
             QJsonObject{{QStringLiteral("word"), testState->word}, {QStringLiteral("number"), testState->number}});
  o.insert(QStringLiteral("useTestCompact"), useTestCompact);
  o.insert(QStringLiteral("useDataRich"), useDataRich);
  return o;
}

}  // namespace tovlin
