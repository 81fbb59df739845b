#include "match/fenwa_props_bridge.h"

#include "design/hundred_format.h"
#include "design/team_code.h"
#include "design/team_tables.h"

#include <QJsonArray>

namespace tovlin {

namespace {

using json::ObjectReader;
using json::Result;

template <class T>
Result<T> finish(const ObjectReader& r, T value) {
  if (r.failed()) return r.error();
  return value;
}

// Writers for the optional fields: absent values are left out.
void put(QJsonObject& o, const char* key, const std::optional<QString>& v) {
  if (v) o.insert(QLatin1StringView(key), *v);
}
void put(QJsonObject& o, const char* key, const std::optional<qint64>& v) {
  if (v) o.insert(QLatin1StringView(key), *v);
}
void put(QJsonObject& o, const char* key, const std::optional<bool>& v) {
  if (v) o.insert(QLatin1StringView(key), *v);
}
void put(QJsonObject& o, const char* key, const std::optional<QList<QString>>& v) {
  if (v) o.insert(QLatin1StringView(key), QJsonArray::fromStringList(*v));
}
template <class T>
void put(QJsonObject& o, const char* key, const std::optional<QList<T>>& v) {
  if (!v) return;
  QJsonArray a;
  for (const T& e : *v) a.append(e.toJson());
  o.insert(QLatin1StringView(key), a);
}
template <class T>
void putRecord(QJsonObject& o, const char* key, const std::optional<T>& v) {
  if (v) o.insert(QLatin1StringView(key), v->toJson());
}

// The one place decoding meets the team tables; they always describe the latest decode.
void rebuildTeamTables(const FenwaPropsBridge& p) {
  gLARenderHundred = laIsHundredType(p.matchType);

  QHash<QString, qint64> ids;
  if (p.localteamCode && p.localteamId) ids.insert(p.localteamCode->toUpper(), *p.localteamId);
  if (p.visitorteamCode && p.visitorteamId) ids.insert(p.visitorteamCode->toUpper(), *p.visitorteamId);
  gLATeamIdByCode = std::move(ids);

  QHash<QString, QString> colors;
  if (p.localteamCode && p.localteamColorHex) colors.insert(laStripW(*p.localteamCode).toUpper(), *p.localteamColorHex);
  if (p.visitorteamCode && p.visitorteamColorHex)
    colors.insert(laStripW(*p.visitorteamCode).toUpper(), *p.visitorteamColorHex);
  gLATeamColorHexByCode = std::move(colors);
}

void clearTeamTables() {
  gLARenderHundred = false;
  gLATeamIdByCode = {};
  gLATeamColorHexByCode = {};
}

}  // namespace

Result<FigureDTO> FigureDTO::fromJson(const QJsonValue& v, const QString& path) {
  auto o = json::asObject(v, path);
  if (!o) return o.error();
  ObjectReader r(*o, path);
  FigureDTO f{r.requiredString(QStringLiteral("main")), r.requiredString(QStringLiteral("secondary"))};
  return finish(r, std::move(f));
}

QJsonObject FigureDTO::toJson() const { return {{QStringLiteral("main"), main}, {QStringLiteral("secondary"), secondary}}; }

Result<FenwaPropsBridge::SuperOverLine> FenwaPropsBridge::SuperOverLine::fromJson(const QJsonValue& v, const QString& path) {
  auto o = json::asObject(v, path);
  if (!o) return o.error();
  ObjectReader r(*o, path);
  SuperOverLine l{r.requiredString(QStringLiteral("score")), r.requiredString(QStringLiteral("overs"))};
  return finish(r, std::move(l));
}

QJsonObject FenwaPropsBridge::SuperOverLine::toJson() const {
  return {{QStringLiteral("score"), score}, {QStringLiteral("overs"), overs}};
}

Result<FenwaPropsBridge::ActivePlayerDTO> FenwaPropsBridge::ActivePlayerDTO::fromJson(const QJsonValue& v,
                                                                                    const QString& path) {
  auto o = json::asObject(v, path);
  if (!o) return o.error();
  ObjectReader r(*o, path);
  ActivePlayerDTO a;
  a.name = r.optionalString(QStringLiteral("name"));
  a.score = r.optionalInt(QStringLiteral("score"));
  a.balls = r.optionalInt(QStringLiteral("balls"));
  a.figures = r.optionalString(QStringLiteral("figures"));
  a.avatarURL = r.optionalString(QStringLiteral("avatarURL"));
  return finish(r, std::move(a));
}

QJsonObject FenwaPropsBridge::ActivePlayerDTO::toJson() const {
  QJsonObject o;
  put(o, "name", name);
  put(o, "score", score);
  put(o, "balls", balls);
  put(o, "figures", figures);
  put(o, "avatarURL", avatarURL);
  return o;
}

Result<FenwaPropsBridge::ActivePlayersDTO> FenwaPropsBridge::ActivePlayersDTO::fromJson(const QJsonValue& v,
                                                                                      const QString& path) {
  auto o = json::asObject(v, path);
  if (!o) return o.error();
  ObjectReader r(*o, path);
  ActivePlayersDTO a;
  auto player = [&](const QString& key) -> std::optional<ActivePlayerDTO> {
    const auto value = r.optionalObject(key);
    if (!value) return std::nullopt;
    auto p = ActivePlayerDTO::fromJson(*value, r.pathOf(key));
    if (!p) {
      r.fail(p.error());
      return std::nullopt;
    }
    return std::move(p).value();
  };
  a.onStrike = player(QStringLiteral("onStrike"));
  a.nonStriker = player(QStringLiteral("nonStriker"));
  a.bowler = player(QStringLiteral("bowler"));
  return finish(r, std::move(a));
}

QJsonObject FenwaPropsBridge::ActivePlayersDTO::toJson() const {
  QJsonObject o;
  putRecord(o, "onStrike", onStrike);
  putRecord(o, "nonStriker", nonStriker);
  putRecord(o, "bowler", bowler);
  return o;
}

const FenwaPropsBridge& FenwaPropsBridge::empty() {
  static const FenwaPropsBridge e;
  return e;
}

Result<FenwaPropsBridge> FenwaPropsBridge::fromJson(const QJsonValue& v, const QString& path) {
  auto o = json::asObject(v, path);
  if (!o) return o.error();
  ObjectReader r(*o, path);
  auto s = [&](const char* key) { return r.optionalString(QLatin1StringView(key)); };
  auto i = [&](const char* key) { return r.optionalInt(QLatin1StringView(key)); };
  auto lines = [&](const char* key) { return r.optionalList<SuperOverLine>(QLatin1StringView(key), &SuperOverLine::fromJson); };
  auto figures = [&](const char* key) { return r.optionalList<FigureDTO>(QLatin1StringView(key), &FigureDTO::fromJson); };

  FenwaPropsBridge p;
  p.fixtureId = i("fixtureId");
  p.matchLabel = s("matchLabel");
  p.localteamCode = s("localteamCode");
  p.visitorteamCode = s("visitorteamCode");
  p.localteamId = i("localteamId");
  p.visitorteamId = i("visitorteamId");
  p.localteamColorHex = s("localteamColorHex");
  p.visitorteamColorHex = s("visitorteamColorHex");
  p.localteamName = s("localteamName");
  p.visitorteamName = s("visitorteamName");
  p.localteamImagePath = s("localteamImagePath");
  p.visitorteamImagePath = s("visitorteamImagePath");
  p.preGameCenterText = s("preGameCenterText");
  p.preGameFooterText = s("preGameFooterText");
  p.variant = s("variant");
  p.matchType = s("matchType");
  p.testDaySession = s("testDaySession");
  p.testTargetLabel = s("testTargetLabel");
  p.status = s("status");
  p.localteamScore = s("localteamScore");
  p.localteamOvers = s("localteamOvers");
  p.visitorteamScore = s("visitorteamScore");
  p.visitorteamOvers = s("visitorteamOvers");
  p.matchSituation = s("matchSituation");
  p.overLeftText = s("overLeftText");
  p.battingTeamCode = s("battingTeamCode");
  p.battingFirstTeamCode = s("battingFirstTeamCode");
  p.resultNote = s("resultNote");
  p.winnerTeamCode = s("winnerTeamCode");
  p.currentOverBallLabels = r.optionalStringList(QStringLiteral("currentOverBallLabels"));
  p.currentOverRuns = i("currentOverRuns");
  p.currentOverWickets = i("currentOverWickets");
  p.localteamSuperOverLines = lines("localteamSuperOverLines");
  p.visitorteamSuperOverLines = lines("visitorteamSuperOverLines");
  p.isSuperOverInProgress = r.optionalBool(QStringLiteral("isSuperOverInProgress"));
  p.manOfMatchName = s("manOfMatchName");
  p.manOfMatchImagePath = s("manOfMatchImagePath");
  p.manOfMatchBattingFigures = figures("manOfMatchBattingFigures");
  p.manOfMatchBowlingFigures = figures("manOfMatchBowlingFigures");
  p.activeMomentKind = s("activeMomentKind");
  p.activeMomentTitle = s("activeMomentTitle");
  p.activeMomentSubtitle = s("activeMomentSubtitle");
  p.activeMomentWinnerTeamCode = s("activeMomentWinnerTeamCode");
  p.activeMomentAvatarURL = s("activeMomentAvatarURL");
  p.activeMomentScoreDetail = s("activeMomentScoreDetail");
  if (const auto players = r.optionalObject(QStringLiteral("activePlayers"))) {
    auto a = ActivePlayersDTO::fromJson(*players, r.pathOf(QStringLiteral("activePlayers")));
    if (a) p.activePlayers = std::move(a).value();
    else r.fail(a.error());
  }
  if (const auto seconds = r.optionalDouble(QStringLiteral("dataFetchedAt"))) p.dataFetchedAt = ReferenceInstant{*seconds};
  p.finishedDateText = s("finishedDateText");
  p.startingAtRaw = s("startingAtRaw");
  return finish(r, std::move(p));
}

FenwaPropsBridge FenwaPropsBridge::decode(const QByteArray& jsonText) {
  const auto value = json::parse(jsonText);
  auto record = value ? fromJson(*value) : Result<FenwaPropsBridge>(value.error());
  if (!record) {
    clearTeamTables();
    return empty();
  }
  rebuildTeamTables(*record);
  return std::move(record).value();
}

QJsonObject FenwaPropsBridge::toJson() const {
  QJsonObject o;
  put(o, "fixtureId", fixtureId);
  put(o, "matchLabel", matchLabel);
  put(o, "localteamCode", localteamCode);
  put(o, "visitorteamCode", visitorteamCode);
  put(o, "localteamId", localteamId);
  put(o, "visitorteamId", visitorteamId);
  put(o, "localteamColorHex", localteamColorHex);
  put(o, "visitorteamColorHex", visitorteamColorHex);
  put(o, "localteamName", localteamName);
  put(o, "visitorteamName", visitorteamName);
  put(o, "localteamImagePath", localteamImagePath);
  put(o, "visitorteamImagePath", visitorteamImagePath);
  put(o, "preGameCenterText", preGameCenterText);
  put(o, "preGameFooterText", preGameFooterText);
  put(o, "variant", variant);
  put(o, "matchType", matchType);
  put(o, "testDaySession", testDaySession);
  put(o, "testTargetLabel", testTargetLabel);
  put(o, "status", status);
  put(o, "localteamScore", localteamScore);
  put(o, "localteamOvers", localteamOvers);
  put(o, "visitorteamScore", visitorteamScore);
  put(o, "visitorteamOvers", visitorteamOvers);
  put(o, "matchSituation", matchSituation);
  put(o, "overLeftText", overLeftText);
  put(o, "battingTeamCode", battingTeamCode);
  put(o, "battingFirstTeamCode", battingFirstTeamCode);
  put(o, "resultNote", resultNote);
  put(o, "winnerTeamCode", winnerTeamCode);
  put(o, "currentOverBallLabels", currentOverBallLabels);
  put(o, "currentOverRuns", currentOverRuns);
  put(o, "currentOverWickets", currentOverWickets);
  put(o, "localteamSuperOverLines", localteamSuperOverLines);
  put(o, "visitorteamSuperOverLines", visitorteamSuperOverLines);
  put(o, "isSuperOverInProgress", isSuperOverInProgress);
  put(o, "manOfMatchName", manOfMatchName);
  put(o, "manOfMatchImagePath", manOfMatchImagePath);
  put(o, "manOfMatchBattingFigures", manOfMatchBattingFigures);
  put(o, "manOfMatchBowlingFigures", manOfMatchBowlingFigures);
  put(o, "activeMomentKind", activeMomentKind);
  put(o, "activeMomentTitle", activeMomentTitle);
  put(o, "activeMomentSubtitle", activeMomentSubtitle);
  put(o, "activeMomentWinnerTeamCode", activeMomentWinnerTeamCode);
  put(o, "activeMomentAvatarURL", activeMomentAvatarURL);
  put(o, "activeMomentScoreDetail", activeMomentScoreDetail);
  putRecord(o, "activePlayers", activePlayers);
  if (dataFetchedAt) o.insert(QStringLiteral("dataFetchedAt"), dataFetchedAt->secondsSinceReferenceDate);
  put(o, "finishedDateText", finishedDateText);
  put(o, "startingAtRaw", startingAtRaw);
  return o;
}

}  // namespace tovlin
