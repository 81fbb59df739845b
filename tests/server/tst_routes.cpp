// The routes as functions of a request: access checks, refusals and the
// shape of every success reply.

#include "server/catalogue_store.h"
#include "server/crest_painter.h"
#include "server/live_replies.h"
#include "server/match_simulator.h"
#include "server/request_log.h"
#include "server/routes.h"

#include "core/json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <thread>

using namespace tovlin::server;

namespace {

// The key init() gives to the routes. It is recognisable on purpose for the test that no refusal
// repeats it.
const QByteArray kKey = "test-key-0123456789";

// Builds the Request by hand, with no socket involved. The host is there only so that QUrl can
// split the path from the query.
Request make(const QByteArray& method, const QString& pathAndQuery, const QByteArray& body = {},
             QList<QPair<QByteArray, QByteArray>> headers = {}) {
  Request r;
  r.method = method;
  const QUrl url(QStringLiteral("http://h") + pathAndQuery);
  r.path = url.path();
  r.query = QUrlQuery(url);
  r.headers = std::move(headers);
  r.body = body;
  return r;
}

// The first header of that name, in any case. A missing header and an empty one look the same
// here.
QByteArray headerOf(const Reply& r, QByteArrayView name) {
  for (const auto& h : r.headers)
    if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
  return {};
}

// The /functions/v1 routes want the key as a bearer token; the /rest/v1 routes want it there and
// in apikey as well, which is what rest() adds.
QList<QPair<QByteArray, QByteArray>> edge(const QByteArray& key = kKey) { return {{"Authorization", "Bearer " + key}}; }
QList<QPair<QByteArray, QByteArray>> rest(const QByteArray& key = kKey) {
  return {{"apikey", key}, {"Authorization", "Bearer " + key}};
}

}  // namespace

// init() builds the store, the simulator and the routes anew for each test and each data row. now_
// is not reset, so a test that moves it leaves the later time to those after it.
class TestRoutes : public QObject {
  Q_OBJECT

  qint64 now_ = 1'800'000'000'000;
  // Members are destroyed in reverse order, so routes_ goes before the simulator and the store it
  // was given.
  std::unique_ptr<CatalogueStore> store_;
  std::unique_ptr<MatchSimulator> sim_;
  std::unique_ptr<Routes> routes_;

  // Fixture ids come from the simulator, so a test that needs a known one takes the first on the
  // list, which must not be empty.
  qint64 someFixture() {
    const auto games = tovlin::json::parseObject(sim_->gamesReply());
    return games->value(QStringLiteral("games")).toArray().first().toObject().value(QStringLiteral("id")).toInteger();
  }

 private slots:
  void crestTextFitsItsRing() {
    // A long code shrinks into the circle (once "AUSU19" read "USUI"), in a colour that reads on a yellow.
    for (const QString& code : {QStringLiteral("AU"), QStringLiteral("AUS"), QStringLiteral("AUSU19"), QStringLiteral("WWWWWWWW")}) {
      // One pixel format for all, whatever the PNG decoder chose, so the pixels read alike.
      const QImage img = QImage::fromData(CrestPainter::draw(code, QStringLiteral("#FFCD00"))).convertToFormat(QImage::Format_ARGB32);
      QVERIFY(!img.isNull());
      // The bounds start crossed over, so the first dark pixel sets both.
      int ink = 0, left = img.width(), right = 0;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
          const QColor c = img.pixelColor(x, y);
          // The yellow has a value of 1.0 and is skipped, as are the faint pixels at the edges.
          if (c.alpha() < 200 || c.valueF() > 0.4) continue;  // the text is the only dark ink
          ++ink;
          left = std::min(left, x);
          right = std::max(right, x);
          // Measured from the middle of the pixel to the centre of the 128-pixel image, so a
          // letter may not reach the ring on any side.
          QVERIFY2(std::hypot(x + 0.5 - 64, y + 0.5 - 64) < 57, qPrintable(code));
        }
      // Without ink the checks in the loop would never have run, so a blank crest has to fail
      // here.
      QVERIFY2(ink > 80, qPrintable(code));
      QVERIFY2(right - left <= CrestPainter::kInnerWidth + 1, qPrintable(code));
    }
  }

  void crestMonogram_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("monogram");
    QTest::newRow("age group, no separator") << "AUSU19" << "AUS";
    QTest::newRow("age group after a space") << "BAN U19" << "BAN";
    QTest::newRow("age group after a hyphen") << "ENG-U19" << "ENG";
    // Shows the order of the steps: the age group goes first. Cutting "SAU19" to three letters
    // first would leave "SAU".
    QTest::newRow("two letters and an age group") << "SAU19" << "SA";
    QTest::newRow("women's side") << "AUS-W" << "AUS";
    // Up to four letters are kept, so the cut to three starts with the fifth.
    QTest::newRow("four letters stay whole") << "PBKS" << "PBKS";
    QTest::newRow("longer is cut to three") << "ABCDEFG" << "ABC";
  }
  void crestMonogram() {
    QFETCH(QString, code);
    QFETCH(QString, monogram);
    QCOMPARE(CrestPainter::monogram(code), monogram);
  }

  // Lists draw crests at about 20 points: a long code's letters must stay tall
  // enough to read there (they were once shrunk to fit all of "ENG-U19").
  void longCodeCrestsStayLegible() {
    for (const int id : {336, 344, 338, 8}) {  // AUSU19, BAN U19, ENG-U19, PBKS
      // Fetched through the route, so the codes are those of the catalogue and the crest is the
      // one a client gets.
      const QString path = QStringLiteral("/images/cricket/teams/%1/%1.png").arg(id);
      const Reply r = routes_->handle(make("GET", path));
      QCOMPARE(r.status, 200);
      const QImage img = QImage::fromData(r.body).convertToFormat(QImage::Format_ARGB32);
      const qreal fill = QColor(img.pixelColor(64, 14)).lightnessF();  // inside the ring, above the letters
      // If no letter is found these stay at 128 and -1, which makes the height -128 and fails the
      // check.
      int top = img.height(), bottom = -1;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
          // Leaves out the ring, whose own contrast would count as letters.
          if (std::hypot(x + 0.5 - 64, y + 0.5 - 64) > 52) continue;
          // The difference counts in both directions, so dark letters on a light crest and light
          // ones on a dark crest are both found. On a fill of 0.5 these are pixels at 0.15 or
          // below and at 0.85 or above.
          if (std::abs(img.pixelColor(x, y).lightnessF() - fill) < 0.35) continue;
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      // 22 of 128 pixels: about 3.5 px of letter at 20 points and scale 1.
      QVERIFY2(bottom - top + 1 >= 22, qPrintable(QStringLiteral("team %1: letters %2 px high").arg(id).arg(bottom - top + 1)));
    }
  }

  // Qt Test calls this before each test function and each data row, so a profile stored by one
  // test is not there for the next.
  void init() {
    auto s = CatalogueStore::open(DatabaseUrl::inMemory());
    // The message may be built even when the check passes, so error() is asked for only if there
    // is one.
    QVERIFY2(s.ok(), qPrintable(s.ok() ? QString() : s.error().message));
    store_ = std::move(s).value();
    // The clock reads now_ through this, so a test moves the simulator by changing now_.
    sim_ = std::make_unique<MatchSimulator>(SimulatorOptions{7, 60}, [this] { return now_; }, QStringLiteral("http://h:1"));
    // These update values come back word for word in successReplies().
    routes_ = std::make_unique<Routes>(kKey, *store_, *sim_, QStringLiteral("http://h:1"),
                                       UpdateInfo{QStringLiteral("1.2.3"), QStringLiteral("http://h:1/dl"), QStringLiteral("n")});
  }

  void refusals_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QList<QPair<QByteArray, QByteArray>>>("headers");
    QTest::addColumn<int>("status");
    using H = QList<QPair<QByteArray, QByteArray>>;
    const QString island = QStringLiteral("/functions/v1/la-island-state");
    const QString rpc = QStringLiteral("/rest/v1/rpc/list_teams_for_widget_picker");
    const QString profile = QStringLiteral("/rest/v1/user_profiles?select=favourite_teams_by_league&id=eq.x");
    QTest::newRow("no key") << QByteArray("GET") << "/functions/v1/mac-notch?part=live" << QByteArray() << H{} << 401;
    QTest::newRow("wrong key") << QByteArray("GET") << "/functions/v1/mac-notch?part=live" << QByteArray() << edge("nope") << 401;
    QTest::newRow("key without Bearer") << QByteArray("GET") << "/functions/v1/mac-notch?part=live" << QByteArray()
                                        << H{{"Authorization", kKey}} << 401;
    // The first five characters of the right key: a comparison that stopped at the shorter length
    // would let it in.
    QTest::newRow("key prefix") << QByteArray("GET") << "/functions/v1/mac-notch?part=live" << QByteArray()
                                << edge(kKey.left(5)) << 401;
    QTest::newRow("island no key") << QByteArray("POST") << island << QByteArray(R"({"fixture_id":1})") << H{} << 401;
    QTest::newRow("rest bearer only") << QByteArray("GET") << profile << QByteArray() << edge() << 401;
    QTest::newRow("rest apikey only") << QByteArray("GET") << profile << QByteArray() << H{{"apikey", kKey}} << 401;
    // The bearer token is right here, so the 401 shows that apikey is checked by itself.
    QTest::newRow("rest apikey wrong") << QByteArray("POST") << rpc << QByteArray("{}")
                                       << H{{"apikey", "x"}, {"Authorization", "Bearer " + kKey}} << 401;
    QTest::newRow("unknown part") << QByteArray("GET") << "/functions/v1/mac-notch?part=other" << QByteArray() << edge() << 400;
    QTest::newRow("no part") << QByteArray("GET") << "/functions/v1/mac-notch" << QByteArray() << edge() << 400;
    QTest::newRow("unknown route") << QByteArray("GET") << "/functions/v1/other" << QByteArray() << edge() << 404;
    QTest::newRow("not JSON") << QByteArray("POST") << island << QByteArray("fixture_id=1") << edge() << 400;
    QTest::newRow("empty body") << QByteArray("POST") << island << QByteArray() << edge() << 400;
    QTest::newRow("array body") << QByteArray("POST") << island << QByteArray("[1]") << edge() << 400;
    QTest::newRow("no fixture_id") << QByteArray("POST") << island << QByteArray(R"({"id":1})") << edge() << 400;
    QTest::newRow("fixture_id text") << QByteArray("POST") << island << QByteArray(R"({"fixture_id":"1"})") << edge() << 400;
    QTest::newRow("fixture_id fraction") << QByteArray("POST") << island << QByteArray(R"({"fixture_id":1.5})") << edge() << 400;
    QTest::newRow("fixture_id null") << QByteArray("POST") << island << QByteArray(R"({"fixture_id":null})") << edge() << 400;
    // Well formed but not in the simulator, so it gets 404, where the malformed ids above get 400.
    QTest::newRow("unknown fixture") << QByteArray("POST") << island << QByteArray(R"({"fixture_id":42})") << edge() << 404;
    // The JSON and the key are both good, so nothing but the size can be the reason. The padding
    // alone is as long as the limit.
    QTest::newRow("oversized") << QByteArray("POST") << island
                               << QByteArray(R"({"fixture_id":1,"pad":")") + QByteArray(Routes::kMaxBody, 'x') + "\"}"
                               << edge() << 413;
    // One byte over the limit, the smallest body that must be refused.
    QTest::newRow("rpc oversized") << QByteArray("POST") << rpc << QByteArray(Routes::kMaxBody + 1, ' ') << rest() << 413;
    // The size is refused before the key is looked at, on every route.
    QTest::newRow("oversized without key") << QByteArray("POST") << island << QByteArray(Routes::kMaxBody + 1, ' ') << H{}
                                           << 413;
    QTest::newRow("oversized to health") << QByteArray("POST") << "/health" << QByteArray(Routes::kMaxBody + 1, ' ') << H{}
                                         << 413;
    QTest::newRow("oversized to nowhere") << QByteArray("PUT") << "/x" << QByteArray(Routes::kMaxBody + 1, ' ') << H{} << 413;
    QTest::newRow("health POST") << QByteArray("POST") << "/health" << QByteArray() << H{} << 405;
    // SQLite gives up on long LIKE patterns with a 500 of its own words.
    QTest::newRow("rpc p_query too long") << QByteArray("POST") << rpc
                                          << QByteArray(R"({"p_query":")") + QByteArray(60000, 'a') + "\"}" << rest() << 400;
    QTest::newRow("island GET") << QByteArray("GET") << island << QByteArray() << edge() << 405;
    // The ids must be numbers; a number written as text is refused and not converted.
    QTest::newRow("rpc p_ids wrong") << QByteArray("POST") << rpc << QByteArray(R"({"p_ids":["1"]})") << rest() << 400;
    QTest::newRow("rpc p_query wrong") << QByteArray("POST") << rpc << QByteArray(R"({"p_query":5})") << rest() << 400;
    QTest::newRow("rpc not JSON") << QByteArray("POST") << rpc << QByteArray("{") << rest() << 400;
    QTest::newRow("profile other select") << QByteArray("GET")
                                          << "/rest/v1/user_profiles?select=*&id=eq.x" << QByteArray() << rest() << 400;
    QTest::newRow("profile id not eq") << QByteArray("GET")
                                       << "/rest/v1/user_profiles?select=favourite_teams_by_league&id=x" << QByteArray()
                                       << rest() << 400;
    // The path names the id twice, and the two must agree.
    QTest::newRow("crest ids differ") << QByteArray("GET") << "/images/cricket/teams/10/11.png" << QByteArray() << H{} << 404;
    QTest::newRow("crest unknown team") << QByteArray("GET") << "/images/cricket/teams/99999/99999.png" << QByteArray() << H{}
                                        << 404;
    QTest::newRow("avatar unknown place") << QByteArray("GET") << "/images/cricket/players/1012/1012.png" << QByteArray()
                                          << H{} << 404;
  }

  void refusals() {
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    using H = QList<QPair<QByteArray, QByteArray>>;
    // QFETCH is a macro and would take the comma inside QPair<...> for the end of an argument,
    // hence the alias H.
    QFETCH(H, headers);
    QFETCH(int, status);
    const Reply r = routes_->handle(make(method, path, body, headers));
    QCOMPARE(r.status, status);
    // Refusals are JSON on every route, the image routes included, with a short code in "error"
    // and words in "message".
    QCOMPARE(r.contentType, QByteArray("application/json"));
    const auto error = tovlin::json::parseObject(r.body);
    QVERIFY2(error.ok(), r.body.constData());
    QVERIFY(error->value(QStringLiteral("error")).isString());
    QVERIFY(error->value(QStringLiteral("message")).isString());
    // A refusal may say what is wrong with the request but must not repeat the server's key.
    QVERIFY(!r.body.contains(kKey));
    QCOMPARE(headerOf(r, "Cache-Control"), QByteArray("no-store"));
    // HTTP requires a 405 to name the methods that are allowed.
    if (status == 405) QVERIFY(!headerOf(r, "Allow").isEmpty());
  }

  void everyReplyHasItsHeaders() {
    const Reply crest = routes_->handle(make("GET", QStringLiteral("/images/cricket/teams/10/10.png")));
    QCOMPARE(crest.status, 200);
    // A crest never changes under its URL; everything else is live.
    QCOMPARE(headerOf(crest, "Cache-Control"), QByteArray("public, max-age=86400"));
    for (const QString& path : {QStringLiteral("/health"), QStringLiteral("/nowhere"), QStringLiteral("/images/cricket/x.png"),
                               QStringLiteral("/updates/latest.json")})
      QCOMPARE(headerOf(routes_->handle(make("GET", path)), "Cache-Control"), QByteArray("no-store"));
    // refusal() is static and can be called without a Routes object, so its header is checked on
    // its own.
    QCOMPARE(headerOf(Routes::refusal(400, QStringLiteral("bad_request"), QStringLiteral("x")), "Cache-Control"),
             QByteArray("no-store"));
    // HEAD is named along with GET.
    QCOMPARE(headerOf(routes_->handle(make("PUT", QStringLiteral("/health"))), "Allow"), QByteArray("GET, HEAD"));
  }

  void routeTable() {
    // Most paths must match in full, so one segment more finds nothing. The images go by prefix,
    // and that prefix ends at a segment: "cricketeer" does not pass for "cricket".
    QVERIFY(Routes::find(u"/functions/v1/mac-notch"));
    QVERIFY(!Routes::find(u"/functions/v1/mac-notch/x"));
    QVERIFY(Routes::find(u"/images/cricket/teams/1/1.png"));
    QVERIFY(!Routes::find(u"/images/cricketeer"));
    // Asks with GET throughout, even for la-island-state, which refuses GET in handle(): the
    // method does not matter to the place.
    const auto runs = [](const QString& path) { return Routes::runsOf(make("GET", path)); };
    QCOMPARE(runs(QStringLiteral("/functions/v1/la-island-state")), Routes::Runs::AnyThread);
    QCOMPARE(runs(QStringLiteral("/functions/v1/mac-notch?part=live")), Routes::Runs::AnyThread);
    // Same path as the line above, another place: the query decides as well, so the path alone is
    // not enough to choose a thread.
    QCOMPARE(runs(QStringLiteral("/functions/v1/mac-notch?part=picker")), Routes::Runs::OwnerThread);
    QCOMPARE(runs(QStringLiteral("/rest/v1/user_profiles")), Routes::Runs::OwnerThread);
    QCOMPARE(runs(QStringLiteral("/images/cricket/teams/1/1.png")), Routes::Runs::OwnerThread);
    // A path without a route needs nothing that belongs to the owner thread, so its 404 can be
    // made anywhere.
    QCOMPARE(runs(QStringLiteral("/nowhere")), Routes::Runs::AnyThread);
  }

  void theListPollHearsNotModified() {
    const QString live = QStringLiteral("/functions/v1/mac-notch?part=live");
    const Reply first = routes_->handle(make("GET", live, {}, edge()));
    const QByteArray etag = headerOf(first, "ETag");
    // More than two characters, so a pair of quotes with nothing between them does not pass.
    QVERIFY(etag.startsWith('"') && etag.endsWith('"') && etag.size() > 2);
    // The tag is made from the body alone, so equal lists have equal tags.
    QCOMPARE(etag, LiveReplies::etagOf(first.body));
    struct Case {
      QByteArray ifNoneMatch;
      int status;
    };
    // A weak tag, a tag in a list and the star all count as a match. The last case takes the
    // quotes off the right tag, and then it is no longer one.
    for (const Case& c : {Case{etag, 304}, Case{"W/" + etag, 304}, Case{"\"x\", " + etag, 304}, Case{"*", 304},
                          Case{"\"other\"", 200}, Case{etag.mid(1, etag.size() - 2), 200}}) {
      auto headers = edge();
      headers.append({"If-None-Match", c.ifNoneMatch});
      const Reply r = routes_->handle(make("GET", live, {}, headers));
      QVERIFY2(r.status == c.status, c.ifNoneMatch.constData());
      // A 304 repeats the tag and the caching rule, though it has no body.
      QCOMPARE(headerOf(r, "ETag"), etag);
      QCOMPARE(headerOf(r, "Cache-Control"), QByteArray("no-store"));
      if (c.status == 304) QVERIFY(r.body.isEmpty());
    }
    // Without the key the tag says nothing either.
    QCOMPARE(routes_->handle(make("GET", live, {}, {{"If-None-Match", etag}})).status, 401);
    // Once the list changes the old tag no longer matches.
    now_ += 10 * 60'000;
    auto headers = edge();
    headers.append({"If-None-Match", etag});
    const Reply later = routes_->handle(make("GET", live, {}, headers));
    QCOMPARE(later.status, 200);
    QVERIFY(headerOf(later, "ETag") != etag);
  }

  // A feed that counts what it is asked to make.
  void repliesAreMadeOncePerRevision() {
    struct Counting : MatchFeed {
      // Atomic because four threads reach the feed through LiveReplies.
      std::atomic<quint64> rev{1};
      std::atomic<int> games{0}, islands{0};
      quint64 revision() override { return rev; }
      QByteArray gamesReply() override {
        ++games;
        // The revision is part of the body, so a new one also changes the tag.
        return "{\"games\":[" + QByteArray::number(rev) + "]}";
      }
      std::optional<QByteArray> islandReply(qint64 id) override {
        ++islands;
        // Fixture 7 is the one match this feed knows.
        if (id != 7) return std::nullopt;
        return QByteArray("{\"content_state\":{}}");
      }
    } feed;
    LiveReplies live(feed);
    std::vector<std::thread> threads;
    // 2,000 calls each for the list and for the fixture. If two threads could both find a reply
    // missing and both ask the feed, a count would end above 1.
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&live] {
        for (int i = 0; i < 500; ++i) {
          live.games();
          live.island(7);
        }
      });
    // The counts are final only once all the threads are done.
    for (auto& t : threads) t.join();
    QCOMPARE(feed.games.load(), 1);
    QCOMPARE(feed.islands.load(), 1);
    const QByteArray etag = live.games().etag;
    // Raising the revision is all it takes; the next call notices that its reply is out of date.
    feed.rev = 2;
    QCOMPARE(live.games().body, QByteArray("{\"games\":[2]}"));
    QVERIFY(live.games().etag != etag);
    // Two more calls came after the change, and together they cost one new reply.
    QCOMPARE(feed.games.load(), 2);
    // Unknown fixtures are asked each time and never kept.
    for (int i = 0; i < 3; ++i) QVERIFY(!live.island(8));
    // One call for fixture 7 and three for fixture 8. Keeping the misses would let anyone fill the
    // memory with made-up ids, and would hide a match that appears later.
    QCOMPARE(feed.islands.load(), 1 + 3);
  }

  // A request that names a later tick than a fetching feed holds is made on
  // the feed's thread after it reads the store; one it cannot reach is told
  // to try elsewhere, and one the store itself is behind gets what there is.
  void aRequestNamingALaterTickWaitsForIt() {
    struct Store : MatchFeed {
      // The tick the feed answers from until reach() reads the store.
      quint64 held = 5;
      quint64 stored = 7;  // what a read of the store finds
      bool readable = true;
      int reads = 0;
      quint64 revision() override { return held; }
      QByteArray gamesReply() override { return "{\"games\":[" + QByteArray::number(held) + "]}"; }
      std::optional<QByteArray> islandReply(qint64) override {
        return "{\"content_state\":{},\"tick\":" + QByteArray::number(held) + "}";
      }
      // Tells Routes that this feed can be behind a store, so a later tick is worth a read.
      bool fetches() const override { return true; }
      Reach reach(quint64 tick, std::chrono::steady_clock::time_point) override {
        ++reads;
        if (!readable) return Reach::Unreachable;
        held = stored;
        return held >= tick ? Reach::Reached : Reach::Behind;
      }
    } feed;
    Routes routes(kKey, *store_, feed, QStringLiteral("http://h:1"), UpdateInfo{});
    const QString live = QStringLiteral("/functions/v1/mac-notch?part=live");
    const QString island = QStringLiteral("/functions/v1/la-island-state");
    // A null seen means no header at all, which is not the same as an empty one. The method and
    // body follow from the path.
    auto ask = [&](const QString& path, const QByteArray& seen) {
      auto headers = edge();
      if (!seen.isNull()) headers.append({"X-Tovlin-Seen-Tick", seen});
      const bool list = path == live;
      return make(list ? "GET" : "POST", path, list ? QByteArray() : QByteArray("{\"fixture_id\":1}"), headers);
    };
    struct Case {
      const char* name;
      QString path;
      QByteArray seen;
      bool readable;
      Routes::Runs place;
      int status;
      quint64 tick;  // the reply's, when 200
      int reads;
      // Whether the reply carries a note, the text that requestLogLine can add to its line.
      bool noted;
    };
    // The feed holds 5 and the store 7. Up to 5 no read is needed, and a value that is no number
    // counts as no tick. 6 and 7 cost one read and are answered from 7. 9 is still ahead after the
    // read and gets 7 with a note. With the store unreadable the answer is 503.
    const QList<Case> cases = {
        {"no tick", live, QByteArray(), true, Routes::Runs::AnyThread, 200, 5, 0, false},
        {"older tick", live, "3", true, Routes::Runs::AnyThread, 200, 5, 0, false},
        {"same tick", island, "5", true, Routes::Runs::AnyThread, 200, 5, 0, false},
        {"not a number", live, "6x", true, Routes::Runs::AnyThread, 200, 5, 0, false},
        {"later, in the store", live, "7", true, Routes::Runs::OwnerThread, 200, 7, 1, false},
        {"later island, in the store", island, "6", true, Routes::Runs::OwnerThread, 200, 7, 1, false},
        {"later than the store", live, "9", true, Routes::Runs::OwnerThread, 200, 7, 1, true},
        {"store unreadable", island, "6", false, Routes::Runs::OwnerThread, 503, 0, 1, true},
    };
    for (const Case& c : cases) {
      // Put back for each case, because a read raises held to 7 and the next request would no
      // longer be ahead.
      feed.held = 5;
      feed.reads = 0;
      feed.readable = c.readable;
      const Request r = ask(c.path, c.seen);
      // Asked before handle(), which may move the feed on: afterwards a request for tick 7 would
      // no longer need the owner thread.
      QVERIFY2(routes.placeOf(r) == c.place, c.name);
      const Reply reply = routes.handle(r);
      QVERIFY2(reply.status == c.status, c.name);
      QVERIFY2(feed.reads == c.reads, c.name);
      QVERIFY2(reply.note.isEmpty() != c.noted, c.name);
      if (c.status == 200) {
        QVERIFY2(headerOf(reply, "X-Tovlin-Tick") == QByteArray::number(c.tick), c.name);
        // Header and body must speak of the same tick; a header taken before the read would still
        // say 5.
        QVERIFY2(reply.body.contains(QByteArray::number(c.tick)), c.name);
      } else {
        QCOMPARE(headerOf(reply, "Retry-After"), QByteArray("1"));
        QVERIFY(reply.body.contains("\"behind\""));
      }
    }
    // Other routes and a feed that makes its own replies never wait.
    QCOMPARE(routes.placeOf(make("GET", QStringLiteral("/health"), {}, {{"X-Tovlin-Seen-Tick", "99"}})),
             Routes::Runs::AnyThread);
    // The simulator makes its own replies and has no store to wait for, so even a tick far ahead
    // changes nothing.
    QCOMPARE(routes_->placeOf(ask(live, "99999999")), Routes::Runs::AnyThread);
    QCOMPARE(routes_->handle(ask(live, "99999999")).status, 200);
  }

  void logLinesCannotBeForged() {
    // Line breaks, the escape character, control characters, Unicode line separators and marks
    // that turn the direction of text: ten in all, and each becomes one '?'. A \x escape takes in
    // every hex digit after it, so the letter that follows one here must not be a to f.
    const QString forged = QStringLiteral("/a\nb\rc\x1b[2Jd\u0085e\u2028f\u2029g\u009bh\u202ei\u2066j\x7fk");
    const QString line = requestLogLine("GET", forged, 404, 0.5);
    QCOMPARE(line, QStringLiteral("[tovlin-server] GET /a?b?c?[2Jd?e?f?g?h?i?j?k 404 0.50 ms"));
    // Long text is cut, so one request cannot fill the log.
    QCOMPARE(logSafe(QString(500, QLatin1Char('x'))).size(), 200);
    // The note goes in brackets after the time and is cleaned the same way as the path.
    QCOMPARE(requestLogLine("POST", QStringLiteral("/p"), 500, 1, QStringLiteral("no such table\nx")),
             QStringLiteral("[tovlin-server] POST /p 500 1.00 ms (no such table?x)"));
  }

  void successReplies() {
    const qint64 id = someFixture();
    struct Case {
      Request request;
      bool array;
    };
    // The flag says whether the reply is a JSON array, as the /rest/v1 ones are, or an object. The
    // team list takes "{}" and an empty body alike, whereas la-island-state refuses an empty one.
    const QList<Case> cases = {
        {make("GET", QStringLiteral("/functions/v1/mac-notch?part=live"), {}, edge()), false},
        {make("GET", QStringLiteral("/functions/v1/mac-notch?part=picker"), {}, edge()), false},
        {make("POST", QStringLiteral("/functions/v1/la-island-state"), QStringLiteral(R"({"fixture_id":%1})").arg(id).toUtf8(),
              edge()),
         false},
        {make("GET", QStringLiteral("/rest/v1/user_profiles?select=favourite_teams_by_league&id=eq.00000000-0000-4000-8000-000000000001"),
              {}, rest()),
         true},
        {make("POST", QStringLiteral("/rest/v1/rpc/list_teams_for_widget_picker"), "{}", rest()), true},
        {make("POST", QStringLiteral("/rest/v1/rpc/list_teams_for_widget_picker"), {}, rest()), true},
        {make("GET", QStringLiteral("/health")), false},
        {make("GET", QStringLiteral("/updates/latest.json")), false},
    };
    for (const Case& c : cases) {
      const Reply r = routes_->handle(c.request);
      QCOMPARE(r.status, 200);
      QCOMPARE(r.contentType, QByteArray("application/json"));
      const auto v = tovlin::json::parse(r.body);
      QVERIFY(v.ok());
      QCOMPARE(v->isArray(), c.array);
      // Looks at the raw text, so a name or note in the data that held ": " would fail here as
      // well.
      QVERIFY2(!r.body.contains('\n') && !r.body.contains(": "), "replies are compact");
    }
    const Reply updates = routes_->handle(make("GET", QStringLiteral("/updates/latest.json")));
    // The keys come in alphabetical order, not in the order UpdateInfo was filled.
    const QByteArray expected = R"({"notes":"n","url":"http://h:1/dl","version":"1.2.3"})";
    QCOMPARE(updates.body, expected);
  }

  void bearerSchemeInAnyCase() {
    // Both the header's name and the scheme are in lower case here; the key itself must still
    // match exactly.
    const Reply r = routes_->handle(
        make("GET", QStringLiteral("/functions/v1/mac-notch?part=live"), {}, {{"authorization", "bearer " + kKey}}));
    QCOMPARE(r.status, 200);
  }

  void teamRows() {
    // An id nobody has is left out without an error, and the rows come back in an order of their
    // own: 10 before 36, though 36 was asked for first.
    const QByteArray body = R"({"p_ids":[36,10,424242]})";
    const Reply r = routes_->handle(make("POST", QStringLiteral("/rest/v1/rpc/list_teams_for_widget_picker"), body, rest()));
    QCOMPARE(r.status, 200);
    const QJsonArray rows = tovlin::json::parse(r.body)->toArray();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0][QStringLiteral("id")].toInteger(), 10);
    QCOMPARE(rows[1][QStringLiteral("id")].toInteger(), 36);
    // These are the keys a row may have. The loop does not ask for all of them, only that no other
    // appears.
    const QSet<QString> keys{"id", "name", "code", "logo_url", "gender"};
    for (const QJsonValue& row : rows) {
      for (const QString& k : row.toObject().keys()) QVERIFY2(keys.contains(k), qPrintable(k));
      QVERIFY(row[QStringLiteral("name")].isString());
      QCOMPARE(row[QStringLiteral("logo_url")].toString(),
               QStringLiteral("http://h:1/images/cricket/teams/%1/%1.png").arg(row[QStringLiteral("id")].toInteger()));
    }
    // Lower case, part of a name, and blanks around it: the search trims the text and ignores
    // case, or it would not find the two teams.
    const QByteArray search = R"({"p_query":"  zealand "})";
    const Reply s = routes_->handle(make("POST", QStringLiteral("/rest/v1/rpc/list_teams_for_widget_picker"), search, rest()));
    QCOMPARE(tovlin::json::parse(s.body)->toArray().size(), 2);
  }

  void unknownUserIsAnEmptyList() {
    const Reply r = routes_->handle(make("GET", QStringLiteral("/rest/v1/user_profiles?select=favourite_teams_by_league&id=eq.nobody"), {}, rest()));
    // An unknown user is no error: 200 with no rows, so a client can treat it like a user without
    // a profile.
    QCOMPARE(r.status, 200);
    QCOMPARE(r.body, QByteArray("[]"));
  }

  void userIdIsPercentDecoded() {
    QJsonObject fav{{QStringLiteral("x"), QJsonArray{1, 2}}};
    // The id holds a blank, an '&' and a quote, the characters that would go wrong if it were
    // split as a query or pasted into SQL.
    QVERIFY(store_->putProfile(QStringLiteral("a b&c'"), fav).ok());
    // %26 must be decoded after the query is split. Decoded before, the '&' would end the value
    // and the id would be "a b".
    const Reply r = routes_->handle(
        make("GET", QStringLiteral("/rest/v1/user_profiles?select=favourite_teams_by_league&id=eq.a%20b%26c'"), {}, rest()));
    const QByteArray expected = R"([{"favourite_teams_by_league":{"x":[1,2]}}])";
    QCOMPARE(r.body, expected);
  }

  void crestsAndAvatarsArePng() {
    for (const QString& path : {QStringLiteral("/images/cricket/teams/10/10.png"), QStringLiteral("/images/cricket/players/1001/1001.png")}) {
      const Reply r = routes_->handle(make("GET", path));
      QCOMPARE(r.status, 200);
      QCOMPARE(r.contentType, QByteArray("image/png"));
      QImage image;
      // Naming the format makes the load fail for an image of another kind, whatever the content
      // type claims.
      QVERIFY(image.loadFromData(r.body, "PNG"));
      QCOMPARE(image.size(), QSize(CrestPainter::kSize, CrestPainter::kSize));
    }
  }
};

// Drawing the letters of a crest needs fonts, and those need the GUI application that this macro
// sets up.
QTEST_MAIN(TestRoutes)
#include "tst_routes.moc"
