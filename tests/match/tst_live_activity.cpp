/*
 * Checks how a decoded match record turns into the attributes and the content state of a live
 * activity, and into the left, right and batting values of FenwaDIParts. Input is built as JSON,
 * usually from twoSides() plus the fields under test, and decoded through record() before
 * conversion. The clock, zone and locale enter through fixedContext(), so the results do not vary
 * with the machine. Other tests encode converted values, decode them again, and expect damaged
 * objects to be refused. No state is shared between the tests.
 */
#include "match/activity_attributes.h"
#include "match/fenwa_conversions.h"
#include "match/fenwa_di_parts.h"

#include <QtTest>

using namespace tovlin;

static_assert(ActivityAttributes<FenwaLiveActivityAttributes>);

namespace {

// Pins the zone to one hour ahead of UTC and the locale to British English, so that a start at
// 18:30 UTC reads 7:30 pm whatever the machine's settings.
LocalTimeContext fixedContext(const QDateTime& now) {
  return {now, QTimeZone(3600), QLocale(QLocale::English, QLocale::UnitedKingdom)};
}

const QDateTime kNow(QDate(2025, 12, 18), QTime(9, 0), Qt::UTC);

// qFatal ends the whole run, so the dereference is reached only with a decoded value, and a broken
// fixture cannot be mistaken for a failed conversion.
FenwaPropsBridge record(const QJsonObject& o) {
  auto r = FenwaPropsBridge::fromJson(o);
  if (!r) qFatal("fixture does not decode: %s", qPrintable(r.error().message));
  return *r;
}

// Two sides with everything a side can carry; tests add the fields under test.
QJsonObject twoSides() {
  // The sides differ in each value, so a mix-up between them shows. Names, batting team, match
  // type, variant and winner are left out, and several tests rely on their absence.
  return {{"localteamCode", "IND"},        {"visitorteamCode", "AUS"},        {"localteamScore", "250/4"},
          {"localteamOvers", "50.0"},      {"visitorteamScore", "120/2"},     {"visitorteamOvers", "22.3"},
          {"localteamImagePath", "i.png"}, {"visitorteamImagePath", "a.png"}, {"status", "2nd Innings"}};
}

// The base comes in by value, so the caller's object stays unchanged. Where both have a key, the
// value from extra wins. A null in extra is stored as null and does not remove the key;
// diPartsSwitches() does that itself.
QJsonObject with(QJsonObject o, const QJsonObject& extra) {
  for (auto it = extra.begin(); it != extra.end(); ++it) o.insert(it.key(), it.value());
  return o;
}

}  // namespace

class TstLiveActivity : public QObject {
  Q_OBJECT

 private slots:
  void attributesOfEmpty() {
    const auto a = fenwaAttributes(FenwaPropsBridge::empty());
    QCOMPARE(a.fixtureId, 0);
    QCOMPARE(a.localteamCode, QString());
    QCOMPARE(a.visitorteamName, QString());
    QCOMPARE(a.matchLabel, QStringLiteral("Match"));
    // Comparing the whole object also catches surplus keys: unset optionals such as venueCity must
    // be left out, not written as null. The parentheses around the object keep the commas in its
    // braces from splitting the macro's arguments.
    QCOMPARE(a.toJson(), (QJsonObject{{"fixtureId", 0}, {"localteamCode", ""}, {"visitorteamCode", ""},
                                      {"localteamName", ""}, {"visitorteamName", ""}, {"matchLabel", "Match"}}));
  }

  void attributesFromRecord() {
    const auto a = fenwaAttributes(record(with(twoSides(), {{"fixtureId", 77}, {"visitorteamName", "Australia"},
                                                            {"startingAtRaw", "2025-12-18T10:00:00Z"}})));
    QCOMPARE(a.fixtureId, 77);
    QCOMPARE(a.localteamName, QStringLiteral("IND"));  // no name: the code stands in
    QCOMPARE(a.visitorteamName, QStringLiteral("Australia"));
    QCOMPARE(a.localteamImagePath, QStringLiteral("i.png"));
    QCOMPARE(a.scheduledStartAt, QStringLiteral("2025-12-18T10:00:00Z"));
    QCOMPARE(a.venueCity, std::nullopt);
  }

  void stateDefaults() {
    // An empty record has no status, so NS stands in and leads to the pre-game state and its
    // badge. There is no start time to build a footer from either.
    const auto s = fenwaState(FenwaPropsBridge::empty(), fixedContext(kNow));
    QCOMPARE(s.status, QStringLiteral("NS"));
    QCOMPARE(s.matchState(), LiveActivityMatchState::preGame);
    QCOMPARE(s.statusBadgeText(), QStringLiteral("Starting Soon"));
    QVERIFY(s.currentOverBallLabels.isEmpty());
    QCOMPARE(s.currentOverRuns, 0);
    QCOMPARE(s.preGameFooterText, std::nullopt);
    QCOMPARE(s.lastUpdated.toDateTime(), kNow);
  }

  void stateCopiesRecord() {
    const auto p = record(with(twoSides(), {{"winnerTeamCode", "AUS"},
                                            {"currentOverBallLabels", QJsonArray{"1", "W"}},
                                            {"currentOverWickets", 1},
                                            {"localteamSuperOverLines", QJsonArray{}},
                                            {"visitorteamSuperOverLines", QJsonArray{QJsonObject{{"score", "9/1"}, {"overs", "1.0"}}}},
                                            {"activeMomentTitle", "WICKET"},
                                            {"manOfMatchBattingFigures", QJsonArray{}},
                                            {"variant", "rich"}}));
    const auto s = fenwaState(p, fixedContext(kNow));
    // "2nd Innings" from twoSides() would be live by itself; the winner code is what makes it
    // finished.
    QCOMPARE(s.matchState(), LiveActivityMatchState::finished);
    QCOMPARE(s.statusBadgeText(), QStringLiteral("Finished"));
    QCOMPARE(s.currentOverBallLabels, (QList<QString>{"1", "W"}));
    QCOMPARE(s.currentOverWickets, 1);
    QCOMPARE(s.localteamSuperOverLines->size(), 0);  // empty stays empty, not none
    QCOMPARE(s.visitorteamSuperOverLines->at(0), (FenwaLiveActivityAttributes::SuperOverScoreLine{"9/1", "1.0"}));
    QCOMPARE(s.activeMomentTitle, QStringLiteral("WICKET"));
    QCOMPARE(s.isSuperOverInProgress, std::nullopt);
  }

  void footerFallsBackToStartTime_data() {
    QTest::addColumn<QJsonObject>("fields");
    QTest::addColumn<QString>("footer");  // null: none
    QTest::newRow("own footer wins") << QJsonObject{{"preGameFooterText", "Soon"}, {"startingAtRaw", "2025-12-18T18:30:00Z"}}
                                     << "Soon";
    // 18:30 UTC is 19:30 in the fixed zone, and now is 10:00 there on the same date, hence "Today,
    // 7:30 pm".
    QTest::newRow("start today") << QJsonObject{{"startingAtRaw", "2025-12-18T18:30:00Z"}} << "Today, 7:30 pm";
    QTest::newRow("unparseable start") << QJsonObject{{"startingAtRaw", "soon"}} << QString();
    QTest::newRow("neither") << QJsonObject{} << QString();
  }
  void footerFallsBackToStartTime() {
    QFETCH(QJsonObject, fields);
    QFETCH(QString, footer);
    const auto s = fenwaState(record(fields), fixedContext(kNow));
    QCOMPARE(s.preGameFooterText.has_value(), !footer.isNull());
    // Lowering both texts keeps the test independent of how the locale data writes am and pm. A
    // missing footer has already failed above, since a failed QCOMPARE returns from the function.
    if (s.preGameFooterText) QCOMPARE(s.preGameFooterText->toLower(), footer.toLower());
  }

  // The footer also depends on the clock, but five seconds later it is still the same day, so its
  // text must not change. That leaves the timestamp as the one expected difference.
  void conversionsDifferOnlyInLastUpdated() {
    const auto p = record(with(twoSides(), {{"startingAtRaw", "2025-12-18T18:30:00Z"}}));
    auto a = fenwaState(p, fixedContext(kNow));
    const auto b = fenwaState(p, fixedContext(kNow.addSecs(5)));
    QVERIFY(!(a == b));
    QCOMPARE(b.lastUpdated.secondsSinceReferenceDate - a.lastUpdated.secondsSinceReferenceDate, 5.0);
    // Once the timestamps agree, a remaining difference in another field would fail here. Equal
    // states must also hash alike, or lookups in hash containers would miss them.
    a.lastUpdated = b.lastUpdated;
    QVERIFY(a == b);
    QCOMPARE(qHash(a), qHash(b));
  }

  void serialisedForm() {
    // One minute past midnight UTC on 1 January 2001 must encode as 60.0, so the number counts
    // seconds from that midnight.
    const auto s = fenwaState(record(twoSides()), fixedContext(QDateTime(QDate(2001, 1, 1), QTime(0, 1), Qt::UTC)));
    const QJsonObject o = s.toJson();
    QCOMPARE(o.value("lastUpdated").toDouble(), 60.0);
    // Unset optionals are omitted, while an empty label list is still written as an empty array,
    // because the decoder refuses a state without that key.
    QVERIFY(!o.contains("matchSituation"));
    QCOMPARE(o.value("currentOverBallLabels"), QJsonValue(QJsonArray{}));
    const auto back = FenwaLiveActivityAttributes::ContentState::fromJson(o);
    QVERIFY(back.ok());
    QVERIFY(*back == s);
    const auto a = fenwaAttributes(record(twoSides()));
    QVERIFY(*FenwaLiveActivityAttributes::fromJson(a.toJson()) == a);
  }

  // Each row spoils one key of an otherwise valid state. The decoder must refuse the whole object
  // and not put a default in place of the bad value.
  void contentStateDecodingIsStrict_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");  // undefined: remove the key
    QTest::newRow("status missing") << "status" << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("status null") << "status" << QJsonValue();
    QTest::newRow("lastUpdated missing") << "lastUpdated" << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("lastUpdated as text") << "lastUpdated" << QJsonValue("2025-12-18T09:00:00Z");
    QTest::newRow("labels missing") << "currentOverBallLabels" << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("runs fractional") << "currentOverRuns" << QJsonValue(1.5);
    // The list is optional, but once present its elements must be complete: this one has a score
    // and no overs, which fails the entire decode.
    QTest::newRow("super over line short") << "localteamSuperOverLines" << QJsonValue(QJsonArray{QJsonObject{{"score", "1"}}});
    QTest::newRow("flag as text") << "isSuperOverInProgress" << QJsonValue("yes");
  }
  void contentStateDecodingIsStrict() {
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QJsonObject o = fenwaState(record(twoSides()), fixedContext(kNow)).toJson();
    if (value.isUndefined()) o.remove(key);
    else o.insert(key, value);
    QVERIFY(!FenwaLiveActivityAttributes::ContentState::fromJson(o).ok());
  }

  void attributesDecodingIsStrict() {
    QJsonObject o = fenwaAttributes(FenwaPropsBridge::empty()).toJson();
    // Decoding the untouched object first shows that the later failure comes from the removed key.
    // The "Match" fallback belongs to fenwaAttributes(), not to the decoder.
    QVERIFY(FenwaLiveActivityAttributes::fromJson(o).ok());
    o.remove("matchLabel");
    QVERIFY(!FenwaLiveActivityAttributes::fromJson(o).ok());
  }

  // The side that batted first goes left. An exact match with the visitor's code puts the visitor
  // there; an empty, absent or differently cased code leaves the home side on the left.
  void diPartsSides_data() {
    QTest::addColumn<QJsonObject>("fields");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("leftScore");
    QTest::addColumn<QString>("leftImage");
    QTest::addColumn<QString>("right");
    QTest::newRow("visitor batted first") << QJsonObject{{"battingFirstTeamCode", "AUS"}} << "AUS" << "120/2" << "a.png" << "IND";
    QTest::newRow("home batted first") << QJsonObject{{"battingFirstTeamCode", "IND"}} << "IND" << "250/4" << "i.png" << "AUS";
    QTest::newRow("first empty") << QJsonObject{{"battingFirstTeamCode", ""}} << "IND" << "250/4" << "i.png" << "AUS";
    QTest::newRow("first absent") << QJsonObject{} << "IND" << "250/4" << "i.png" << "AUS";
    QTest::newRow("first in other case") << QJsonObject{{"battingFirstTeamCode", "aus"}} << "IND" << "250/4" << "i.png" << "AUS";
  }
  void diPartsSides() {
    QFETCH(QJsonObject, fields);
    QFETCH(QString, left);
    QFETCH(QString, leftScore);
    QFETCH(QString, leftImage);
    QFETCH(QString, right);
    const FenwaDIParts d(record(with(twoSides(), fields)));
    QCOMPARE(d.leftCode, left);
    QCOMPARE(d.leftScore, leftScore);
    QCOMPARE(d.leftImagePath, leftImage);
    QCOMPARE(d.rightCode, right);
  }

  void diPartsBatting_data() {
    QTest::addColumn<QJsonObject>("fields");
    QTest::addColumn<QString>("image");  // null: none
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("overs");
    QTest::newRow("home batting") << QJsonObject{{"battingTeamCode", "IND"}} << "i.png" << "250/4" << "50.0";
    QTest::newRow("visitor batting") << QJsonObject{{"battingTeamCode", "AUS"}} << "a.png" << "120/2" << "22.3";
    QTest::newRow("neither side") << QJsonObject{{"battingTeamCode", "ENG"}} << QString() << QString() << QString();
    QTest::newRow("unknown") << QJsonObject{} << QString() << QString() << QString();
    // The last super over in the list replaces the innings figures: 4/0 and 0.3 are used, not 11/1
    // from the earlier one or 120/2 from the innings.
    QTest::newRow("latest super over")
        << QJsonObject{{"battingTeamCode", "AUS"},
                       {"visitorteamSuperOverLines", QJsonArray{QJsonObject{{"score", "11/1"}, {"overs", "1.0"}},
                                                                QJsonObject{{"score", "4/0"}, {"overs", "0.3"}}}}}
        << "a.png" << "4/0" << "0.3";
    QTest::newRow("empty super over list") << QJsonObject{{"battingTeamCode", "IND"}, {"localteamSuperOverLines", QJsonArray{}}}
                                           << "i.png" << "250/4" << "50.0";
  }
  void diPartsBatting() {
    QFETCH(QJsonObject, fields);
    QFETCH(QString, image);
    QFETCH(QString, score);
    QFETCH(QString, overs);
    const FenwaDIParts d(record(with(twoSides(), fields)));
    QCOMPARE(d.battingImagePath, opt(image));
    QCOMPARE(d.activeScore, opt(score));
    QCOMPARE(d.activeOvers, opt(overs));
  }

  void diPartsHomeWinsEqualCodes() {
    // The batting code matches both sides, so the order of comparison decides: home comes first
    // and supplies its score of 1.
    const FenwaDIParts d(record({{"localteamCode", "X"}, {"visitorteamCode", "X"}, {"battingTeamCode", "X"},
                                 {"localteamScore", "1"}, {"visitorteamScore", "2"}}));
    QCOMPARE(d.activeScore, QStringLiteral("1"));
  }

  // useTestCompact needs a multi-day match type, a batting team that is one of the sides, a
  // non-empty score for it and a test state, all at once. useDataRich needs the exact variant
  // "rich" and a live state. testState comes from the text alone, so it survives in rows where the
  // compact form is off.
  void diPartsSwitches_data() {
    QTest::addColumn<QJsonObject>("fields");
    QTest::addColumn<bool>("testCompact");
    QTest::addColumn<bool>("dataRich");
    QTest::addColumn<QString>("testState");  // "word number", null: none
    const QJsonObject test{{"matchType", "Test"}, {"battingTeamCode", "IND"}, {"matchSituation", "IND lead by 130"}};
    QTest::newRow("test compact") << test << true << false << "Lead 130";
    QTest::newRow("not multi-day") << with(test, {{"matchType", "ODI"}}) << false << false << "Lead 130";
    QTest::newRow("batting neither side") << with(test, {{"battingTeamCode", "ENG"}}) << false << false << "Lead 130";
    QTest::newRow("no active score") << with(test, {{"localteamScore", ""}}) << false << false << "Lead 130";
    // An empty situation counts as present, so overLeftText is not consulted and the compact form
    // loses its test state.
    QTest::newRow("empty situation hides fallback")
        << with(test, {{"matchSituation", ""}, {"overLeftText", "Trail by 5"}}) << false << false << QString();
    QTest::newRow("absent situation uses fallback")
        << with(test, {{"matchSituation", QJsonValue()}, {"overLeftText", "Trail by 5"}}) << true << false << "Trail 5";
    QTest::newRow("rich live") << QJsonObject{{"variant", "rich"}, {"status", "1st Innings"}} << false << true << QString();
    QTest::newRow("rich in break") << QJsonObject{{"variant", "rich"}, {"status", "Innings Break"}} << false << false << QString();
    QTest::newRow("rich finished chase") << QJsonObject{{"variant", "rich"}, {"winnerTeamCode", "IND"}} << false << false
                                         << QString();
    QTest::newRow("rich without status is pre-game") << QJsonObject{{"variant", "rich"}, {"status", QJsonValue()}} << false
                                                     << false << QString();
    QTest::newRow("variant absent") << QJsonObject{{"status", "1st Innings"}} << false << false << QString();
    QTest::newRow("variant other case") << QJsonObject{{"variant", "Rich"}, {"status", "1st Innings"}} << false << false
                                        << QString();
  }
  void diPartsSwitches() {
    QFETCH(QJsonObject, fields);
    QFETCH(bool, testCompact);
    QFETCH(bool, dataRich);
    QFETCH(QString, testState);
    QJsonObject o = with(twoSides(), fields);
    // A null in a row stands for an absent key, so it is taken out again after with() has inserted
    // it. The loop walks fields and changes o, which keeps its iterators valid.
    for (auto it = fields.begin(); it != fields.end(); ++it)
      if (it.value().isNull()) o.remove(it.key());
    const FenwaDIParts d(record(o));
    QCOMPARE(d.useTestCompact, testCompact);
    QCOMPARE(d.useDataRich, dataRich);
    QCOMPARE(d.testState ? d.testState->word + QLatin1Char(' ') + d.testState->number : QString(), testState);
  }

 private:
  // Null and empty strings are kept apart here: null becomes no value, while an empty string stays
  // a value.
  static std::optional<QString> opt(const QString& s) { return s.isNull() ? std::nullopt : std::optional<QString>(s); }
};

QTEST_GUILESS_MAIN(TstLiveActivity)
#include "tst_live_activity.moc"
