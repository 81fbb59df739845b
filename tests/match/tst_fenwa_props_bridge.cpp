/*
 * Checks how JSON text becomes a FenwaPropsBridge record and what decoding leaves in the global
 * gLA tables. fromJson reports an error for a bad value, while decode answers with the empty
 * record, so the tests use the first to learn whether a text is acceptable and the second to see
 * what a caller gets. The tables are shared by the whole process, so tests that expect fixed
 * contents fill them with stale entries first and then look for what decode replaced. Tables of
 * small texts cover the rules one by one, and a seeded fuzz run covers damaged input.
 */
#include "design/team_tables.h"
#include "match/fenwa_props_bridge.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace tovlin;

namespace {

// Every field of the record once, with the types the backend sends.
QByteArray fullRecord() {
  QFile f(QFINDTESTDATA("data/full_record.json"));
  // QFINDTESTDATA gives an empty path when the file isn't found, so open fails and the run aborts
  // here instead of testing an empty record.
  if (!f.open(QIODevice::ReadOnly)) qFatal("missing test data full_record.json");
  return f.readAll();
}

// Puts values in all three globals that no test record produces as team entries, so a decode that
// leaves old contents behind is noticed.
void presetTables() {
  gLATeamIdByCode = {{QStringLiteral("OLD"), 1}};
  gLATeamColorHexByCode = {{QStringLiteral("OLD"), QStringLiteral("#FFFFFF")}};
  gLARenderHundred = true;
}

}  // namespace

class TstFenwaPropsBridge : public QObject {
  Q_OBJECT

 private slots:
  void fullRecordDecodes() {
    const auto r = FenwaPropsBridge::fromJson(*json::parse(fullRecord()));
    // error() is only asked for after ok() has failed, hence the conditional inside the message
    // argument.
    QVERIFY2(r.ok(), r.ok() ? "" : qPrintable(r.error().message));
    const FenwaPropsBridge& p = *r;
    QCOMPARE(p.fixtureId, 58123);
    QCOMPARE(p.localteamCode, QStringLiteral("ind-w"));
    // An absent note is nullopt, which is not the same as an empty string, as the next check on
    // winnerTeamCode shows.
    QCOMPARE(p.resultNote, std::nullopt);
    QCOMPARE(p.winnerTeamCode, QString());
    // The outer parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    QCOMPARE(p.currentOverBallLabels, (QList<QString>{"1", "W+1", "Wd", "4"}));
    // The list is present but empty, a different state from an absent list, which could not be
    // dereferenced here.
    QCOMPARE(p.localteamSuperOverLines->size(), 0);
    QCOMPARE(p.visitorteamSuperOverLines->at(0), (FenwaPropsBridge::SuperOverLine{"12/1", "1.0"}));
    QCOMPARE(p.manOfMatchBattingFigures->at(0), (FigureDTO{"78", "(52)"}));
    QCOMPARE(p.activePlayers->onStrike->avatarURL, QStringLiteral("a.png"));
    QCOMPARE(p.activePlayers->bowler->figures, QStringLiteral("3-0-21-1"));
    QCOMPARE(p.activePlayers->bowler->score, std::nullopt);
    // The quarter second must survive, so the time can't be cut to whole seconds.
    QCOMPARE(p.dataFetchedAt->secondsSinceReferenceDate, 787000000.25);
    QCOMPARE(p.isSuperOverInProgress, false);
  }

  void encodedRecordDecodesToItself() {
    const auto p = FenwaPropsBridge::fromJson(*json::parse(fullRecord()));
    const auto again = FenwaPropsBridge::fromJson(p->toJson());
    QVERIFY(again.ok());
    QVERIFY(*again == *p);
    // An absent field is left out of the encoded object rather than written as null.
    QVERIFY(!p->toJson().contains(QStringLiteral("resultNote")));
  }

  void partialRecords() {
    // Players are optional one by one: a bowler alone is enough for activePlayers to exist, with
    // both batters absent.
    const auto bowlerOnly = FenwaPropsBridge::decode(QByteArray(R"({"activePlayers":{"bowler":{"name":"Starc"}}})"));
    QCOMPARE(bowlerOnly.activePlayers->onStrike, std::nullopt);
    QCOMPARE(bowlerOnly.activePlayers->nonStriker, std::nullopt);
    QCOMPARE(bowlerOnly.activePlayers->bowler->name, QStringLiteral("Starc"));

    // Zero is a real time, the start of 2001 in UTC, and must not be taken for a missing value.
    const auto epoch = FenwaPropsBridge::decode(QByteArray(R"({"dataFetchedAt":0})"));
    QCOMPARE(epoch.dataFetchedAt->toDateTime(), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    // 86400.5 seconds are one day and 500 milliseconds, so the fraction has to reach the
    // QDateTime.
    const auto later = FenwaPropsBridge::decode(QByteArray(R"({"dataFetchedAt":86400.5})"));
    QCOMPARE(later.dataFetchedAt->toDateTime(), QDateTime(QDate(2001, 1, 2), QTime(0, 0, 0, 500), Qt::UTC));
  }

  void emptyObjectIsEmpty() {
    presetTables();
    // An empty object is valid input, yet its record equals the one returned on failure. Decoding
    // it still clears the stale tables.
    QVERIFY(FenwaPropsBridge::decode(QByteArray("{}")) == FenwaPropsBridge::empty());
    QVERIFY(gLATeamIdByCode.isEmpty());
    QVERIFY(gLATeamColorHexByCode.isEmpty());
    QVERIFY(!gLARenderHundred);
  }

  // Each wrong type, at any depth, fails the whole record.
  void strictness_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("decodes");
    QTest::newRow("nulls are absent") << QByteArray(R"({"status":null,"fixtureId":null,"activePlayers":null})") << true;
    QTest::newRow("unknown keys ignored") << QByteArray(R"({"x":[{}],"status":"NS"})") << true;
    // What counts is the value, not the spelling: 3.0 is whole and passes, while 1.5 further down
    // fails.
    QTest::newRow("integer written 3.0") << QByteArray(R"({"currentOverRuns":3.0})") << true;
    QTest::newRow("negative integer") << QByteArray(R"({"fixtureId":-4})") << true;
    // This is 2^63 - 1. Read through a double it would round up to 2^63, one past the range, so
    // the integer must be kept exact.
    QTest::newRow("largest int64") << QByteArray(R"({"fixtureId":9223372036854775807})") << true;
    QTest::newRow("runs as string") << QByteArray(R"({"currentOverRuns":"3"})") << false;
    QTest::newRow("fractional id") << QByteArray(R"({"fixtureId":1.5})") << false;
    QTest::newRow("id beyond int64") << QByteArray(R"({"fixtureId":1e20})") << false;
    QTest::newRow("status as number") << QByteArray(R"({"status":3})") << false;
    QTest::newRow("flag as string") << QByteArray(R"({"isSuperOverInProgress":"true"})") << false;
    QTest::newRow("flag as number") << QByteArray(R"({"isSuperOverInProgress":1})") << false;
    QTest::newRow("labels not array") << QByteArray(R"({"currentOverBallLabels":"1,2"})") << false;
    QTest::newRow("one label a number") << QByteArray(R"({"currentOverBallLabels":["1",2]})") << false;
    // Null means absent only for an optional key. As a list element it is a wrong type, and the
    // same goes for the required overs below.
    QTest::newRow("one label null") << QByteArray(R"({"currentOverBallLabels":["1",null]})") << false;
    QTest::newRow("super over without overs") << QByteArray(R"({"localteamSuperOverLines":[{"score":"10/0"}]})") << false;
    QTest::newRow("super over overs null") << QByteArray(R"({"visitorteamSuperOverLines":[{"score":"1","overs":null}]})")
                                           << false;
    QTest::newRow("super over line not object") << QByteArray(R"({"localteamSuperOverLines":["10/0"]})") << false;
    QTest::newRow("figure without secondary") << QByteArray(R"({"manOfMatchBowlingFigures":[{"main":"3/20"}]})") << false;
    QTest::newRow("bowler score as text") << QByteArray(R"({"activePlayers":{"bowler":{"score":"12"}}})") << false;
    QTest::newRow("batter not object") << QByteArray(R"({"activePlayers":{"onStrike":"Kohli"}})") << false;
    QTest::newRow("players as array") << QByteArray(R"({"activePlayers":[]})") << false;
    QTest::newRow("fetched at as date text") << QByteArray(R"({"dataFetchedAt":"2025-12-18T10:00:00Z"})") << false;
    QTest::newRow("top-level array") << QByteArray("[]") << false;
    QTest::newRow("top-level string") << QByteArray(R"("x")") << false;
    QTest::newRow("malformed") << QByteArray(R"({"status":"NS",})") << false;
    QTest::newRow("truncated") << QByteArray(R"({"status":"NS")") << false;
    QTest::newRow("empty text") << QByteArray() << false;
  }
  void strictness() {
    QFETCH(QByteArray, text);
    QFETCH(bool, decodes);
    // A valid colour field rides along so a silent partial decode would show.
    QByteArray withCode = text;
    // Splices two good fields in after the opening brace: {"fixtureId":1.5} becomes
    // {"localteamCode":"IND","localteamId":10,"fixtureId":1.5}. Without them a record of nulls
    // would decode to something equal to the empty record, and success would look like failure.
    if (text.startsWith("{\"")) withCode = QByteArray(R"({"localteamCode":"IND","localteamId":10,)") + text.mid(1);
    presetTables();
    const auto p = FenwaPropsBridge::decode(withCode);
    // Spliced text must differ from the empty record exactly when it decodes. Text left as it was,
    // such as [], carries no marker and must give the empty record.
    QCOMPARE(p == FenwaPropsBridge::empty(), !decodes || withCode == text);
    // Text that doesn't parse is passed on as a null value, which fromJson must refuse too, so one
    // expectation covers both syntax and type errors.
    QCOMPARE(FenwaPropsBridge::fromJson(json::parse(text).ok() ? *json::parse(text) : QJsonValue()).ok(), decodes);
    // A failed decode must also empty the tables, or colours and ids of the previous record would
    // stay in use.
    if (!decodes) {
      QVERIFY(gLATeamIdByCode.isEmpty());
      QVERIFY(gLATeamColorHexByCode.isEmpty());
      QVERIFY(!gLARenderHundred);
    }
  }

  void tablesAfterDecode_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("ids");     // "KEY=id,..." sorted
    QTest::addColumn<QString>("colors");  // "KEY=hex,..." sorted
    QTest::addColumn<bool>("hundred");
    // Both keys are upper-cased, but the id is filed under IND-W and the colour under IND. The hex
    // text keeps its case.
    QTest::newRow("suffix: id full code, colour stripped")
        << QByteArray(R"({"localteamCode":"ind-w","localteamId":10,"localteamColorHex":"078Bdc"})") << "IND-W=10"
        << "IND=078Bdc" << false;
    // The spaces around the colour are kept, and MI gets no colour entry because none was sent.
    QTest::newRow("both sides") << QByteArray(R"({"localteamCode":"MI","localteamId":6,"visitorteamCode":"csk","visitorteamId":2,"visitorteamColorHex":" FFFF00 "})")
                                << "CSK=2,MI=6" << "CSK= FFFF00 " << false;
    // Both codes become DC, so they share one key and the visitor's 99 replaces the 3.
    QTest::newRow("same code: away id wins")
        << QByteArray(R"({"localteamCode":"DC","localteamId":3,"visitorteamCode":"dc","visitorteamId":99})") << "DC=99"
        << "" << false;
    // The code is the key, so an id or colour without one has nowhere to go.
    QTest::newRow("id without code ignored") << QByteArray(R"({"localteamId":3,"visitorteamColorHex":"000000"})") << ""
                                             << "" << false;
    QTest::newRow("hundred format") << QByteArray(R"({"matchType":"The Hundred"})") << "" << "" << true;
    QTest::newRow("100 ball") << QByteArray(R"({"matchType":"100_ball"})") << "" << "" << true;
    QTest::newRow("other format") << QByteArray(R"({"matchType":"T20"})") << "" << "" << false;
  }
  void tablesAfterDecode() {
    QFETCH(QByteArray, text);
    QFETCH(QString, ids);
    QFETCH(QString, colors);
    QFETCH(bool, hundred);
    presetTables();
    FenwaPropsBridge::decode(text);
    QStringList idList, colorList;
    for (auto it = gLATeamIdByCode.cbegin(); it != gLATeamIdByCode.cend(); ++it)
      idList << it.key() + QLatin1Char('=') + QString::number(it.value());
    for (auto it = gLATeamColorHexByCode.cbegin(); it != gLATeamColorHexByCode.cend(); ++it)
      colorList << it.key() + QLatin1Char('=') + it.value();
    // Sorting makes the joined text independent of the order in which the container is walked.
    idList.sort();
    colorList.sort();
    QCOMPARE(idList.join(QLatin1Char(',')), ids);
    QCOMPARE(colorList.join(QLatin1Char(',')), colors);
    QCOMPARE(gLARenderHundred, hundred);
  }

  // Outside input must never crash the decoder, and a failure is always the empty record.
  void fuzzNeverCrashes() {
    // A fixed seed makes each run try the same texts, so a failure can be repeated.
    QRandomGenerator rng(20261218);
    const QByteArray full = fullRecord();
    auto check = [](const QByteArray& text) {
      const auto p = FenwaPropsBridge::decode(text);
      const auto v = json::parse(text);
      // When the text doesn't parse or fromJson refuses it, decode must give exactly the empty
      // record, never a half-filled one.
      if (!(v && FenwaPropsBridge::fromJson(*v).ok())) QVERIFY(p == FenwaPropsBridge::empty());
      // The app hands on the value it already parsed: the same record, the same tables.
      if (v) {
        // The tuple holds copies, so the presetTables call that follows can't alter them. The
        // second decode then has to rebuild the same tables from stale ones.
        const auto tables = std::tuple(gLATeamIdByCode, gLATeamColorHexByCode, gLARenderHundred);
        presetTables();
        QVERIFY(FenwaPropsBridge::decode(*v) == p);
        QVERIFY((std::tuple(gLATeamIdByCode, gLATeamColorHexByCode, gLARenderHundred) == tables));
      }
    };
    // Cuts the record at every length, from the empty text to the whole of it.
    for (qsizetype n = 0; n <= full.size(); ++n) check(full.left(n));
    // Characters that mean something in JSON, with char(34) adding the double quote, so that edits
    // often hit the syntax itself.
    const QByteArray alphabet = QByteArray(R"({}[]:,0123456789.-+eE truefalsnul)") + char(34);
    for (int round = 0; round < 2000; ++round) {
      QByteArray mutated = full;
      const int edits = 1 + rng.bounded(4);
      for (int e = 0; e < edits; ++e) {
        // bounded needs a size above zero. At most 24 bytes can go before the fourth edit, so the
        // record must be longer than that.
        const int at = rng.bounded(int(mutated.size()));
        switch (rng.bounded(3)) {
          case 0: mutated[at] = alphabet.at(rng.bounded(int(alphabet.size()))); break;
          // Takes out one to eight bytes. QByteArray stops at its end when fewer are left.
          case 1: mutated.remove(at, 1 + rng.bounded(8)); break;
          default: mutated.insert(at, alphabet.at(rng.bounded(int(alphabet.size()))));
        }
      }
      check(mutated);
      // Up to 63 bytes of any value, sometimes none at all. The buffer starts uninitialized
      // because the loop below writes each byte.
      QByteArray noise(rng.bounded(64), Qt::Uninitialized);
      for (char& c : noise) c = char(rng.bounded(256));
      check(noise);
    }
  }
};

// The guiless main creates a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(TstFenwaPropsBridge)
#include "tst_fenwa_props_bridge.moc"
