#include "match/fenwa_di_parts.h"

#include "match/fenwa_conversions.h"
#include "match/live_activity_match_state.h"
#include "match/status_rules.h"

#include <QJsonObject>

namespace tovlin {

FenwaDIParts::FenwaDIParts(const FenwaPropsBridge& p) {
  const QString local = p.localteamCode.value_or(QString());
  const QString visitor = p.visitorteamCode.value_or(QString());
  const QString first = p.battingFirstTeamCode.value_or(QString());
  const QString batting = p.battingTeamCode.value_or(QString());

  if (!first.isEmpty() && first == visitor) {
    leftCode = visitor;
    rightCode = local;
    leftScore = p.visitorteamScore;
    leftOvers = p.visitorteamOvers;
    rightScore = p.localteamScore;
    rightOvers = p.localteamOvers;
    leftImagePath = p.visitorteamImagePath;
    rightImagePath = p.localteamImagePath;
  } else {
    leftCode = local;
    rightCode = visitor;
    leftScore = p.localteamScore;
    leftOvers = p.localteamOvers;
    rightScore = p.visitorteamScore;
    rightOvers = p.visitorteamOvers;
    leftImagePath = p.localteamImagePath;
    rightImagePath = p.visitorteamImagePath;
  }

  battingCode = batting;
  if (!batting.isEmpty() && (batting == local || batting == visitor)) {
    // Home wins when both codes are equal.
    const bool home = batting == local;
    battingImagePath = home ? p.localteamImagePath : p.visitorteamImagePath;
    const auto& superOvers = home ? p.localteamSuperOverLines : p.visitorteamSuperOverLines;
    if (superOvers && !superOvers->isEmpty()) {
      activeScore = superOvers->last().score;
      activeOvers = superOvers->last().overs;
    } else {
      activeScore = home ? p.localteamScore : p.visitorteamScore;
      activeOvers = home ? p.localteamOvers : p.visitorteamOvers;
    }
  }

  // A present situation wins even when empty: the fallback is for an absent one.
  testState = cxTestStateWordNumber(p.matchSituation ? p.matchSituation : p.overLeftText);
  useTestCompact = !batting.isEmpty() && cxIsMultiInnings(p.matchType) && testState && activeScore && !activeScore->isEmpty();
  useDataRich = p.variant.value_or(QStringLiteral("minimal")) == QLatin1StringView("rich") &&
                matchStateFor(fenwaStatus(p), p.winnerTeamCode) == LiveActivityMatchState::live;
}

QJsonObject FenwaDIParts::toJson() const {
  QJsonObject o;
  auto put = [&o](const char* key, const std::optional<QString>& v) {
    if (v) o.insert(QLatin1StringView(key), *v);
  };
  o.insert(QStringLiteral("leftCode"), leftCode);
  o.insert(QStringLiteral("rightCode"), rightCode);
  put("leftScore", leftScore);
  put("leftOvers", leftOvers);
  put("rightScore", rightScore);
  put("rightOvers", rightOvers);
  put("leftImagePath", leftImagePath);
  put("rightImagePath", rightImagePath);
  o.insert(QStringLiteral("battingCode"), battingCode);
  put("battingImagePath", battingImagePath);
  put("activeScore", activeScore);
  put("activeOvers", activeOvers);
  if (testState)
    o.insert(QStringLiteral("testState"), QJsonObject{{QStringLiteral("word"), testState->word},
                                                      {QStringLiteral("number"), testState->number}});
  o.insert(QStringLiteral("useTestCompact"), useTestCompact);
  o.insert(QStringLiteral("useDataRich"), useDataRich);
  return o;
}

}  // namespace tovlin
