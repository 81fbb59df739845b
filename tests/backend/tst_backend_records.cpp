#include "backend/backend_error.h"
#include "backend/games_reply.h"
#include "backend/island_reply.h"
#include "core/json.h"
#include "backend/picker_reply.h"

#include <QJsonDocument>
#include <QtTest>

#include <limits>

using namespace tovlin;

class TestBackendRecords : public QObject {
  Q_OBJECT

 private slots:
  void gameDecodesEveryField();
  void gamesReplyCases_data();
  void gamesReplyCases();
  void badBodiesFailWithoutCrashing_data();
  void badBodiesFailWithoutCrashing();
  void pickerReplyCases_data();
  void pickerReplyCases();
  void pickRecordsRoundTripWithoutAbsentKeys();
  void islandReplyCases_data();
  void islandReplyCases();
  void statusErrorDescription_data();
  void statusErrorDescription();
  void failureLogTextIsOneShortLine_data();
  void failureLogTextIsOneShortLine();
  void strictReaderIntegers_data();
  void strictReaderIntegers();
  void strictReaderRefusesRawControlCharacters_data();
  void strictReaderRefusesRawControlCharacters();
};

namespace {

QByteArray game(const QString& replace = {}, const QString& with = {}) {
  QString g = QString::fromUtf8(
      R"({"id":1,"localCode":"IND","visitorCode":"AUS","localImageUrl":"https://i/l.png","visitorImageUrl":"https://i/v.png",)"
      R"("subtitle":"1st T20","status":"IND 120/3 14.2 ov","international":true,"teamPickIds":[10,20],"leaguePickIds":[5]})");
  if (!replace.isEmpty()) g.replace(replace, with);
  return g.toUtf8();
}

QByteArray games(const QList<QByteArray>& elements) { return "{\"games\":[" + elements.join(',') + "]}"; }

}  // namespace

void TestBackendRecords::gameDecodesEveryField() {
  auto r = decodeGamesReply(games({game(QStringLiteral("\"id\":1"), QStringLiteral("\"id\":9007199254740993"))}));
  QVERIFY2(r.ok(), qPrintable(r.ok() ? QString() : r.error().message));
  QCOMPARE(r->size(), 1);
  const LiveGame& g = r->first();
  QCOMPARE(g.id, qint64(9007199254740993LL));  // above 2^53, kept exactly
  QCOMPARE(g.localCode, QStringLiteral("IND"));
  QCOMPARE(g.visitorCode, QStringLiteral("AUS"));
  QCOMPARE(g.localImageUrl, std::optional<QString>(QStringLiteral("https://i/l.png")));
  QCOMPARE(g.visitorImageUrl, std::optional<QString>(QStringLiteral("https://i/v.png")));
  QCOMPARE(g.subtitle, QStringLiteral("1st T20"));
  QCOMPARE(g.status, QStringLiteral("IND 120/3 14.2 ov"));
  QCOMPARE(g.international, true);
  QCOMPARE(g.teamPickIds, (QList<qint64>{10, 20}));
  QCOMPARE(g.leaguePickIds, (QList<qint64>{5}));
}

void TestBackendRecords::gamesReplyCases_data() {
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<int>("count");         // -1: the reply fails
  QTest::addColumn<QString>("mentions");  // a text the error names

  QTest::newRow("empty list") << QByteArray(R"({"games":[]})") << 0 << QString();
  QTest::newRow("unknown keys ignored") << games({game(QStringLiteral("\"id\":1"), QStringLiteral("\"id\":1,\"extra\":{\"x\":[]}"))})
                                        << 1 << QString();
  QTest::newRow("image url missing") << games({game(QStringLiteral("\"localImageUrl\":\"https://i/l.png\","), QString())}) << 1
                                     << QString();
  QTest::newRow("image url null") << games({game(QStringLiteral("\"https://i/l.png\""), QStringLiteral("null"))}) << 1
                                  << QString();
  QTest::newRow("order kept") << games({game(), game(QStringLiteral("\"id\":1"), QStringLiteral("\"id\":2"))}) << 2
                              << QString();
  QTest::newRow("int64 max") << games({game(QStringLiteral("\"id\":1"), QStringLiteral("\"id\":9223372036854775807"))}) << 1
                             << QString();
  QTest::newRow("integral written as 3.0") << games({game(QStringLiteral("\"id\":1"), QStringLiteral("\"id\":3.0"))}) << 1
                                           << QString();

  QTest::newRow("teamPickIds missing fails the whole reply")
      << games({game(), game(QStringLiteral(",\"teamPickIds\":[10,20]"), QString())}) << -1
      << QStringLiteral("games[1].teamPickIds");
  QTest::newRow("id as string") << games({game(QStringLiteral("\"id\":1"), QStringLiteral("\"id\":\"1\""))}) << -1
                                << QStringLiteral("games[0].id");
  QTest::newRow("id fractional") << games({game(QStringLiteral("\"id\":1"), QStringLiteral("\"id\":1.5"))}) << -1
                                 << QStringLiteral("games[0].id");
  QTest::newRow("id beyond 64 bits") << games({game(QStringLiteral("\"id\":1"), QStringLiteral("\"id\":9223372036854775808"))})
                                     << -1 << QStringLiteral("games[0].id");
  QTest::newRow("id null") << games({game(QStringLiteral("\"id\":1"), QStringLiteral("\"id\":null"))}) << -1
                           << QStringLiteral("games[0].id");
  QTest::newRow("international as number") << games({game(QStringLiteral("true"), QStringLiteral("1"))}) << -1
                                           << QStringLiteral("international");
  QTest::newRow("international as string") << games({game(QStringLiteral("true"), QStringLiteral("\"true\""))}) << -1
                                           << QStringLiteral("international");
  QTest::newRow("pick id element a string") << games({game(QStringLiteral("[10,20]"), QStringLiteral("[10,\"20\"]"))}) << -1
                                            << QStringLiteral("teamPickIds[1]");
  QTest::newRow("image url a number") << games({game(QStringLiteral("\"https://i/v.png\""), QStringLiteral("7"))}) << -1
                                      << QStringLiteral("visitorImageUrl");
  QTest::newRow("status missing") << games({game(QStringLiteral("\"status\":\"IND 120/3 14.2 ov\","), QString())}) << -1
                                  << QStringLiteral("status");
  QTest::newRow("element not an object") << QByteArray(R"({"games":[1]})") << -1 << QStringLiteral("games[0]");
  QTest::newRow("games missing") << QByteArray(R"({"sections":[]})") << -1 << QStringLiteral("games");
  QTest::newRow("games not an array") << QByteArray(R"({"games":{}})") << -1 << QStringLiteral("games");
  QTest::newRow("top level array") << QByteArray("[]") << -1 << QStringLiteral("top level");
}

void TestBackendRecords::gamesReplyCases() {
  QFETCH(QByteArray, body);
  QFETCH(int, count);
  QFETCH(QString, mentions);
  auto r = decodeGamesReply(body);
  if (count < 0) {
    QVERIFY(!r.ok());
    QVERIFY2(r.error().message.contains(mentions), qPrintable(r.error().message));
  } else {
    QVERIFY2(r.ok(), qPrintable(r.ok() ? QString() : r.error().message));
    QCOMPARE(r->size(), count);
  }
}

void TestBackendRecords::badBodiesFailWithoutCrashing_data() {
  QTest::addColumn<QByteArray>("body");
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("whitespace") << QByteArray(" \n");
  QTest::newRow("malformed") << QByteArray(R"({"games":[{"id":1,)");
  QTest::newRow("not UTF-8") << QByteArray("{\"games\":[\"\xff\xfe\"]}");
  QTest::newRow("NUL bytes") << QByteArray("{\"games\"\0:[]}", 13);
  QTest::newRow("deep nesting") << QByteArray(200000, '[');
  QTest::newRow("huge valid JSON of the wrong shape") << "{\"games\":[" + QByteArray("1,").repeated(2000000) + "1]}";
  QTest::newRow("huge string") << "{\"games\":\"" + QByteArray(20 * 1024 * 1024, 'x') + "\"}";
  QTest::newRow("scalar") << QByteArray("42");
}

void TestBackendRecords::badBodiesFailWithoutCrashing() {
  QFETCH(QByteArray, body);
  auto games = decodeGamesReply(body);
  QVERIFY(!games.ok());
  QVERIFY(!games.error().message.isEmpty());
  QVERIFY(!decodePickerReply(body).ok());
  auto island = decodeIslandReply(body);
  QVERIFY(!island.ok());
  QVERIFY(!island.error().description.isEmpty() || island.error().code == 200);
}

void TestBackendRecords::pickerReplyCases_data() {
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<QString>("mentions");  // empty: decodes
  const QString ok = QString::fromUtf8(
      R"({"sections":[{"title":"Internationals","leagues":[{"id":1,"label":"ICC","logoUrl":null,)"
      R"("children":[{"id":2,"label":"T20 World Cup","logoUrl":"https://l/2.png"}]}]}],)"
      R"("teams":[{"id":9007199254740993,"name":"India","code":"IND","gender":null},{"id":4,"name":"India Women","gender":"women","imageUrl":"https://t/4.png","more":1}]})");
  auto with = [&](const QString& a, const QString& b) { return QString(ok).replace(a, b).toUtf8(); };
  QTest::newRow("full") << ok.toUtf8() << QString();
  QTest::newRow("team lacks name") << with(QStringLiteral("\"name\":\"India\","), QString()) << QStringLiteral("teams[0].name");
  QTest::newRow("league lacks label") << with(QStringLiteral("\"label\":\"ICC\","), QString())
                                      << QStringLiteral("sections[0].leagues[0].label");
  QTest::newRow("child league bad") << with(QStringLiteral("\"id\":2"), QStringLiteral("\"id\":\"2\""))
                                    << QStringLiteral("sections[0].leagues[0].children[0].id");
  QTest::newRow("code a number") << with(QStringLiteral("\"IND\""), QStringLiteral("5")) << QStringLiteral("teams[0].code");
  QTest::newRow("name null") << with(QStringLiteral("\"India\","), QStringLiteral("null,")) << QStringLiteral("teams[0].name");
  QTest::newRow("sections missing") << QByteArray(R"({"teams":[]})") << QStringLiteral("sections");
  QTest::newRow("teams missing") << QByteArray(R"({"sections":[]})") << QStringLiteral("teams");
  QTest::newRow("title missing") << QByteArray(R"({"sections":[{"leagues":[]}],"teams":[]})")
                                 << QStringLiteral("sections[0].title");
}

void TestBackendRecords::pickerReplyCases() {
  QFETCH(QByteArray, body);
  QFETCH(QString, mentions);
  auto r = decodePickerReply(body);
  if (!mentions.isEmpty()) {
    QVERIFY(!r.ok());
    QVERIFY2(r.error().message.contains(mentions), qPrintable(r.error().message));
    return;
  }
  QVERIFY2(r.ok(), qPrintable(r.ok() ? QString() : r.error().message));
  QCOMPARE(r->sections.size(), 1);
  const PickLeague& icc = r->sections[0].leagues[0];
  QCOMPARE(icc.logoUrl, std::nullopt);
  QVERIFY(icc.children);
  QCOMPARE(icc.children->at(0).label, QStringLiteral("T20 World Cup"));
  QCOMPARE(icc.children->at(0).children, std::nullopt);
  QCOMPARE(r->teams.size(), 2);
  QCOMPARE(r->teams[0].id, qint64(9007199254740993LL));
  QCOMPARE(r->teams[0].gender, std::nullopt);
  QCOMPARE(r->teams[1].gender, std::optional<QString>(QStringLiteral("women")));
  QCOMPARE(r->teams[1].code, std::nullopt);
}

void TestBackendRecords::pickRecordsRoundTripWithoutAbsentKeys() {
  const PickTeam team{9007199254740993LL, QStringLiteral("India"), QStringLiteral("IND"), std::nullopt, std::nullopt};
  const QJsonObject tj = team.toJson();
  QCOMPARE(tj.keys(), (QStringList{QStringLiteral("code"), QStringLiteral("id"), QStringLiteral("name")}));
  auto back = PickTeam::fromJson(QJsonDocument::fromJson(json::compact(tj)).object());
  QVERIFY(back.ok());
  QCOMPARE(*back, team);
  QVERIFY(qHash(*back) == qHash(team));

  const PickLeague league{1, QStringLiteral("ICC"), std::nullopt,
                          QList<PickLeague>{{2, QStringLiteral("Cup"), QStringLiteral("https://l"), std::nullopt}}};
  const QJsonObject lj = league.toJson();
  QVERIFY(!lj.contains(QStringLiteral("logoUrl")));
  QVERIFY(!lj.value(QStringLiteral("children")).toArray().at(0).toObject().contains(QStringLiteral("children")));
  auto lback = PickLeague::fromJson(QJsonDocument::fromJson(json::compact(lj)).object());
  QVERIFY(lback.ok());
  QCOMPARE(*lback, league);
  PickLeague other = league;
  (*other.children)[0].label = QStringLiteral("Other");
  QVERIFY(!(other == league));

  const PickSection section{QStringLiteral("S"), {league}};
  auto sback = PickSection::fromJson(section.toJson());
  QVERIFY(sback.ok());
  QCOMPARE(*sback, section);
}

void TestBackendRecords::islandReplyCases_data() {
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<QByteArray>("props");  // compared as parsed JSON
  QTest::addColumn<QString>("momentAt");  // "<none>" for none
  QTest::addColumn<int>("code");          // on failure; -1 for a decoding error
  const QString none = QStringLiteral("<none>");
  QTest::newRow("state and moment") << QByteArray(R"({"content_state":{"b":1,"a":[true,null]},"moment_at":"2026-01-01T10:00:00Z","x":1})")
                                    << true << QByteArray(R"({"a":[true,null],"b":1})") << QStringLiteral("2026-01-01T10:00:00Z")
                                    << 0;
  QTest::newRow("moment null") << QByteArray(R"({"content_state":{"a":1},"moment_at":null})") << true
                               << QByteArray(R"({"a":1})") << none << 0;
  QTest::newRow("moment a number") << QByteArray(R"({"content_state":{"a":1},"moment_at":12})") << true
                                   << QByteArray(R"({"a":1})") << none << 0;
  QTest::newRow("moment missing, big id kept") << QByteArray(R"({"content_state":{"id":9007199254740993}})") << true
                                               << QByteArray(R"({"id":9007199254740993})") << none << 0;
  QTest::newRow("no content_state") << QByteArray(R"({"error":"not found"})") << false << QByteArray() << none << 200;
  QTest::newRow("top level array") << QByteArray(R"([{"content_state":{}}])") << false << QByteArray() << none << 200;
  QTest::newRow("content_state a scalar") << QByteArray(R"({"content_state":"x"})") << false << QByteArray() << none << 200;
  QTest::newRow("content_state null") << QByteArray(R"({"content_state":null})") << false << QByteArray() << none << 200;
  QTest::newRow("not JSON") << QByteArray("<html>") << false << QByteArray() << none << -1;
}

void TestBackendRecords::islandReplyCases() {
  QFETCH(QByteArray, body);
  QFETCH(bool, ok);
  QFETCH(QByteArray, props);
  QFETCH(QString, momentAt);
  QFETCH(int, code);
  auto r = decodeIslandReply(body);
  QCOMPARE(r.ok(), ok);
  if (!ok) {
    if (code < 0) {
      QCOMPARE(r.error().kind, BackendError::Kind::Decoding);
    } else {
      QCOMPARE(r.error().kind, BackendError::Kind::Status);
      QCOMPARE(r.error().domain, QStringLiteral("TovlinNotch"));
      QCOMPARE(r.error().code, code);
      QCOMPARE(r.error().description, QString::fromUtf8(body));
    }
    return;
  }
  QCOMPARE(json::compact(r->contentState), json::compact(*json::parse(props)));
  QCOMPARE(r->momentAt.value_or(QStringLiteral("<none>")), momentAt);
}

void TestBackendRecords::statusErrorDescription_data() {
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<QString>("description");
  QTest::newRow("json error") << QByteArray(R"({"error":"boom"})") << QStringLiteral(R"({"error":"boom"})");
  QTest::newRow("utf-8 text") << QByteArray("fehlgeschlagen: ü") << QStringLiteral("fehlgeschlagen: ü");
  QTest::newRow("not utf-8") << QByteArray("bad \xff\xfe byte") << QString();
  QTest::newRow("truncated sequence") << QByteArray("x\xc3") << QString();
  QTest::newRow("empty") << QByteArray() << QString();
}

void TestBackendRecords::statusErrorDescription() {
  QFETCH(QByteArray, body);
  QFETCH(QString, description);
  const BackendError e = BackendError::status(500, body);
  QCOMPARE(e.domain, QStringLiteral("TovlinNotch"));
  QCOMPARE(e.code, 500);
  QCOMPARE(e.localizedDescription(), description);
}


void TestBackendRecords::strictReaderIntegers_data() {
  QTest::addColumn<QByteArray>("number");
  QTest::addColumn<bool>("accepted");
  QTest::addColumn<qint64>("value");
  const qint64 max = std::numeric_limits<qint64>::max();
  const qint64 min = std::numeric_limits<qint64>::min();
  QTest::newRow("int64 max") << QByteArray("9223372036854775807") << true << max;
  QTest::newRow("one above int64 max") << QByteArray("9223372036854775808") << false << qint64(0);
  QTest::newRow("above int64 max, rounds to 2^63") << QByteArray("9223372036854776000") << false << qint64(0);
  QTest::newRow("int64 min") << QByteArray("-9223372036854775808") << true << min;
  QTest::newRow("one below int64 min") << QByteArray("-9223372036854775809") << false << qint64(0);
  QTest::newRow("below int64 min, rounds to -2^63") << QByteArray("-9223372036854776000") << false << qint64(0);
  QTest::newRow("fraction lost to rounding") << QByteArray("4611686018427387904.5") << false << qint64(0);
  QTest::newRow("tiny fraction lost to rounding") << QByteArray("2.0000000000000001") << false << qint64(0);
  QTest::newRow("fraction") << QByteArray("1.5") << false << qint64(0);
  QTest::newRow("written with .0") << QByteArray("3.0") << true << qint64(3);
  QTest::newRow("exponent") << QByteArray("1.5e1") << true << qint64(15);
  QTest::newRow("negative exponent") << QByteArray("1500e-2") << true << qint64(15);
  QTest::newRow("negative exponent, fraction") << QByteArray("1501e-2") << false << qint64(0);
  QTest::newRow("largest exact double") << QByteArray("9007199254740991.0") << true << qint64(9007199254740991LL);
  QTest::newRow("2^53 written as a double") << QByteArray("9007199254740992.0") << true << qint64(9007199254740992LL);
  QTest::newRow("2^53 + 1 written as a double") << QByteArray("9007199254740993.0") << false << qint64(0);
  QTest::newRow("-2^62 with an exponent") << QByteArray("-4.611686018427387904e18") << true << qint64(-4611686018427387904LL);
  QTest::newRow("negative zero") << QByteArray("-0.0") << true << qint64(0);
  QTest::newRow("below int64 min with an exponent") << QByteArray("-9.2233720368547758081e18") << false << qint64(0);
  QTest::newRow("2^53 + 1 written as an integer") << QByteArray("9007199254740993") << true << qint64(9007199254740993LL);
  QTest::newRow("huge exponent") << QByteArray("1e400") << false << qint64(0);
}

void TestBackendRecords::strictReaderIntegers() {
  QFETCH(QByteArray, number);
  QFETCH(bool, accepted);
  QFETCH(qint64, value);
  auto r = json::readDocument<qint64>("{\"v\":" + number + "}", [](json::ObjectReader& o) { return o.requiredInt(QStringLiteral("v")); });
  QCOMPARE(r.ok(), accepted);
  if (accepted) QCOMPARE(*r, value);
  // An array element follows the same rule.
  auto list = json::readDocument<QList<qint64>>("{\"v\":[" + number + "]}",
                                               [](json::ObjectReader& o) { return o.requiredIntList(QStringLiteral("v")); });
  QCOMPARE(list.ok(), accepted);
}

void TestBackendRecords::strictReaderRefusesRawControlCharacters_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("raw newline") << QByteArray("{\"s\":\"a\nb\"}") << false;
  QTest::newRow("raw NUL") << QByteArray("{\"s\":\"a\0b\"}", 10) << false;
  QTest::newRow("raw tab") << QByteArray("{\"s\":\"a\tb\"}") << false;
  QTest::newRow("raw ESC") << QByteArray("{\"s\":\"a\x1b[31mb\"}") << false;
  QTest::newRow("raw newline after an escaped quote") << QByteArray("{\"s\":\"a\\\"\n\"}") << false;
  QTest::newRow("raw newline in a key") << QByteArray("{\"s\n\":1}") << false;
  QTest::newRow("escaped newline") << QByteArray("{\"s\":\"a\\nb\\u0000\"}") << true;
  QTest::newRow("escaped backslash then quote") << QByteArray("{\"s\":\"a\\\\\"}") << true;
  QTest::newRow("newlines between tokens") << QByteArray("{\n\t\"s\" :\r\n \"x\"\n}") << true;
}

void TestBackendRecords::strictReaderRefusesRawControlCharacters() {
  QFETCH(QByteArray, text);
  QFETCH(bool, accepted);
  auto r = json::parse(text);
  QVERIFY2(r.ok() == accepted, qPrintable(r.ok() ? QStringLiteral("accepted") : r.error().message));
  if (!accepted) QVERIFY2(r.error().message.contains(QStringLiteral("control character")), qPrintable(r.error().message));
}

void TestBackendRecords::failureLogTextIsOneShortLine_data() {
  QTest::addColumn<BackendError>("error");
  QTest::addColumn<QString>("expected");
  QTest::newRow("json error") << BackendError::status(500, R"({"error":"boom"})") << QStringLiteral(R"(HTTP 500: {"error":"boom"})");
  QTest::newRow("forged line") << BackendError::status(500, "oops\n[tovlin-notch] 3 live: IND v AUS\r\n")
                               << QStringLiteral("HTTP 500: oops\\n[tovlin-notch] 3 live: IND v AUS\\r\\n");
  QTest::newRow("terminal escape") << BackendError::status(502, "\x1b[2J\x1b[31mred\x07")
                                   << QStringLiteral("HTTP 502: \\u001b[2J\\u001b[31mred\\u0007");
  QTest::newRow("C1 control and line separators") << BackendError::status(500, "a\xc2\x85" "b\xe2\x80\xa8" "c\xc2\x9b")
                                                  << QStringLiteral("HTTP 500: a\\u0085b\\u2028c\\u009b");
  QTest::newRow("empty body") << BackendError::status(204, QByteArray()) << QStringLiteral("HTTP 204, empty body");
  QTest::newRow("not UTF-8") << BackendError::status(500, "bad \xff\xfe byte")
                             << QStringLiteral("HTTP 500, body not UTF-8 (11 bytes)");
  QTest::newRow("not HTTP") << BackendError::status(0, "x") << QStringLiteral("not an HTTP reply: x");
  QTest::newRow("long body") << BackendError::status(500, QByteArray(20000, 'y'))
                             << QStringLiteral("HTTP 500: ") + QString(200, u'y') + QStringLiteral("… (20000 characters in all)");
  QTest::newRow("transport") << BackendError::transport(4, QStringLiteral("timed out after 20 s"))
                             << QStringLiteral("timed out after 20 s");
  QTest::newRow("decoding") << BackendError::decoding(QStringLiteral("games[0].id: expected an integer"))
                            << QStringLiteral("games[0].id: expected an integer");
}

void TestBackendRecords::failureLogTextIsOneShortLine() {
  QFETCH(BackendError, error);
  QFETCH(QString, expected);
  QCOMPARE(error.logText(), expected);
  for (const QChar c : error.logText()) QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7f, "a control character");
}

QTEST_GUILESS_MAIN(TestBackendRecords)
#include "tst_backend_records.moc"
