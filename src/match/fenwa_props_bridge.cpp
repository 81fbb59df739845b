/*
 * Decodes the match record sent as JSON, writes it back, and keeps the global team tables in step
 * with it. The decode functions are the entry points with side effects: they read through
 * fromJson, then either rebuild the tables from the new record or clear them and return the empty
 * record. Plain fromJson and toJson leave the tables alone. Code that looks up team ids, colours
 * or the Hundred flag therefore depends on which record was decoded last.
 */
#include "match/fenwa_props_bridge.h"

#include <QJsonArray>

#include "design/hundred_format.h"
#include "design/team_code.h"
#include "design/team_tables.h"

namespace tovlin {

namespace {

using json::ObjectReader;
using json::Result;
using json::put;
using json::putRecord;
using json::readRecord;

// The one place decoding meets the team tables; they always describe the latest decode.
void rebuildTeamTables(const FenwaPropsBridge& p) {
  // Set from the match type on each rebuild, so the flag can't linger from an earlier match of
  // another type.
  gLARenderHundred = laIsHundredType(p.matchType);

  // The map is filled locally and then replaces the global one whole, so teams from the previous
  // record drop out instead of piling up.
  QHash<QString, qint64> ids;
  // An entry needs both a code and an id; a side lacking either is skipped. If the two codes are
  // equal once upper-cased, the visitor's id overwrites the home side's.
  if (p.localteamCode && p.localteamId) ids.insert(p.localteamCode->toUpper(), *p.localteamId);
  if (p.visitorteamCode && p.visitorteamId) ids.insert(p.visitorteamCode->toUpper(), *p.visitorteamId);
  gLATeamIdByCode = std::move(ids);

  QHash<QString, QString> colors;
  // Colour keys pass through laStripW before upper-casing, while the id keys above are only
  // upper-cased. A lookup has to form its key the same way as the table it reads. The visitor
  // again wins when both keys come out equal.
  if (p.localteamCode && p.localteamColorHex) colors.insert(laStripW(*p.localteamCode).toUpper(), *p.localteamColorHex);
  if (p.visitorteamCode && p.visitorteamColorHex)
    colors.insert(laStripW(*p.visitorteamCode).toUpper(), *p.visitorteamColorHex);
  gLATeamColorHexByCode = std::move(colors);
}

// Resets all three globals that rebuildTeamTables sets; a table added there needs its reset here,
// or a failed decode would leave old data behind.
void clearTeamTables() {
  gLARenderHundred = false;
  gLATeamIdByCode = {};
  gLATeamColorHexByCode = {};
}

}  // namespace

// Both halves of a figure are read as required, unlike the player fields further down, which are
// all optional.
Result<FigureDTO> FigureDTO::fromJson(const QJsonValue& v, const QString& path) {
  return readRecord<FigureDTO>(v, path, [](ObjectReader& r) {
    return FigureDTO{r.requiredString(QStringLiteral("main")), r.requiredString(QStringLiteral("secondary"))};
  });
}

QJsonObject FigureDTO::toJson() const {
  return {{QStringLiteral("main"), main}, {QStringLiteral("secondary"), secondary}};
}

// Same two keys as the live-activity score line, but a separate type, which is why fenwaState
// converts the lists element by element.
Result<FenwaPropsBridge::SuperOverLine> FenwaPropsBridge::SuperOverLine::fromJson(const QJsonValue& v,
                                                                                  const QString& path) {
  return readRecord<SuperOverLine>(v, path, [](ObjectReader& r) {
    return SuperOverLine{r.requiredString(QStringLiteral("score")), r.requiredString(QStringLiteral("overs"))};
  });
}

QJsonObject FenwaPropsBridge::SuperOverLine::toJson() const {
  return {{QStringLiteral("score"), score}, {QStringLiteral("overs"), overs}};
}

// Nothing here is required, so a player may arrive with only some of the fields, for example a
// batter's score and balls without figures. The reader of the record has to check each one.
Result<FenwaPropsBridge::ActivePlayerDTO> FenwaPropsBridge::ActivePlayerDTO::fromJson(const QJsonValue& v,
                                                                                      const QString& path) {
  return readRecord<ActivePlayerDTO>(v, path, [](ObjectReader& r) {
    ActivePlayerDTO a;
    a.name = r.optionalString(QStringLiteral("name"));
    a.score = r.optionalInt(QStringLiteral("score"));
    a.balls = r.optionalInt(QStringLiteral("balls"));
    a.figures = r.optionalString(QStringLiteral("figures"));
    a.avatarURL = r.optionalString(QStringLiteral("avatarURL"));
    return a;
  });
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
  // Each of the three roles is an optional nested record, so a missing bowler doesn't keep the two
  // batters from being read.
  return readRecord<ActivePlayersDTO>(v, path, [](ObjectReader& r) {
    ActivePlayersDTO a;
    a.onStrike = json::optionalRecord<ActivePlayerDTO>(r, QStringLiteral("onStrike"));
    a.nonStriker = json::optionalRecord<ActivePlayerDTO>(r, QStringLiteral("nonStriker"));
    a.bowler = json::optionalRecord<ActivePlayerDTO>(r, QStringLiteral("bowler"));
    return a;
  });
}

QJsonObject FenwaPropsBridge::ActivePlayersDTO::toJson() const {
  QJsonObject o;
  putRecord(o, "onStrike", onStrike);
  putRecord(o, "nonStriker", nonStriker);
  putRecord(o, "bowler", bowler);
  return o;
}

// A function-local static: built on first use, initialised once even with several threads, and
// alive until the program ends, so the reference can be kept. Every field has its default value.
const FenwaPropsBridge& FenwaPropsBridge::empty() {
  static const FenwaPropsBridge e;
  return e;
}

namespace {

// Fills the record from an open reader. No key is read as required, so an object with few keys
// still gives a usable record, and defaults are left to the consumers, such as fenwaStatus with
// "NS". A new field needs a line here and one in toJson under the same key.
FenwaPropsBridge readProps(ObjectReader& r) {
  using SuperOverLine = FenwaPropsBridge::SuperOverLine;
  using ActivePlayersDTO = FenwaPropsBridge::ActivePlayersDTO;
  // The helpers shorten the long list of keys below and capture the reader by reference, so they
  // are valid only during this call.
  auto s = [&](const char* key) { return r.optionalString(QLatin1StringView(key)); };
  auto i = [&](const char* key) { return r.optionalInt(QLatin1StringView(key)); };
  auto lines = [&](const char* key) {
    return r.optionalList<SuperOverLine>(QLatin1StringView(key), &SuperOverLine::fromJson);
  };
  auto figures = [&](const char* key) {
    return r.optionalList<FigureDTO>(QLatin1StringView(key), &FigureDTO::fromJson);
  };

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
  // An optional list here, so "not sent" can still be told from an empty over; fenwaState later
  // folds both into an empty list.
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
  p.activePlayers = json::optionalRecord<ActivePlayersDTO>(r, QStringLiteral("activePlayers"));
  // Read as a number first and wrapped only if present. A value of 0 is still a present instant,
  // because the test is on the optional and not on the number.
  if (const auto seconds = r.optionalDouble(QStringLiteral("dataFetchedAt")))
    p.dataFetchedAt = ReferenceInstant{*seconds};
  p.finishedDateText = s("finishedDateText");
  p.startingAtRaw = s("startingAtRaw");
  return p;
}

}  // namespace

// Reads without touching the team tables, so it suits callers that want only the data or the
// error. Use decode when the rest of the program should follow this record.
Result<FenwaPropsBridge> FenwaPropsBridge::fromJson(const QJsonValue& v, const QString& path) {
  return readRecord<FenwaPropsBridge>(v, path, [](ObjectReader& r) { return readProps(r); });
}

// Text that can't be parsed goes on as an Undefined value, so bad text and a bad record share the
// handling in the other overload.
FenwaPropsBridge FenwaPropsBridge::decode(const QByteArray& jsonText) {
  const auto value = json::parse(jsonText);
  return decode(value ? *value : QJsonValue(QJsonValue::Undefined));
}

// Hides the failure from the caller, who gets a copy of the empty record and no error. An empty
// result may thus mean either a failed decode or an object without known keys.
FenwaPropsBridge FenwaPropsBridge::decode(const QJsonValue& state) {
  auto record = fromJson(state);
  if (!record) {
    // Cleared before returning, or lookups would go on answering with the teams of the record
    // decoded before.
    clearTeamTables();
    return empty();
  }
  // Has to come before the return, which moves the strings out of the record; afterwards there
  // would be no dependable codes or colours to build from.
  rebuildTeamTables(*record);
  return std::move(record).value();
}

// Mirrors readProps key by key. Every field is optional, so each goes through a helper that takes
// an optional, and no defaults are filled in on the way out.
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
  // Nested records use putRecord, the counterpart of optionalRecord in the reader, while lists and
  // plain values use put.
  putRecord(o, "activePlayers", activePlayers);
  // Written as the bare number of seconds that readProps expects, and only when the instant is
  // present.
  if (dataFetchedAt) o.insert(QStringLiteral("dataFetchedAt"), dataFetchedAt->secondsSinceReferenceDate);
  put(o, "finishedDateText", finishedDateText);
  put(o, "startingAtRaw", startingAtRaw);
  return o;
}

}  // namespace tovlin
