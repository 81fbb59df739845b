// The backend choice of a process with no backend configured, and the
// controller running against the built-in simulated backend.

#include "app/app_delegate.h"
#include "app/builtin_backend.h"
#include "app/process_state.h"
#include "app/update_checker.h"
#include "settings/settings_store.h"
#include "app/update_prompt.h"
#include "backend/test_certificate.h"
#include "design/logo_url.h"
#include "picks/picks.h"
#include "server/embedded_server.h"
#include "server/tovlin_server.h"
#include "ui/image_cache.h"

#include <QCoroTask>

#include <QApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace tovlin;

namespace {

// Loads `url` through the notch's image cache and waits for the outcome.
ui::ImageCache::State loadImage(const QUrl& url) {
  ui::ImageCache& cache = ui::ImageCache::instance();
  cache.request(url, QSizeF(24, 24), 2);
  (void)QTest::qWaitFor([&] { return cache.state(url) != ui::ImageCache::State::Loading; }, 10000);
  return cache.state(url);
}

}  // namespace

class TestBuiltinBackend : public QObject {
  Q_OBJECT

  // The image cache's disk store is keyed by URL and outlives the process; a
  // crest an earlier run fetched from a backend on the same port would load
  // from it without a handshake.
  QTemporaryDir imageCacheDir_;

 private slots:
  void initTestCase() { ui::ImageCache::instance().setDiskCacheDirectory(imageCacheDir_.path()); }

  void configuredUrlIsUsed() {
    qputenv("TOVLIN_BACKEND_URL", "https://backend.example");
    qputenv("TOVLIN_ANON_KEY", "key");
    QStringList lines;
    auto choice = chooseBackend([&](const QString& l) { lines << l; });
    qunsetenv("TOVLIN_BACKEND_URL");
    qunsetenv("TOVLIN_ANON_KEY");
    QVERIFY(choice.ok());
    QVERIFY(!choice->builtIn);
    QCOMPARE(choice->config.baseUrl(), QString("https://backend.example"));
    QVERIFY(lines.isEmpty());
  }

  void builtInServesTheNotch() {
    if (backendUrlConfigured()) QSKIP("this build has a backend URL");
    QStringList lines;
    auto log = [&](const QString& l) { lines << l; };
    auto choice = chooseBackend(log, {}, TOVLIN_SERVER_EXE);
    QVERIFY2(choice.ok(), qPrintable(choice.ok() ? QString() : choice.error().message));
    QVERIFY(choice->builtIn);
    QVERIFY(choice->config.baseUrl().startsWith("http://127.0.0.1:"));
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines.first().contains("built-in simulated backend"));
    QVERIFY(!lines.first().contains(choice->config.anonKey()));
    // A process of its own, and the key is not on its command line.
    const qint64 pid = choice->builtIn->pid();
    QVERIFY(pid > 0 && pid != QCoreApplication::applicationPid());
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    QVERIFY(cmdline.open(QIODevice::ReadOnly));
    QVERIFY(!cmdline.readAll().contains(choice->config.anonKey().toUtf8()));

    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.json"));
    settings.setValue("loginItemConfigured", true);
    settings.setValue("showTrayIcon", false);  // the tray has its own test
    QNetworkAccessManager network;
    AppDelegate::Options options;
    options.log = log;
    AppDelegate app(settings, LiveScores(choice->config, &network), nullptr, nullptr, options);
    QSignalSpy island(&app, &AppDelegate::islandRefreshFinished);
    app.applicationDidFinishLaunching();
    QVERIFY(island.wait(10000));
    QVERIFY2(QRegularExpression(R"(^\[tovlin-notch\] \d+ live: \w+ v \w+)").match(lines.value(1)).hasMatch(),
             qPrintable(lines.join('\n')));
    QVERIFY2(lines.value(2).startsWith("[tovlin-notch] island "), qPrintable(lines.join('\n')));
    QVERIFY(app.model().props());
    { BackendChoice stopped = std::move(choice).value(); }
    QVERIFY(!test::processRuns(pid));
    QVERIFY(!lines.join('\n').contains("backend stopped"));  // a stop asked for is not logged
  }

  // A server that cannot start, or does not say where it listens in time, is
  // one error naming its reason; none is left running.
  void failedStartsAreOneLine_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QByteArray() << "cannot run";
    QTest::newRow("refuses") << QByteArray("echo 'Qt: a warning' >&2; echo 'tovlin-server: cannot listen on 127.0.0.1:0' >&2; exit 1")
                             << "tovlin-server exited with status 1: cannot listen on 127.0.0.1:0";
    QTest::newRow("crashes") << QByteArray("kill -KILL $$") << "tovlin-server was killed by signal 9";
    QTest::newRow("silent") << QByteArray("echo '[tovlin-server] starting'; exec sleep 30")
                            << "tovlin-server did not say where it listens within 1 s";
  }
  void failedStartsAreOneLine() {
    QFETCH(QByteArray, script);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString program = dir.filePath("tovlin-server");
    if (!script.isEmpty()) {
      QFile f(program);
      QVERIFY(f.open(QIODevice::WriteOnly) && f.write("#!/bin/sh\n" + script + "\n") > 0);
      f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    BuiltinServer::Options o;
    o.program = program;
    o.startDeadlineMs = 1000;
    QElapsedTimer t;
    t.start();
    auto s = BuiltinServer::start(o);
    QVERIFY(!s.ok());
    QVERIFY2(s.error().message.contains(message), qPrintable(s.error().message));
    QVERIFY(!s.error().message.contains('\n'));
    QVERIFY(t.elapsed() < 5000);
  }

  // A server that dies while the notch runs says so once.
  void aServerThatDiesIsLoggedOnce() {
    QStringList lines;
    BuiltinServer::Options o;
    o.program = TOVLIN_SERVER_EXE;
    o.log = [&](const QString& l) { lines << l; };
    auto s = BuiltinServer::start(o);
    QVERIFY2(s.ok(), qPrintable(s.ok() ? QString() : s.error().message));
    ::kill(pid_t((*s)->pid()), SIGKILL);
    QTRY_COMPARE(lines.size(), 1);
    QCOMPARE(lines.first(), QStringLiteral("[tovlin-notch] the built-in backend stopped (signal 9)"));
  }

  // The crests the built-in backend names load: plain http to loopback is
  // not upgraded to an https it does not speak.
  void crestsLoadFromTheBuiltInBackend() {
    auto server = server::EmbeddedServer::start();
    QVERIFY(server.ok());
    QNetworkAccessManager network;
    auto config = BackendConfig::make((*server)->baseUrl().toString(), QString::fromLatin1((*server)->anonKey()));
    QVERIFY(config.ok());
    auto games = QCoro::waitFor(LiveScores(*config, &network).fetchLiveGames());
    QVERIFY(games.ok() && !games->isEmpty());
    const auto url = sanitizedLogoURL(games->first().localImageUrl);
    QVERIFY(url);
    QCOMPARE(url->scheme(), QStringLiteral("http"));
    QCOMPARE(sanitizedLogoURL(QStringLiteral("http://crests.example/1.png"))->scheme(), QStringLiteral("https"));
    QCOMPARE(loadImage(*url), ui::ImageCache::State::Loaded);
  }

  // With an https backend whose CA comes from TOVLIN_CA_FILE, crests load
  // too, and not without that CA.
  void crestsTrustTheBackendsExtraCa() {
    QTemporaryDir dir;
    const QString cert = dir.filePath("cert.pem"), key = dir.filePath("key.pem");
    for (const auto& [path, pem] : {std::pair{cert, test::kTestCertificatePem}, std::pair{key, test::kTestPrivateKeyPem}}) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly) && f.write(pem) > 0);
    }
    server::ServerOptions o;
    o.anonKey = "tls-key";
    o.tlsCertFile = cert;
    o.tlsKeyFile = key;
    auto s = server::TovlinServer::start(o);
    QVERIFY2(s.ok(), qPrintable(s.ok() ? QString() : s.error().message));
    qputenv("TOVLIN_BACKEND_URL", (*s)->baseUrl().toString().toUtf8());
    qputenv("TOVLIN_ANON_KEY", "tls-key");
    qputenv("TOVLIN_CA_FILE", cert.toUtf8());
    auto config = BackendConfig::fromEnvironment();
    qunsetenv("TOVLIN_BACKEND_URL");
    qunsetenv("TOVLIN_ANON_KEY");
    qunsetenv("TOVLIN_CA_FILE");
    QVERIFY2(config.ok(), qPrintable(config.ok() ? QString() : config.error().message));
    QNetworkAccessManager network;
    auto games = QCoro::waitFor(LiveScores(*config, &network).fetchLiveGames());
    QVERIFY2(games.ok(), qPrintable(games.ok() ? QString() : games.error().description));
    const auto url = sanitizedLogoURL(games->first().visitorImageUrl);
    QVERIFY(url && url->scheme() == QStringLiteral("https"));

    ui::ImageCache::instance().setExtraCaCertificates({});
    QCOMPARE(loadImage(*url), ui::ImageCache::State::Failed);
    ui::ImageCache::instance().clear();
    ui::ImageCache::instance().setExtraCaCertificates(config->extraCaCertificates());
    QCOMPARE(loadImage(*url), ui::ImageCache::State::Loaded);
    ui::ImageCache::instance().setExtraCaCertificates({});
  }

  // Picks saved from one run of the built-in backend keep working logos in
  // the next, which listens on another port.
  void pickImagesSurviveARestartOfTheBuiltInBackend() {
    QTemporaryDir dir;
    QNetworkAccessManager network;
    QString savedUrl;
    quint16 firstPort = 0;
    {
      auto first = server::EmbeddedServer::start();
      QVERIFY(first.ok());
      firstPort = quint16((*first)->baseUrl().port());
      auto config = BackendConfig::make((*first)->baseUrl().toString(), QString::fromLatin1((*first)->anonKey()));
      auto picker = QCoro::waitFor(LiveScores(*config, &network).fetchPicker());
      QVERIFY(picker.ok());
      PickTeam team;
      for (const PickTeam& t : picker->teams) {
        if (t.imageUrl) team = t;
      }
      QVERIFY(team.imageUrl);
      SettingsStore store(dir.filePath("settings.json"));
      Picks(store).toggle(team);
      savedUrl = *team.imageUrl;
    }
    auto second = server::EmbeddedServer::start();
    QVERIFY(second.ok());
    if ((*second)->baseUrl().port() == firstPort) QSKIP("the second run got the same port");
    SettingsStore store(dir.filePath("settings.json"));
    Picks picks(store);
    QCOMPARE(picks.teams().first().imageUrl, std::optional<QString>(savedUrl));
    picks.setLocalImageOrigin((*second)->baseUrl());
    const QUrl now(*picks.teams().first().imageUrl);
    QCOMPARE(now.port(), (*second)->baseUrl().port());
    QCOMPARE(now.path(), QUrl(savedUrl).path());
    QCOMPARE(loadImage(*sanitizedLogoURL(now.toString())), ui::ImageCache::State::Loaded);
  }

  // "Check for Updates…" on the built-in backend: its feed names this build.
  void updateCheckOnTheBuiltInBackendIsUpToDate() {
    if (backendUrlConfigured()) QSKIP("this build has a backend URL");
    auto choice = chooseBackend({}, {QStringLiteral("1.4.2"), QString(), QString()}, TOVLIN_SERVER_EXE);
    QVERIFY(choice.ok() && choice->builtIn);
    QNetworkAccessManager network;
    UpdateChecker checker(network, QStringLiteral("1.4.2"), QUrl(choice->config.baseUrl() + "/updates/latest.json"));
    const UpdateResult r = QCoro::waitFor(checker.check());
    QVERIFY2(r.kind == UpdateResult::Kind::upToDate, qPrintable(r.error));
    QCOMPARE(UpdatePrompt::text(r), QStringLiteral("You're up to date"));
  }
};

QTEST_MAIN(TestBuiltinBackend)
#include "tst_builtin_backend.moc"
