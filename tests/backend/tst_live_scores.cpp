#include "backend/live_scores.h"
#include "backend/http_exchange.h"
#include "core/json.h"
#include "http_test_server.h"
#include "test_certificate.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <QCoroTask>

using namespace tovlin;
using tovlin::test::HttpTestServer;

namespace {

const QString kKey = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJyb2xlIjoiYW5vbiJ9.dGVzdC1rZXk");

const QByteArray kGame = R"({"id":7,"localCode":"IND","visitorCode":"AUS","subtitle":"s","status":"live",)"
                         R"("international":false,"teamPickIds":[1],"leaguePickIds":[]})";

LiveScores client(const HttpTestServer& server, QNetworkAccessManager* nam,
                  std::chrono::milliseconds timeout = LiveScores::kDefaultDeadline) {
  auto c = BackendConfig::make(server.baseUrl(), kKey);
  Q_ASSERT(c.ok());
  return LiveScores(*c, nam, timeout);
}

}  // namespace

class TestLiveScores : public QObject {
  Q_OBJECT

 private slots:
  void gamesRequestShape();
  void pickerRequestShape();
  void islandRequestShape();
  void statusRule_data();
  void statusRule();
  void islandReplies_data();
  void islandReplies();
  void serverThatNeverAnswersTimesOut();
  void tricklingServerHitsTheDeadline();
  void repliesAreCappedByKind_data();
  void repliesAreCappedByKind();
  void errorBodyIsReadOnlyForItsStart();
  void smallBodyHoldsNoMoreThanItsSize();
  void refusedConnectionIsATransportError();
  void callOutlivesTheClientObject();
  void tlsIsVerifiedAndAnExtraCaIsTrusted();
  void keyIsNotSentAcrossARedirectToAnotherOrigin();
  void liveCallsCarryTheNewestTickSeen();
  void callsBypassTheManagersDiskCache();
  void anUnchangedListIsNotSentAgain();

 private:
  QNetworkAccessManager nam_;
};

void TestLiveScores::gamesRequestShape() {
  HttpTestServer server;
  QVERIFY(server.listening());
  server.response.body = "{\"games\":[" + kGame + "]}";
  auto r = QCoro::waitFor(client(server, &nam_).fetchLiveGames());
  QVERIFY2(r.ok(), qPrintable(r.ok() ? QString() : r.error().description));
  QCOMPARE(r->size(), 1);
  QCOMPARE(r->first().id, 7);

  QCOMPARE(server.requests.size(), 1);
  const auto& req = server.requests.first();
  QCOMPARE(req.method, QByteArray("GET"));
  QCOMPARE(req.target, QByteArray("/functions/v1/mac-notch?part=live"));
  QCOMPARE(req.values("Authorization"), QList<QByteArray>{"Bearer " + kKey.toUtf8()});
  QVERIFY(req.values("Content-Type").isEmpty());
  QVERIFY(req.values("apikey").isEmpty());
  QVERIFY(req.body.isEmpty());
}

void TestLiveScores::pickerRequestShape() {
  HttpTestServer server;
  server.response.body = R"({"sections":[{"title":"T","leagues":[{"id":3,"label":"L"}]}],"teams":[{"id":4,"name":"N"}]})";
  auto r = QCoro::waitFor(client(server, &nam_).fetchPicker());
  QVERIFY2(r.ok(), qPrintable(r.ok() ? QString() : r.error().description));
  QCOMPARE(r->sections.first().leagues.first().id, 3);
  QCOMPARE(r->teams.first().name, QStringLiteral("N"));
  const auto& req = server.requests.first();
  QCOMPARE(req.method, QByteArray("GET"));
  QCOMPARE(req.target, QByteArray("/functions/v1/mac-notch?part=picker"));
  QCOMPARE(req.values("Authorization"), QList<QByteArray>{"Bearer " + kKey.toUtf8()});
  QVERIFY(req.values("Content-Type").isEmpty());
}

void TestLiveScores::islandRequestShape() {
  HttpTestServer server;
  server.response.body = R"({"content_state":{"variant":"rich"},"moment_at":"m1"})";
  auto r = QCoro::waitFor(client(server, &nam_).fetchIslandProps(9007199254740993LL));
  QVERIFY2(r.ok(), qPrintable(r.ok() ? QString() : r.error().description));
  QCOMPARE(json::compact(r->contentState), QByteArray(R"({"variant":"rich"})"));
  QCOMPARE(r->momentAt, std::optional<QString>(QStringLiteral("m1")));
  const auto& req = server.requests.first();
  QCOMPARE(req.method, QByteArray("POST"));
  QCOMPARE(req.target, QByteArray("/functions/v1/la-island-state"));
  QCOMPARE(req.values("Content-Type"), QList<QByteArray>{"application/json"});
  QCOMPARE(req.values("Authorization"), QList<QByteArray>{"Bearer " + kKey.toUtf8()});
  QVERIFY(req.values("apikey").isEmpty());
  QCOMPARE(req.body, QByteArray(R"({"fixture_id":9007199254740993})"));
}

void TestLiveScores::statusRule_data() {
  QTest::addColumn<int>("status");
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("description");  // checked on a status error

  const QByteArray games = "{\"games\":[" + kGame + "]}";
  const int status = int(BackendError::Kind::Status);
  const int decoding = int(BackendError::Kind::Decoding);
  QTest::newRow("200 passes") << 200 << games << true << 0 << QString();
  QTest::newRow("201 fails") << 201 << games << false << status << QString::fromUtf8(games);
  QTest::newRow("204 fails even with a body") << 204 << games << false << status << QString();
  QTest::newRow("304 fails even with a body") << 304 << games << false << status << QString();
  QTest::newRow("404") << 404 << QByteArray("not here") << false << status << QStringLiteral("not here");
  QTest::newRow("407 from the server is a status") << 407 << QByteArray("proxy says no") << false << status
                                                 << QStringLiteral("proxy says no");
  QTest::newRow("500 keeps its body") << 500 << QByteArray(R"({"error":"boom"})") << false << status
                                      << QStringLiteral(R"({"error":"boom"})");
  QTest::newRow("500 non-UTF-8 body") << 500 << QByteArray("\xff\xfe\xfd") << false << status << QString();
  QTest::newRow("200 malformed") << 200 << QByteArray("{\"games\":") << false << decoding << QString();
  QTest::newRow("200 empty") << 200 << QByteArray() << false << decoding << QString();
  QTest::newRow("200 not UTF-8") << 200 << QByteArray("{\"games\":[\"\xff\"]}") << false << decoding << QString();
  QTest::newRow("200 huge body") << 200 << "{\"games\":[" + QByteArray(30 * 1024 * 1024, '[') << false
                                 << int(BackendError::Kind::Transport) << QString();
  QTest::newRow("200 large body, decoded on a worker") << 200 << "{\"games\":[" + QByteArray(300 * 1024, '[') << false
                                                       << decoding << QString();
  QTest::newRow("200 missing key") << 200 << QByteArray("{\"games\":[{\"id\":1}]}") << false << decoding << QString();
}

void TestLiveScores::statusRule() {
  QFETCH(int, status);
  QFETCH(QByteArray, body);
  QFETCH(bool, ok);
  QFETCH(int, kind);
  QFETCH(QString, description);
  HttpTestServer server;
  server.response = {status, body, true};
  auto r = QCoro::waitFor(client(server, &nam_).fetchLiveGames());
  QCOMPARE(r.ok(), ok);
  if (ok) return;
  QCOMPARE(int(r.error().kind), kind);
  if (kind == int(BackendError::Kind::Status)) {
    QCOMPARE(r.error().domain, QStringLiteral("TovlinNotch"));
    QCOMPARE(r.error().code, status);
    // Bodies of 204 and 304 are not read by HTTP clients.
    if (status != 204 && status != 304) QCOMPARE(r.error().localizedDescription(), description);
  } else {
    QVERIFY(!r.error().description.isEmpty());
  }
}

void TestLiveScores::islandReplies_data() {
  QTest::addColumn<int>("status");
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<int>("code");  // 0: success
  QTest::newRow("moment null") << 200 << QByteArray(R"({"content_state":{"a":1},"moment_at":null})") << 0;
  QTest::newRow("no content_state") << 200 << QByteArray(R"({"error":"x"})") << 200;
  QTest::newRow("array") << 200 << QByteArray("[]") << 200;
  QTest::newRow("404") << 404 << QByteArray(R"({"error":"x"})") << 404;
}

void TestLiveScores::islandReplies() {
  QFETCH(int, status);
  QFETCH(QByteArray, body);
  QFETCH(int, code);
  HttpTestServer server;
  server.response = {status, body, true};
  auto r = QCoro::waitFor(client(server, &nam_).fetchIslandProps(1));
  QCOMPARE(r.ok(), code == 0);
  if (code == 0) {
    QCOMPARE(r->momentAt, std::nullopt);
    return;
  }
  QCOMPARE(r.error().code, code);
  QCOMPARE(r.error().description, QString::fromUtf8(body));
}

void TestLiveScores::serverThatNeverAnswersTimesOut() {
  HttpTestServer server;
  server.response.answer = false;
  QElapsedTimer t;
  t.start();
  auto r = QCoro::waitFor(client(server, &nam_, std::chrono::milliseconds(300)).fetchIslandProps(3));
  QVERIFY(!r.ok());
  QCOMPARE(r.error().kind, BackendError::Kind::Transport);
  QCOMPARE(r.error().code, int(QNetworkReply::TimeoutError));
  QCOMPARE(r.error().description, QStringLiteral("timed out after 0.3 s"));
  QCOMPARE(server.requests.size(), 1);
  QVERIFY(t.elapsed() < 10000);
}

void TestLiveScores::refusedConnectionIsATransportError() {
  quint16 port = 0;
  {
    HttpTestServer closed;
    port = QUrl(closed.baseUrl()).port();
  }
  auto c = BackendConfig::make(QStringLiteral("http://127.0.0.1:%1").arg(port), kKey);
  QVERIFY(c.ok());
  auto r = QCoro::waitFor(LiveScores(*c, &nam_).fetchLiveGames());
  QVERIFY(!r.ok());
  QCOMPARE(r.error().kind, BackendError::Kind::Transport);
  QCOMPARE(r.error().code, int(QNetworkReply::ConnectionRefusedError));
  QVERIFY(!r.error().description.isEmpty());
}

void TestLiveScores::callOutlivesTheClientObject() {
  HttpTestServer server;
  server.response.body = "{\"games\":[]}";
  auto task = [&] {
    LiveScores scores = client(server, &nam_);
    return scores.fetchLiveGames();
  }();
  auto r = QCoro::waitFor(std::move(task));
  QVERIFY(r.ok());
  QVERIFY(r->isEmpty());
}

void TestLiveScores::tlsIsVerifiedAndAnExtraCaIsTrusted() {
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setLocalCertificate(QSslCertificate(QByteArray(tovlin::test::kTestCertificatePem)));
  tls.setPrivateKey(QSslKey(QByteArray(tovlin::test::kTestPrivateKeyPem), QSsl::Ec));
  tls.setPeerVerifyMode(QSslSocket::VerifyNone);  // the server does not ask for a client certificate
  HttpTestServer server(tls);
  QVERIFY(server.listening());
  QVERIFY(server.baseUrl().startsWith(QStringLiteral("https://")));
  server.response.body = "{\"games\":[]}";

  // A certificate nobody vouches for is refused.
  auto plain = BackendConfig::make(server.baseUrl(), kKey);
  QVERIFY(plain.ok());
  auto refused = QCoro::waitFor(LiveScores(*plain, &nam_).fetchLiveGames());
  QVERIFY(!refused.ok());
  QCOMPARE(refused.error().kind, BackendError::Kind::Transport);
  QCOMPARE(refused.error().code, int(QNetworkReply::SslHandshakeFailedError));
  QVERIFY(server.requests.isEmpty());

  // Trusted once its CA file is configured.
  QTemporaryDir dir;
  const QString ca = tovlin::test::writeTestCaFile(dir);
  QVERIFY(!ca.isEmpty());
  auto trusted = BackendConfig::make(server.baseUrl(), kKey, ca);
  QVERIFY(trusted.ok());
  // A manager of its own: Qt keeps per-host connection state, and one
  // process only ever has one configuration.
  QNetworkAccessManager fresh;
  auto r = QCoro::waitFor(LiveScores(*trusted, &fresh).fetchLiveGames());
  QVERIFY2(r.ok(), qPrintable(r.ok() ? QString() : r.error().description));
  QCOMPARE(server.requests.size(), 1);
  QCOMPARE(server.requests.first().values("Authorization"), QList<QByteArray>{"Bearer " + kKey.toUtf8()});
}

void TestLiveScores::keyIsNotSentAcrossARedirectToAnotherOrigin() {
  HttpTestServer elsewhere;
  elsewhere.response.body = "{\"games\":[]}";
  HttpTestServer server;
  server.response = {302, QByteArray(), true, {{"Location", elsewhere.baseUrl().toUtf8() + "/steal"}}};
  auto r = QCoro::waitFor(client(server, &nam_).fetchLiveGames());
  QVERIFY(!r.ok());
  QCOMPARE(server.requests.size(), 1);
  QVERIFY(elsewhere.requests.isEmpty());

  // A redirect within the backend's own origin is still followed.
  server.response = {307, QByteArray(), true, {{"Location", "/functions/v1/other"}}};
  server.responseByTarget.insert("/functions/v1/other", {200, "{\"games\":[]}", true, {}});
  server.requests.clear();
  auto same = QCoro::waitFor(client(server, &nam_).fetchLiveGames());
  QVERIFY2(same.ok(), qPrintable(same.ok() ? QString() : same.error().description));
  QCOMPARE(server.requests.size(), 2);
  QCOMPARE(server.requests.last().values("Authorization"), QList<QByteArray>{"Bearer " + kKey.toUtf8()});
}

// A server that sends one byte at a time keeps a transfer time-out happy for
// ever; the call's deadline still ends it.
void TestLiveScores::tricklingServerHitsTheDeadline() {
  QTcpServer server;
  QVERIFY(server.listen(QHostAddress::LocalHost, 0));
  QList<QTcpSocket*> sockets;
  QTimer drip;
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    QTcpSocket* s = server.nextPendingConnection();
    sockets << s;
    s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n{");
  });
  QObject::connect(&drip, &QTimer::timeout, [&] {
    for (QTcpSocket* s : sockets) s->write(" ");
  });
  drip.start(50);
  auto c = BackendConfig::make(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()), kKey);
  QVERIFY(c.ok());
  QElapsedTimer t;
  t.start();
  auto r = QCoro::waitFor(LiveScores(*c, &nam_, std::chrono::milliseconds(600)).fetchLiveGames());
  const qint64 took = t.elapsed();
  QVERIFY(!r.ok());
  QCOMPARE(r.error().kind, BackendError::Kind::Transport);
  QCOMPARE(r.error().code, int(QNetworkReply::TimeoutError));
  QCOMPARE(r.error().description, QStringLiteral("timed out after 0.6 s"));
  QVERIFY2(took >= 600 && took < 5000, qPrintable(QString::number(took)));
}

void TestLiveScores::repliesAreCappedByKind_data() {
  QTest::addColumn<int>("kind");  // 0 list, 1 picker, 2 island
  QTest::addColumn<qint64>("cap");
  QTest::addColumn<bool>("announced");  // by Content-Length, or only by the bytes
  QTest::newRow("list, announced") << 0 << LiveScores::kMaxListBytes << true;
  QTest::newRow("list, chunked") << 0 << LiveScores::kMaxListBytes << false;
  QTest::newRow("picker") << 1 << LiveScores::kMaxPickerBytes << true;
  QTest::newRow("island") << 2 << LiveScores::kMaxIslandBytes << false;
}

void TestLiveScores::repliesAreCappedByKind() {
  QFETCH(int, kind);
  QFETCH(qint64, cap);
  QFETCH(bool, announced);
  QTcpServer server;
  QVERIFY(server.listen(QHostAddress::LocalHost, 0));
  qint64 sent = 0;
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    QTcpSocket* s = server.nextPendingConnection();
    QObject::connect(s, &QTcpSocket::readyRead, s, [&, s] {
      s->readAll();
      if (sent > 0) return;
      const QByteArray chunk(64 * 1024, ' ');
      const qint64 total = cap + 2 * chunk.size();
      s->write(announced ? "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(total) + "\r\n\r\n"
                         : QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"));
      for (sent = 0; sent < total; sent += chunk.size()) {
        if (announced) s->write(chunk);
        else s->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
      }
    });
  });
  auto c = BackendConfig::make(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()), kKey);
  QVERIFY(c.ok());
  const LiveScores scores(*c, &nam_);
  BackendError error;
  if (kind == 0) error = QCoro::waitFor(scores.fetchLiveGames()).error();
  if (kind == 1) error = QCoro::waitFor(scores.fetchPicker()).error();
  if (kind == 2) error = QCoro::waitFor(scores.fetchIslandProps(1)).error();
  QCOMPARE(error.kind, BackendError::Kind::Transport);
  QCOMPARE(error.description, QStringLiteral("reply too large: more than %1 bytes").arg(cap));
}

// The body of a failed call is read for its message, not whole.
void TestLiveScores::errorBodyIsReadOnlyForItsStart() {
  HttpTestServer server;
  server.response = {500, QByteArray(20 * 1024 * 1024, 'e'), true, {}};
  auto r = QCoro::waitFor(client(server, &nam_).fetchLiveGames());
  QVERIFY(!r.ok());
  QCOMPARE(r.error().code, 500);
  QCOMPARE(r.error().description.size(), 64 * 1024);
}

// A reply is held at its size, not at its cap: every 2 KB island reply once
// took a 1 MB buffer (a list reply 4 MB), which fragmented the heap over a day.
void TestLiveScores::smallBodyHoldsNoMoreThanItsSize() {
  HttpTestServer server;
  server.response.body = QByteArray(2000, 'x');
  const HttpAnswer a = QCoro::waitFor(exchange(&nam_, QNetworkRequest(QUrl(server.baseUrl())), std::nullopt,
                                               {std::chrono::seconds(10), 4 * 1024 * 1024}));
  QVERIFY(!a.failure);
  QCOMPARE(a.body, QByteArray(2000, 'x'));
  QVERIFY2(a.body.capacity() < 64 * 1024, qPrintable(QString::number(a.body.capacity())));
}

// Every live call sends the newest tick any of them saw, so a replica that is
// behind catches up first. It never moves back, except to a reply older than
// its own request's tick (the backend has nothing later: its store was reset).
void TestLiveScores::liveCallsCarryTheNewestTickSeen() {
  HttpTestServer server;
  QVERIFY(server.listening());
  const QByteArray games = "{\"games\":[" + kGame + "]}";
  const QByteArray island = R"({"content_state":{"variant":"rich"}})";
  const LiveScores scores = client(server, &nam_);
  const LiveScores copy = scores;  // copies share what they have seen
  struct Step {
    bool list;
    int status;
    QByteArray tick;        // the reply's X-Tovlin-Tick; empty for none
    QByteArray sent;        // X-Tovlin-Seen-Tick the request must carry; empty for none
  };
  const QList<Step> steps = {
      {true, 200, "", ""},          // no tick yet: nothing sent
      {true, 200, "12", ""},        // first tick seen
      {false, 200, "15", "12"},     // the island call carries it too
      {true, 200, "15", "15"},
      {false, 503, "99", "15"},     // a refusal tells nothing
      {true, 200, "x7", "15"},      // nor does a tick that is not a number
      {true, 200, "3", "15"},       // older than asked for: the store was reset
      {false, 200, "4", "3"},
      {true, 200, "18446744073709551615", "4"},  // 20 digits: not a tick
  };
  for (qsizetype i = 0; i < steps.size(); ++i) {
    const Step& st = steps[i];
    server.requests.clear();
    server.response = {st.status, st.list ? games : island, true, {}};
    if (!st.tick.isEmpty()) server.response.headers.append({"X-Tovlin-Tick", st.tick});
    const LiveScores& via = i % 2 ? copy : scores;
    if (st.list) {
      QCoro::waitFor(via.fetchLiveGames());
    } else {
      QCoro::waitFor(via.fetchIslandProps(7));
    }
    QCOMPARE(server.requests.size(), 1);
    const QList<QByteArray> sent = server.requests.first().values("X-Tovlin-Seen-Tick");
    QCOMPARE(sent, st.sent.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{st.sent});
  }
  // The picker belongs to no tick.
  server.requests.clear();
  server.response = {200, R"({"sections":[],"teams":[]})", true, {}};
  QCoro::waitFor(scores.fetchPicker());
  QVERIFY(server.requests.first().values("X-Tovlin-Seen-Tick").isEmpty());
  QCOMPARE(scores.seenTick(), quint64(4));
}

// A manager with a disk cache of its own, as the notch's is.
struct DiskCachedManager {
  QTemporaryDir dir;
  QNetworkAccessManager nam;
  QNetworkDiskCache* disk = new QNetworkDiskCache(&nam);
  DiskCachedManager() {
    disk->setCacheDirectory(dir.path());
    nam.setCache(disk);
  }
};

// The notch's manager carries the image cache's disk cache: a cacheable live
// answer must neither be served from it nor be written to it.
void TestLiveScores::callsBypassTheManagersDiskCache() {
  HttpTestServer server;
  QVERIFY(server.listening());
  server.response.body = "{\"games\":[" + kGame + "]}";
  server.response.headers = {{"Cache-Control", "public, max-age=3600"}, {"Last-Modified", "Mon, 01 Jan 2024 00:00:00 GMT"}};
  DiskCachedManager cached;
  QNetworkDiskCache* disk = cached.disk;
  const LiveScores scores = client(server, &cached.nam);
  for (int i = 0; i < 2; ++i) {
    auto r = QCoro::waitFor(scores.fetchLiveGames());
    QVERIFY2(r.ok(), qPrintable(r.ok() ? QString() : r.error().description));
  }
  QCOMPARE(server.requests.size(), 2);
  QVERIFY(server.requests.last().values("If-Modified-Since").isEmpty());
  QCOMPARE(disk->cacheSize(), 0);
}

// The list call sends back the tag of the list it holds; a 304 gives that
// list again. A list without a tag is not kept, so nothing is sent after it.
void TestLiveScores::anUnchangedListIsNotSentAgain() {
  HttpTestServer server;
  QVERIFY(server.listening());
  const QByteArray games = "{\"games\":[" + kGame + "]}";
  // The notch's manager carries a disk cache: the 304 must still reach the client.
  DiskCachedManager cached;
  const LiveScores scores = client(server, &cached.nam);
  const LiveScores copy = scores;
  struct Step {
    int status;
    QByteArray body, etag;  // the reply's
    QByteArray sent;        // If-None-Match the request must carry; empty for none
    bool ok;
  };
  const QList<Step> steps = {
      {200, games, "\"a\"", "", true},
      {304, "", "\"a\"", "\"a\"", true},
      {304, "", "\"a\"", "\"a\"", true},   // a copy holds the same list
      {200, "{\"games\":[]}", "\"b\"", "\"a\"", true},
      {200, games, "", "\"b\"", true},
      {304, "", "", "", false},  // nothing held: a 304 is a refusal like any other status
  };
  for (qsizetype i = 0; i < steps.size(); ++i) {
    const Step& st = steps[i];
    server.requests.clear();
    server.response = {st.status, st.body, true, {}};
    if (!st.etag.isEmpty()) server.response.headers.append({"ETag", st.etag});
    const auto r = QCoro::waitFor((i % 2 ? copy : scores).fetchLiveGames());
    QCOMPARE(server.requests.size(), 1);
    const QList<QByteArray> sent = server.requests.first().values("If-None-Match");
    QCOMPARE(sent, st.sent.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{st.sent});
    QCOMPARE(r.ok(), st.ok);
    if (st.status == 304 && st.ok) {
      QCOMPARE(r->size(), 1);
      QCOMPARE(r->first().id, 7);
    }
  }
}

QTEST_GUILESS_MAIN(TestLiveScores)
#include "tst_live_scores.moc"
