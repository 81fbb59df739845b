// The server over real HTTP(S) on loopback: the embedded form, request logs,
// TLS, and the program's start and clean stop.

#include "server/anon_key.h"
#include "server/embedded_server.h"
#include "server/scenario_feed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace tovlin::server;

namespace {

// Values copied out of a finished reply, so a check can use them after the reply is gone. A status
// of 0 means no HTTP status came back at all, as when a TLS handshake fails; error then gives the
// reason.
struct Answer {
  int status = 0;
  QByteArray contentType;
  QByteArray cacheControl;
  QByteArray body;
  QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

// Turns Qt's asynchronous request into a blocking call by running the event loop until the reply
// finishes or ten seconds pass. HTTP refusals such as 401 and 413 come back as ordinary answers
// with their status, so callers compare the status themselves.
Answer fetch(QNetworkAccessManager& nam, QNetworkRequest request, const QByteArray& method = "GET",
             const QByteArray& body = {}) {
  QNetworkReply* reply = nam.sendCustomRequest(request, method, body);
  // The spy is attached before the finished check, so the signal cannot slip through between the
  // two. A reply that has already finished is not waited for, since no second signal would come
  // and the wait would use up its ten seconds.
  QSignalSpy done(reply, &QNetworkReply::finished);
  if (!reply->isFinished()) done.wait(10000);
  Answer a{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
           reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->rawHeader("Cache-Control"),
           reply->readAll(), reply->error()};
  // Everything needed has been copied by now. Deletion is left to the event loop, the way Qt asks
  // for replies to be released.
  reply->deleteLater();
  return a;
}

// Joins the strings as they are, so pathAndQuery must start with a slash and base must have no
// path, which the embedded test checks. An empty key leaves the Authorization header out
// altogether.
QNetworkRequest at(const QUrl& base, const QString& pathAndQuery, const QByteArray& key = {}) {
  QNetworkRequest r(QUrl(base.toString() + pathAndQuery));
  if (!key.isEmpty()) r.setRawHeader("Authorization", "Bearer " + key);
  return r;
}

}  // namespace

// Covers the server at three levels: in process through EmbeddedServer and TovlinServer, the
// scenario feed alone without HTTP, and the built program as a child process. Qt Test runs each
// private slot as a test, and a slot ending in _data supplies the rows for the slot of the same
// name. A failed check ends only the slot, or the row, it is in.
class TestTovlinServer : public QObject {
  Q_OBJECT

 private slots:
  void anonKeyShape() {
    const QByteArray a = makeAnonKey();
    // The length counts the two dots, which leaves 206 characters for the three parts.
    QCOMPARE(a.size(), 208);
    const QList<QByteArray> parts = a.split('.');
    QCOMPARE(parts.size(), 3);
    // The plus sign also rejects an empty part, and the character set leaves out the = used for
    // base64 padding.
    static const QRegularExpression b64url(QStringLiteral("^[A-Za-z0-9_-]+$"));
    for (const QByteArray& p : parts) QVERIFY(b64url.match(QString::fromLatin1(p)).hasMatch());
    // A second call must give another key, so the key cannot be a fixed string.
    QVERIFY(makeAnonKey() != a);
  }

  // Two servers run side by side in one process, and only the first gets requests and a log
  // callback. The log checks at the end go by index, so adding, removing or reordering a request
  // here means changing the count and the indices there.
  void embeddedServesWithItsOwnKey() {
    QStringList lines;
    // The callback keeps a reference to lines, which is declared before the server and therefore
    // destroyed after it.
    auto a = EmbeddedServer::start(EmbeddedOptions{1, 30, [&lines](const QString& l) { lines << l; }});
    auto b = EmbeddedServer::start();
    QVERIFY(a.ok() && b.ok());
    const QUrl base = (*a)->baseUrl();
    QCOMPARE(base.scheme(), QStringLiteral("http"));
    QCOMPARE(base.host(), QStringLiteral("127.0.0.1"));
    QVERIFY(base.port() > 0);
    QVERIFY(base.path().isEmpty());
    QVERIFY((*a)->anonKey() != (*b)->anonKey());
    QVERIFY(base.port() != (*b)->baseUrl().port());

    QNetworkAccessManager nam;
    const QByteArray key = (*a)->anonKey();
    const Answer live = fetch(nam, at(base, QStringLiteral("/functions/v1/mac-notch?part=live"), key));
    QCOMPARE(live.status, 200);
    QCOMPARE(live.contentType, QByteArray("application/json"));
    QCOMPARE(live.cacheControl, QByteArray("no-store"));
    const QJsonArray games = QJsonDocument::fromJson(live.body).object().value(QStringLiteral("games")).toArray();
    QVERIFY(!games.isEmpty());

    // The crest URLs in the reply point at this server and load.
    const QUrl crest(games.first()[QStringLiteral("localImageUrl")].toString());
    QCOMPARE(crest.port(), base.port());
    // Sent without a key: crests load with no Authorization header, unlike the function calls
    // around them.
    const Answer png = fetch(nam, QNetworkRequest(crest));
    QCOMPARE(png.status, 200);
    QCOMPARE(png.contentType, QByteArray("image/png"));

    QNetworkRequest island = at(base, QStringLiteral("/functions/v1/la-island-state"), key);
    island.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    // The fixture id is taken from the list just fetched, so the island request names a match this
    // server knows.
    const QByteArray body = "{\"fixture_id\":" + QByteArray::number(games.first()[QStringLiteral("id")].toInteger()) + "}";
    QCOMPARE(fetch(nam, island, "POST", body).status, 200);

    // The other server's key does not open this one.
    const Answer refused = fetch(nam, at(base, QStringLiteral("/functions/v1/mac-notch?part=live"), (*b)->anonKey()));
    QCOMPARE(refused.status, 401);
    QVERIFY(QJsonDocument::fromJson(refused.body).object().contains(QStringLiteral("error")));

    QNetworkRequest big = island;
    // 70 * 1024 is 71,680 bytes, over the body limit. The request carries the right key, so the
    // refusal is for size and not for authorization.
    QCOMPARE(fetch(nam, big, "POST", QByteArray(70 * 1024, ' ')).status, 413);

    // The id in this query is there for the log check below, which looks for secret-user in every
    // line.
    QNetworkRequest profile = at(base, QStringLiteral("/rest/v1/user_profiles?select=favourite_teams_by_league&id=eq.secret-user"), key);
    profile.setRawHeader("apikey", key);
    QCOMPARE(fetch(nam, profile).status, 200);

    // One line per request, with method, path and status, and no key or query.
    QCOMPARE(lines.size(), 6);
    QVERIFY(lines[0].startsWith(QLatin1String("[tovlin-server] GET /functions/v1/mac-notch 200 ")));
    QVERIFY(lines[0].endsWith(QLatin1String(" ms")));
    QVERIFY(lines[3].contains(QLatin1String(" 401 ")));
    QVERIFY(lines[4].contains(QLatin1String("POST /functions/v1/la-island-state 413")));
    for (const QString& l : lines) {
      QVERIFY(!l.contains(QString::fromLatin1(key)));
      QVERIFY(!l.contains(QString::fromLatin1((*b)->anonKey())));
      QVERIFY(!l.contains(QLatin1String("secret-user")));
    }
  }

  // Drives a scenario with a clock moved by hand. The at values are seconds from loading while the
  // clock counts milliseconds, so adding 30'000 reaches the entry at 30.
  void scenarioTimeline() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("s.json"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The entries give moment_at in three forms: a plain string beside states, an object by
    // fixture id whose null removes the moment, and a string inside states next to the fixture
    // ids.
    f.write(R"([
      {"at": 0, "games": [{"id": 7, "localCode": "IND", "visitorCode": "AUS", "subtitle": "1st Test", "status": "NS",
                           "international": true, "teamPickIds": [10, 36], "leaguePickIds": [111]}],
                "states": {"7": {"status": "NS", "localteamCode": "IND"}}},
      {"at": 30, "states": {"7": {"status": "1st Innings", "activeMomentTitle": "Wicket"}}, "moment_at": "m1"},
      {"at": 60, "moment_at": {"7": null}},
      {"at": 90, "states": {"7": {"status": "Finished"}, "moment_at": "m2"}}
    ])");
    // Closing flushes the buffered text, so the loader reads the complete file.
    f.close();
    qint64 now = 1'800'000'000'000;
    auto feed = ScenarioFeed::load(file, [&now] { return now; });
    QVERIFY2(feed.ok(), qPrintable(feed.ok() ? QString() : feed.error().message));
    // Asks the feed afresh on each call, so every check sees the state at the current clock. It
    // dereferences the optional unchecked, which holds for fixture 7 because the entry at 0 lists
    // it.
    auto island = [&] { return QJsonDocument::fromJson(*(*feed)->islandReply(7)).object(); };
    QCOMPARE(island().value(QStringLiteral("content_state"))[QStringLiteral("status")].toString(), QStringLiteral("NS"));
    // With no moment the key is absent, not null. The same holds after the null at 60.
    QVERIFY(!island().contains(QStringLiteral("moment_at")));
    QVERIFY(!(*feed)->islandReply(8));
    now += 30'000;
    QCOMPARE(island().value(QStringLiteral("content_state"))[QStringLiteral("status")].toString(), QStringLiteral("1st Innings"));
    QCOMPARE(island().value(QStringLiteral("moment_at")).toString(), QStringLiteral("m1"));
    // The entry at 30 has no games, so the list from the entry at 0 still stands.
    QCOMPARE(QJsonDocument::fromJson((*feed)->gamesReply()).object()[QStringLiteral("games")].toArray().size(), 1);
    now += 30'000;
    QVERIFY(!island().contains(QStringLiteral("moment_at")));
    now += 30'000;
    QCOMPARE(island().value(QStringLiteral("moment_at")).toString(), QStringLiteral("m2"));

    // In turn: not an array, an entry without at, at as a string, a fixture key that is not a
    // number, moment_at as a number, and a negative at. The failure message prints the input that
    // was wrongly accepted.
    for (const QByteArray& bad : {QByteArray("{}"), QByteArray("[{}]"), QByteArray(R"([{"at":"0"}])"),
                                 QByteArray(R"([{"at":0,"states":{"x":{}}}])"), QByteArray(R"([{"at":0,"moment_at":5}])"),
                                 QByteArray(R"([{"at":-1}])")})
      QVERIFY2(!ScenarioFeed::parse(bad, [] { return qint64(0); }).ok(), bad.constData());
  }

  void tls() {
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                              QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                                              QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                                              QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
                                              QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                                              QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                                              QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // A missing or failing openssl skips the test instead of failing it, since the fault would not
    // be the server's.
    if (!openssl.waitForStarted() || !openssl.waitForFinished(20000) || openssl.exitCode() != 0)
      QSKIP("openssl is not available to make a test certificate");
    ServerOptions o;
    o.anonKey = "k";
    o.tlsCertFile = cert;
    o.tlsKeyFile = key;
    auto s = TovlinServer::start(o);
    QVERIFY2(s.ok(), qPrintable(s.ok() ? QString() : s.error().message));
    QCOMPARE((*s)->baseUrl().scheme(), QStringLiteral("https"));

    QNetworkAccessManager nam;
    QNetworkRequest r = at((*s)->baseUrl(), QStringLiteral("/health"));
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    // A self-signed certificate is its own issuer, so listing it as the only authority lets it
    // verify. The setting applies to this request alone.
    c.setCaCertificates(QSslCertificate::fromPath(cert));
    r.setSslConfiguration(c);
    const Answer a = fetch(nam, r);
    QCOMPARE(a.error, QNetworkReply::NoError);
    QCOMPARE(a.status, 200);
    // Without trusting the certificate the client refuses, as it should.
    QNetworkAccessManager fresh;  // no kept-alive connection to reuse
    QVERIFY(fetch(fresh, at((*s)->baseUrl(), QStringLiteral("/health"))).error != QNetworkReply::NoError);

    // A certificate without its key must stop the start, not lead to a server on plain HTTP.
    o.tlsKeyFile.clear();
    QVERIFY(!TovlinServer::start(o).ok());
  }

  void programStartsAndStopsOnSignals_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
  }

  // Runs the real program on port 0, where the system picks a free port, so the address has to be
  // read from its output before any request can be made.
  void programStartsAndStopsOnSignals() {
    QFETCH(int, signalNumber);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TOVLIN_SERVER_ANON_KEY"), QStringLiteral("process-key"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TOVLIN_SERVER_EXE), {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                                                QStringLiteral("--db"), QStringLiteral(":memory:")});
    QVERIFY(p.waitForStarted());
    QByteArray out;
    // Each read empties the pipe and the line may arrive in pieces, so the output is gathered in
    // out and searched as a whole.
    QTRY_VERIFY_WITH_TIMEOUT((out += p.readAllStandardOutput()).contains("listening on http://127.0.0.1:"), 10000);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+)"))
                                          .match(QString::fromUtf8(out));
    QVERIFY(m.hasMatch());
    QNetworkAccessManager nam;
    QCOMPARE(fetch(nam, at(QUrl(m.captured(1)), QStringLiteral("/functions/v1/mac-notch?part=live"), "process-key")).status, 200);
    ::kill(pid_t(p.processId()), signalNumber);
    QVERIFY(p.waitForFinished(10000));
    // Picks up what was written after the first reads, including the request line and the stop
    // message checked below.
    out += p.readAllStandardOutput();
    // A process ended by the signal's default action would be reported as a crash, so a normal
    // exit shows that the program handled the signal itself.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(out.contains("[tovlin-server] GET /functions/v1/mac-notch 200"));
    QVERIFY(out.contains("[tovlin-server] stopped"));
    QVERIFY(!out.contains("process-key"));
  }

  // Exit code 0 is for help and version, 2 for a command line that is refused, and 1 for one that
  // is accepted but whose scenario file cannot be loaded.
  void programRefusesBadCommandLines_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0;
    QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0;
    QTest::newRow("no key") << QStringList{QStringLiteral("--db"), QStringLiteral(":memory:")} << 2;
    QTest::newRow("bad listen") << QStringList{QStringLiteral("--anon-key"), QStringLiteral("k"), QStringLiteral("--listen"),
                                               QStringLiteral("nowhere")}
                                << 2;
    QTest::newRow("bad speed") << QStringList{QStringLiteral("--anon-key"), QStringLiteral("k"), QStringLiteral("--speed"),
                                              QStringLiteral("0")}
                               << 2;
    QTest::newRow("bad db") << QStringList{QStringLiteral("--anon-key"), QStringLiteral("k"), QStringLiteral("--db"),
                                           QStringLiteral("mysql://x/y")}
                            << 2;
    QTest::newRow("missing scenario") << QStringList{QStringLiteral("--anon-key"), QStringLiteral("k"), QStringLiteral("--db"),
                                                     QStringLiteral(":memory:"), QStringLiteral("--listen"),
                                                     QStringLiteral("127.0.0.1:0"), QStringLiteral("--scenario"),
                                                     QStringLiteral("/nonexistent.json")}
                                      << 1;
  }

  void programRefusesBadCommandLines() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QProcess p;
    p.setProcessEnvironment(QProcessEnvironment());  // no key from the environment
    p.start(QStringLiteral(TOVLIN_SERVER_EXE), arguments);
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), exitCode);
    if (exitCode == 0) {
      const QByteArray out = p.readAllStandardOutput();
      // The version output must match in full, newline included; the help text only has to mention
      // the key option.
      if (arguments.first() == QStringLiteral("--version")) QCOMPARE(out, QByteArray("tovlin-server " TOVLIN_TEST_VERSION "\n"));
      else QVERIFY(out.contains("--anon-key"));
    }
  }
};

// Creates the application object whose event loop the network replies and signal spies depend on.
QTEST_MAIN(TestTovlinServer)
#include "tst_tovlin_server.moc"
