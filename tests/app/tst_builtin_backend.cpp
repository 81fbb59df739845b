// The backend choice of a process with no backend configured, and the
// controller running against the built-in simulated backend.

#include "app/app_delegate.h"
#include "app/builtin_backend.h"
#include "app/settings_store.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tovlin;

class TestBuiltinBackend : public QObject {
  Q_OBJECT

 private slots:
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
    auto choice = chooseBackend(log);
    QVERIFY2(choice.ok(), qPrintable(choice.ok() ? QString() : choice.error().message));
    QVERIFY(choice->builtIn);
    QVERIFY(choice->config.baseUrl().startsWith("http://127.0.0.1:"));
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines.first().contains("built-in simulated backend"));
    QVERIFY(!lines.first().contains(choice->config.anonKey()));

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
  }
};

QTEST_MAIN(TestBuiltinBackend)
#include "tst_builtin_backend.moc"
