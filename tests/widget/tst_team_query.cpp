// The team query and the widget's REST calls against the real local backend:
// cache hits, the placeholder, favourites, search bodies, and the log lines
// of every failure, none of which may carry the key.

#include "widget/fenwa_team_entity_query.h"
#include "widget/shared_container.h"

#include "server/catalogue_store.h"
#include "server/embedded_server.h"
#include "widget/shared_dir_fixture.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QtTest>

using namespace tovlin;
using tovlin::test::SharedDirFixture;

namespace {

QList<qint64> idsOf(const QList<FenwaTeamEntity>& list) {
  QList<qint64> ids;
  for (const FenwaTeamEntity& e : list) ids.append(e.id);
  return ids;
}

}  // namespace

// One server serves the whole class, while the tests that read the log or the cache each make a
// SharedDirFixture of their own; they compare the entire log, so lines left by an earlier test
// would break them.
class TestTeamQuery : public QObject {
  Q_OBJECT

  std::unique_ptr<server::EmbeddedServer> server_;
  // One entry for each line the server logs. The tests use its size as the number of requests,
  // which holds as long as the server logs one line per request.
  QStringList requests_;
  QNetworkAccessManager network_;

  // An empty key stands for the server's own; unauthorizedRpc passes a wrong one. The result of
  // make is dereferenced at once, so server_ must already be running.
  BackendConfig config(const QString& key = {}) const {
    return *BackendConfig::make(server_->baseUrl().toString(), key.isEmpty() ? QString::fromLatin1(server_->anonKey()) : key);
  }
  FenwaTeamEntityQuery query(const QString& key = {}) {
    return FenwaTeamEntityQuery(WidgetBackend(config(key), &network_), server_->baseUrl().toString());
  }

 private slots:
  void initTestCase() {
    server::EmbeddedOptions o;
    o.log = [this](const QString& line) { requests_.append(line); };
    auto s = server::EmbeddedServer::start(o);
    QVERIFY(s.ok());
    server_ = std::move(s).value();
    // Team 11 sits in both lists and 10 is the default suggestion as well, so the expected result
    // {10, 11} only comes out if repeats are dropped across the lists and against the default.
    QVERIFY(server_->server().store().putProfile(QStringLiteral("user-a"),
                                                 QJsonObject{{QStringLiteral("a"), QJsonArray{10, 11}},
                                                             {QStringLiteral("b"), QJsonArray{11}}}).ok());
    // Put unescaped into a query string, this id would break at the & and add a second filter
    // naming user-a. Its own team, 36, tells the two readings apart.
    QVERIFY(server_->server().store().putProfile(QStringLiteral("a&id=eq.user-a"),
                                                 QJsonObject{{QStringLiteral("x"), QJsonArray{36}}}).ok());
    QVERIFY(server_->server().store().putProfile(QStringLiteral("user-none"), QJsonObject{}).ok());
  }
  // QtTest calls this before every test function and every data row, so each suggestions() row
  // counts from zero.
  void init() { requests_.clear(); }

  void entityPresentation_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("gender");
    QTest::addColumn<QString>("subtitle");
    QTest::newRow("men") << "IND" << "men" << "IND";
    QTest::newRow("women") << "IND-W" << "women" << "IND-W · Women's";
    // The comparison is case-sensitive: "Women" gets no suffix.
    QTest::newRow("only exactly women") << "X" << "Women" << "X";
    QTest::newRow("no code") << "" << "women" << " · Women's";
  }
  void entityPresentation() {
    QFETCH(QString, code);
    QFETCH(QString, gender);
    QFETCH(QString, subtitle);
    const FenwaTeamEntity e{1, QStringLiteral("Name"), code, std::nullopt, gender};
    QCOMPARE(e.title(), QStringLiteral("Name"));
    QCOMPARE(e.subtitle(), subtitle);
  }

  void decodeTeamRowsIsAllOrNothing() {
    QCOMPARE(decodeTeamRows("[{\"id\":1,\"name\":\"A\",\"gender\":null}]").size(), 1);
    // The second id is a string, not a number, and that one bad row discards the good first row
    // too.
    QVERIFY(decodeTeamRows("[{\"id\":1,\"name\":\"A\"},{\"id\":\"2\",\"name\":\"B\"}]").isEmpty());
    QVERIFY(decodeTeamRows("{\"id\":1,\"name\":\"A\"}").isEmpty());
    QVERIFY(decodeTeamRows("").isEmpty());
  }

  void emptyIdList() {
    SharedDirFixture dir;
    QVERIFY(QCoro::waitFor(query().entitiesFor({})).isEmpty());
    // Only the CALLED line is expected: an empty list ends before the summary line that the lookup
    // in the next test writes.
    QCOMPARE(dir.logMessages(), QStringList{QStringLiteral("entities(for:) CALLED with identifiers=[]")});
    QVERIFY(requests_.isEmpty());
  }

  void cachedPlaceholderAndUnknown() {
    SharedDirFixture dir;
    // The marked name shows that the entity came from the cache and not from the backend.
    mergeIntoTeamsCache({FenwaTeamEntity{10, QStringLiteral("India (cached)"), QStringLiteral("IND"), std::nullopt}});
    // Three ways to resolve an id: 10 comes from the cache, -1 is the placeholder and needs no
    // request, and 99 is asked for but unknown, so it is left out without failing the others. The
    // log counts the placeholder as a hit, hence cacheHits=2.
    const QList<FenwaTeamEntity> got = QCoro::waitFor(query().entitiesFor({10, -1, 99}));
    QCOMPARE(idsOf(got), (QList<qint64>{10, -1}));
    QCOMPARE(got[0].name, QStringLiteral("India (cached)"));
    QCOMPARE(got[1], FenwaTeamEntity::placeholder());
    QCOMPARE(dir.logMessages(), (QStringList{QStringLiteral("entities(for:) CALLED with identifiers=[10, -1, 99]"),
                                            QStringLiteral("entities(for:) requested=[10, -1, 99] cacheHits=2 resolved=[10, -1]")}));
    QCOMPARE(requests_.size(), 1);  // 99 was asked for
  }

  void fetchedTeamsAreCached() {
    SharedDirFixture dir;
    const QList<FenwaTeamEntity> got = QCoro::waitFor(query().entitiesFor({11, 210}));
    QCOMPARE(idsOf(got), (QList<qint64>{11, 210}));
    QCOMPARE(got[1].subtitle(), QStringLiteral("IND-W · Women's"));
    QVERIFY(got[0].logoURL && got[0].logoURL->endsWith(QStringLiteral("/images/cricket/teams/11/11.png")));
    QCOMPARE(readTeamsCache().keys(), (QList<qint64>{11, 210}));
    // The second time nothing goes to the backend.
    requests_.clear();
    // The ids are reversed here to show that a cached answer follows the request, not the order in
    // which the teams were stored.
    QCOMPARE(idsOf(QCoro::waitFor(query().entitiesFor({210, 11}))), (QList<qint64>{210, 11}));
    QVERIFY(requests_.isEmpty());
  }

  void suggestions_data() {
    QTest::addColumn<QString>("userId");  // empty: no user-id.txt
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<int>("requests");
    // One request reads the profile and one the teams. Team 10 is already there as the default,
    // which leaves 11 to add.
    QTest::newRow("favourites, each once, India not twice") << "user-a" << QList<qint64>{10, 11} << 2;
    QTest::newRow("no user id: no request") << "" << QList<qint64>{10} << 0;
    QTest::newRow("unknown user") << "nobody" << QList<qint64>{10} << 1;
    QTest::newRow("profile without favourites") << "user-none" << QList<qint64>{10} << 1;
    QTest::newRow("the id is one query value, however it reads") << "a&id=eq.user-a" << QList<qint64>{10, 36} << 2;
  }
  void suggestions() {
    QFETCH(QString, userId);
    QFETCH(QList<qint64>, ids);
    QFETCH(int, requests);
    SharedDirFixture dir;
    if (!userId.isEmpty()) dir.write(QStringLiteral("user-id.txt"), userId.toUtf8());
    const QList<FenwaTeamEntity> got = QCoro::waitFor(query().suggestedEntities());
    QCOMPARE(idsOf(got), ids);
    // The default leads the list in every row, including those where no profile could be read.
    QCOMPARE(got[0], FenwaTeamEntity::defaultSuggestion(server_->baseUrl().toString()));
    QCOMPARE(got[0].logoURL, server_->baseUrl().toString() + QStringLiteral("/images/cricket/teams/10/10.png"));
    QCOMPARE(requests_.size(), requests);
  }

  void search() {
    SharedDirFixture dir;
    const QList<FenwaTeamEntity> got = QCoro::waitFor(query().entitiesMatching(QStringLiteral("  india women\n")));
    QCOMPARE(idsOf(got), QList<qint64>{210});
    QCOMPARE(dir.logMessages(), QStringList{QStringLiteral("entities(matching: \"india women\") -> [210:India Women]")});
    QVERIFY(readTeamsCache().contains(210));
    // Blank text asks for the backend's default list.
    QVERIFY(QCoro::waitFor(query().entitiesMatching(QStringLiteral(" \t "))).size() > 10);
  }

  // A refused key: the body sent and the start of the reply are logged, the key never.
  void unauthorizedRpc() {
    SharedDirFixture dir;
    const QString wrongKey = QStringLiteral("wrong-key-") + QString(200, u'k');
    // Spaces trim to nothing, so the body is sent without a search term; that is the {} in the log
    // line.
    QVERIFY(QCoro::waitFor(query(wrongKey).entitiesMatching(QStringLiteral("   "))).isEmpty());
    const QStringList log = dir.logMessages();
    QCOMPARE(log.size(), 2);
    QVERIFY2(log[0].startsWith(QStringLiteral("RPC list_teams_for_widget_picker body={} -> bad status 401: {")), qPrintable(log[0]));
    QVERIFY(log[0].contains(QStringLiteral("missing or invalid API key")));
    QCOMPARE(log[1], QStringLiteral("entities(matching: \"\") -> RPC returned nil"));
    // The raw file is searched rather than the parsed messages, so a key written anywhere else in
    // it would be found as well.
    const QByteArray file = dir.read(QStringLiteral("debug-log.txt"));
    QVERIFY(!file.contains(wrongKey.toUtf8()));
    QVERIFY(!file.contains(server_->anonKey()));
  }

  void badReplyIsCutAt300() {
    SharedDirFixture dir;
    QTcpServer tcp;
    QVERIFY(tcp.listen(QHostAddress::LocalHost));
    // 400 bytes against a limit of 300: the log must keep the first 300 and drop the last 100.
    const QByteArray body = QByteArray(400, 'x');
    connect(&tcp, &QTcpServer::newConnection, this, [&] {
      QTcpSocket* s = tcp.nextPendingConnection();
      // The socket pointer and the body are captured by value because the outer lambda has
      // returned by the time data arrives.
      connect(s, &QTcpSocket::readyRead, s, [s, body] {
        s->readAll();
        s->write("HTTP/1.1 500 Oops\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        s->disconnectFromHost();
      });
    });
    const auto cfg = *BackendConfig::make(QStringLiteral("http://127.0.0.1:%1").arg(tcp.serverPort()), QStringLiteral("k"));
    QVERIFY(!QCoro::waitFor(WidgetBackend(cfg, &network_).widgetSupabaseRPC(QStringLiteral("p"), {{QStringLiteral("p_ids"), QJsonArray{1}}})));
    QCOMPARE(dir.logMessages(),
             QStringList{QStringLiteral("RPC p body={\"p_ids\":[1]} -> bad status 500: ") + QString(300, u'x')});
  }

  void transportErrorsAndDeadline() {
    SharedDirFixture dir;
    // Accepts and never answers.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    const auto cfg = *BackendConfig::make(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()), QStringLiteral("k"));
    QElapsedTimer t;
    t.start();
    // The third argument is the deadline; 300 ms appears in the log as 0.3 s.
    QVERIFY(!QCoro::waitFor(WidgetBackend(cfg, &network_, std::chrono::milliseconds(300)).widgetSupabaseGET(QStringLiteral("/rest/v1/x"))));
    QVERIFY(t.elapsed() < 5000);
    // Must be read before close(), after which serverPort() returns 0.
    const quint16 closedPort = silent.serverPort();
    silent.close();
    const auto refused = *BackendConfig::make(QStringLiteral("http://127.0.0.1:%1").arg(closedPort), QStringLiteral("k"));
    QVERIFY(!QCoro::waitFor(WidgetBackend(refused, &network_).widgetSupabaseGET(QStringLiteral("/rest/v1/y"))));
    const QStringList log = dir.logMessages();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log[0], QStringLiteral("GET /rest/v1/x -> error timed out after 0.3 s"));
    QVERIFY2(log[1].startsWith(QStringLiteral("GET /rest/v1/y -> error ")) && log[1].contains(QStringLiteral("refused")),
             qPrintable(log[1]));
  }

  void badStatusOfGet() {
    SharedDirFixture dir;
    QVERIFY(!QCoro::waitFor(WidgetBackend(config(), &network_).widgetSupabaseGET(QStringLiteral("/rest/v1/user_profiles?select=x"))));
    // Unlike a failed RPC, a failed GET logs the status without the reply text.
    QCOMPARE(dir.logMessages(), QStringList{QStringLiteral("GET /rest/v1/user_profiles?select=x -> bad status 400")});
  }
};

QTEST_GUILESS_MAIN(TestTeamQuery)
#include "tst_team_query.moc"
