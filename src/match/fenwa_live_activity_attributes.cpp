/*
 * Converts the live-activity records to and from JSON and hashes them. Reading goes through
 * readRecord, which hands an ObjectReader to a lambda that fills the record field by field;
 * writing builds a QJsonObject under the same keys. Fields that are plain values in the struct are
 * read as required and written unconditionally, while std::optional fields use the optional
 * readers and put. The content state's hash is built on its JSON, so the writer also decides what
 * the hash covers.
 */
#include "match/fenwa_live_activity_attributes.h"

#include <QHash>
#include <QJsonArray>

namespace tovlin {

namespace {

using json::ObjectReader;
using json::Result;
using json::put;
using json::readRecord;
using Line = FenwaLiveActivityAttributes::SuperOverScoreLine;

}  // namespace

// Both strings are read as required, so a line has no optional half. The braced list is evaluated
// left to right, in the order of the struct's fields.
Result<Line> Line::fromJson(const QJsonValue& v, const QString& path) {
  return readRecord<Line>(v, path, [](ObjectReader& r) {
    return Line{r.requiredString(QStringLiteral("score")), r.requiredString(QStringLiteral("overs"))};
  });
}

QJsonObject Line::toJson() const { return {{QStringLiteral("score"), score}, {QStringLiteral("overs"), overs}}; }

Result<FenwaLiveActivityAttributes::ContentState> FenwaLiveActivityAttributes::ContentState::fromJson(
    const QJsonValue& v, const QString& path) {
  // The short helpers below capture the reader by reference and are used only inside this lambda.
  // They take plain character keys and view them as Latin-1, so the keys have to stay within that
  // range.
  return readRecord<ContentState>(v, path, [](ObjectReader& r) {
    auto s = [&](const char* key) { return r.optionalString(QLatin1StringView(key)); };
    // Each list element is decoded by the line's own fromJson, so the rules for a single line hold
    // inside the list too.
    auto lines = [&](const char* key) { return r.optionalList<Line>(QLatin1StringView(key), &Line::fromJson); };
    ContentState c;
    // Status is one of five required fields here, with lastUpdated, the ball labels, the runs and
    // the wickets. They are the ones the struct holds without std::optional.
    c.status = r.requiredString(QStringLiteral("status"));
    c.localteamScore = s("localteamScore");
    c.localteamOvers = s("localteamOvers");
    c.visitorteamScore = s("visitorteamScore");
    c.visitorteamOvers = s("visitorteamOvers");
    c.matchSituation = s("matchSituation");
    c.overLeftText = s("overLeftText");
    c.preGameCenterText = s("preGameCenterText");
    c.preGameFooterText = s("preGameFooterText");
    c.battingTeamCode = s("battingTeamCode");
    c.battingFirstTeamCode = s("battingFirstTeamCode");
    c.localteamSuperOverLines = lines("localteamSuperOverLines");
    c.visitorteamSuperOverLines = lines("visitorteamSuperOverLines");
    c.isSuperOverInProgress = r.optionalBool(QStringLiteral("isSuperOverInProgress"));
    c.resultNote = s("resultNote");
    c.manOfMatchName = s("manOfMatchName");
    c.manOfMatchImagePath = s("manOfMatchImagePath");
    c.winnerTeamCode = s("winnerTeamCode");
    // The instant travels as a bare number of seconds and is wrapped again here; toJson writes the
    // same number back.
    c.lastUpdated = ReferenceInstant{r.requiredDouble(QStringLiteral("lastUpdated"))};
    c.currentOverBallLabels = r.requiredStringList(QStringLiteral("currentOverBallLabels"));
    c.currentOverRuns = r.requiredInt(QStringLiteral("currentOverRuns"));
    c.currentOverWickets = r.requiredInt(QStringLiteral("currentOverWickets"));
    c.activeMomentKind = s("activeMomentKind");
    c.activeMomentTitle = s("activeMomentTitle");
    c.activeMomentSubtitle = s("activeMomentSubtitle");
    c.activeMomentWinnerTeamCode = s("activeMomentWinnerTeamCode");
    c.activeMomentAvatarURL = s("activeMomentAvatarURL");
    c.activeMomentScoreDetail = s("activeMomentScoreDetail");
    c.matchType = s("matchType");
    c.testDaySession = s("testDaySession");
    c.testTargetLabel = s("testTargetLabel");
    return c;
  });
}

// Keys must match those in fromJson letter for letter, or a value is lost on the way through JSON.
// A new field needs an entry in both. If it were missing here, equality would still see it but the
// hash would not, so states differing only in that field would collide.
QJsonObject FenwaLiveActivityAttributes::ContentState::toJson() const {
  QJsonObject o;
  o.insert(QStringLiteral("status"), status);
  put(o, "localteamScore", localteamScore);
  put(o, "localteamOvers", localteamOvers);
  put(o, "visitorteamScore", visitorteamScore);
  put(o, "visitorteamOvers", visitorteamOvers);
  put(o, "matchSituation", matchSituation);
  put(o, "overLeftText", overLeftText);
  put(o, "preGameCenterText", preGameCenterText);
  put(o, "preGameFooterText", preGameFooterText);
  put(o, "battingTeamCode", battingTeamCode);
  put(o, "battingFirstTeamCode", battingFirstTeamCode);
  put(o, "localteamSuperOverLines", localteamSuperOverLines);
  put(o, "visitorteamSuperOverLines", visitorteamSuperOverLines);
  put(o, "isSuperOverInProgress", isSuperOverInProgress);
  put(o, "resultNote", resultNote);
  put(o, "manOfMatchName", manOfMatchName);
  put(o, "manOfMatchImagePath", manOfMatchImagePath);
  put(o, "winnerTeamCode", winnerTeamCode);
  o.insert(QStringLiteral("lastUpdated"), lastUpdated.secondsSinceReferenceDate);
  // Written even when the list is empty, because fromJson reads this key as required. The same
  // goes for the two counters below when they are zero.
  o.insert(QStringLiteral("currentOverBallLabels"), QJsonArray::fromStringList(currentOverBallLabels));
  o.insert(QStringLiteral("currentOverRuns"), currentOverRuns);
  o.insert(QStringLiteral("currentOverWickets"), currentOverWickets);
  put(o, "activeMomentKind", activeMomentKind);
  put(o, "activeMomentTitle", activeMomentTitle);
  put(o, "activeMomentSubtitle", activeMomentSubtitle);
  put(o, "activeMomentWinnerTeamCode", activeMomentWinnerTeamCode);
  put(o, "activeMomentAvatarURL", activeMomentAvatarURL);
  put(o, "activeMomentScoreDetail", activeMomentScoreDetail);
  put(o, "matchType", matchType);
  put(o, "testDaySession", testDaySession);
  put(o, "testTargetLabel", testTargetLabel);
  return o;
}

// Identity, codes, names and label are required. Venue, series, images and scheduled start may be
// missing and then stay absent, which is how fenwaAttributes leaves the venue and series as well.
Result<FenwaLiveActivityAttributes> FenwaLiveActivityAttributes::fromJson(const QJsonValue& v, const QString& path) {
  return readRecord<FenwaLiveActivityAttributes>(v, path, [](ObjectReader& r) {
    FenwaLiveActivityAttributes a;
    a.fixtureId = r.requiredInt(QStringLiteral("fixtureId"));
    a.localteamCode = r.requiredString(QStringLiteral("localteamCode"));
    a.visitorteamCode = r.requiredString(QStringLiteral("visitorteamCode"));
    a.localteamName = r.requiredString(QStringLiteral("localteamName"));
    a.visitorteamName = r.requiredString(QStringLiteral("visitorteamName"));
    a.matchLabel = r.requiredString(QStringLiteral("matchLabel"));
    a.venueCity = r.optionalString(QStringLiteral("venueCity"));
    a.seriesName = r.optionalString(QStringLiteral("seriesName"));
    a.localteamImagePath = r.optionalString(QStringLiteral("localteamImagePath"));
    a.visitorteamImagePath = r.optionalString(QStringLiteral("visitorteamImagePath"));
    a.scheduledStartAt = r.optionalString(QStringLiteral("scheduledStartAt"));
    return a;
  });
}

// The six required keys are inserted directly, so a record with empty names still writes them and
// can be read back; the optional ones go through put.
QJsonObject FenwaLiveActivityAttributes::toJson() const {
  QJsonObject o;
  o.insert(QStringLiteral("fixtureId"), fixtureId);
  o.insert(QStringLiteral("localteamCode"), localteamCode);
  o.insert(QStringLiteral("visitorteamCode"), visitorteamCode);
  o.insert(QStringLiteral("localteamName"), localteamName);
  o.insert(QStringLiteral("visitorteamName"), visitorteamName);
  o.insert(QStringLiteral("matchLabel"), matchLabel);
  put(o, "venueCity", venueCity);
  put(o, "seriesName", seriesName);
  put(o, "localteamImagePath", localteamImagePath);
  put(o, "visitorteamImagePath", visitorteamImagePath);
  put(o, "scheduledStartAt", scheduledStartAt);
  return o;
}

// The combination depends on order, so swapping score and overs generally gives another hash.
size_t qHash(const Line& l, size_t seed) { return qHashMulti(seed, l.score, l.overs); }

// QJsonObject keeps its keys sorted, so the text, and with it the hash, doesn't depend on the
// order of the inserts in toJson. Equal states give equal text and so equal hashes under one seed.
// Each call serialises the whole state, which is worth knowing before hashing in a tight loop.
// Since lastUpdated is in the text, a new time stamp changes what is hashed even when the score is
// the same.
size_t qHash(const FenwaLiveActivityAttributes::ContentState& s, size_t seed) {
  return qHash(json::compact(s.toJson()), seed);
}

}  // namespace tovlin
