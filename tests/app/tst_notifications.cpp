// Moments as desktop notifications: a notification service on a private
// session bus receives exactly one Notify per moment, with the title, the
// detail and the replaced id of the match's previous one, and none while a
// notch shows the moment.

#include "app/app_delegate.h"
#include "app/desktop_notifier.h"
#include "app/notch_panel.h"
#include "app/notch_screen.h"
#include "app/scripted_backend.h"
#include "settings/settings_store.h"
#include "support/bus_main.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tovlin;
using namespace tovlin::test;
using namespace std::chrono_literals;

struct Notice {
  QString app;
  uint replaces = 0;
  QString icon;
  QString summary;
  QString body;
  QVariantMap hints;
};

// The desktop's notification service, as far as a sender can tell.
class Service : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  QList<Notice> received;

 public slots:
  // Qt derives the D-Bus signature from these parameter types, so their order and types must stay
  // as the notification specification has them, including the unused actions and timeout.
  uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
              const QStringList&, const QVariantMap& hints, int) {
    received << Notice{app, replaces, icon, summary, body, hints};
    // A replacement keeps its id, as the specification asks; otherwise a new id is handed out, the
    // first being 41.
    return replaces ? replaces : ++next_;
  }
  QStringList GetCapabilities() { return {"body", "body-images"}; }

 private:
  // Runs on through the whole test class. The test that expects id 41 must therefore be the first
  // to cause a new notification, and Qt Test runs the slots in the order they are declared.
  uint next_ = 40;
};

namespace {

// main passes its address to the runner; it must be set before initTestCase reads the bus address.
SessionBus* gBus = nullptr;

QJsonObject moment(const QString& title, const QString& subtitle) {
  return {{"localteamCode", "IND"},   {"localteamScore", "187/4"}, {"visitorteamCode", "AUS"},
          {"visitorteamScore", "142/3"}, {"battingTeamCode", "AUS"}, {"activeMomentTitle", title},
          {"activeMomentSubtitle", subtitle}};
}

}  // namespace

class TestNotifications : public QObject {
  Q_OBJECT

  Service service_;

  // Members are destroyed in reverse order, so the app goes first, while the settings and the
  // network manager it was given still exist. Keep app last.
  struct Run {
    QTemporaryDir dir;
    ScriptedBackend backend;
    std::unique_ptr<SettingsStore> settings;
    QNetworkAccessManager network;
    std::unique_ptr<AppDelegate> app;

    explicit Run(const QVariantMap& values) {
      backend.listReplies = {gamesReply({game(7, "IND", "AUS")})};
      settings = std::make_unique<SettingsStore>(dir.filePath("settings.json"));
      settings->setValue("loginItemConfigured", true);
      settings->setValue("showTrayIcon", false);
      // Applied after the defaults above, so a test can override them.
      for (auto it = values.begin(); it != values.end(); ++it) settings->setValue(it.key(), it.value());
      AppDelegate::Options options;
      options.log = [](const QString&) {};
      // An hour outlasts a test, so no periodic refresh slips in between the explicit ones.
      options.listInterval = 1h;
      options.islandInterval = 1h;
      options.content = [](NotchPanel&, NotchScreen&) { return new QWidget; };
      app = std::make_unique<AppDelegate>(*settings, LiveScores(BackendConfig::make(backend.baseUrl(), "k").value(), &network),
                                          nullptr, nullptr, options);
    }
    // Answers the next island request with `state` and waits until it is handled.
    bool island(const QJsonObject& state, const QString& momentAt) {
      backend.islandReplies = {islandReply(state, momentAt)};
      // The spy has to exist before the refresh starts, or the signal could be missed. A false
      // result means that nothing finished within five seconds.
      QSignalSpy done(app.get(), &AppDelegate::islandRefreshFinished);
      app->refreshIsland();
      return done.wait(5000);
    }
  };

 private slots:
  void initTestCase() {
    QDBusConnection c = QDBusConnection::connectToBus(gBus->address(), "service");
    // The object is exported before the name is claimed, so whoever finds the name also finds the
    // object behind it.
    QVERIFY(c.registerObject("/org/freedesktop/Notifications", &service_, QDBusConnection::ExportAllSlots));
    QVERIFY(c.registerService("org.freedesktop.Notifications"));
  }
  void init() { service_.received.clear(); }

  void oneNoticePerMomentWhileNoNotchShows() {
    // M is the only screen, so disabling it leaves no notch to show the moment.
    Run r({{"disabledScreens", QVariantList{"M"}}});
    QSignalSpy listed(r.app.get(), &AppDelegate::listRefreshFinished);
    r.app->applicationDidFinishLaunching();
    QVERIFY(listed.wait(5000));
    QTRY_VERIFY(r.app->model().shown());
    QCOMPARE(r.app->panels().visibleCount(), 0);

    QVERIFY(r.island(moment("WICKET!", "Smith c Kohli b Bumrah 41"), "2026-12-18T10:00:00Z"));
    QTRY_COMPARE(service_.received.size(), 1);
    const Notice n = service_.received.first();
    QCOMPARE(n.app, QString("TovlinNotch"));
    QCOMPARE(n.replaces, 0u);
    QCOMPARE(n.icon, QString("tovlin-notch"));
    QCOMPARE(n.summary, QString("WICKET!"));
    QCOMPARE(n.body, QString("Smith c Kohli b Bumrah 41\nIND 187/4 v AUS 142/3"));
    QCOMPARE(n.hints.value("desktop-entry").toString(), QString("io.tovlin.TovlinNotch"));

    // The same moment again: nothing new.
    QVERIFY(r.island(moment("WICKET!", "Smith c Kohli b Bumrah 41"), "2026-12-18T10:00:00Z"));
    // That nothing arrives can only be seen by waiting; this gives an unwanted call time to come
    // through the bus.
    QTest::qWait(300);
    QCOMPARE(service_.received.size(), 1);

    // The next moment of the match replaces the first notification.
    QVERIFY(r.island(moment("FIFTY", "Head 50 (31)"), "2026-12-18T10:03:00Z"));
    QTRY_COMPARE(service_.received.size(), 2);
    // The app must have kept the id returned for the first notice and sent it back with the
    // second.
    QCOMPARE(service_.received[1].replaces, 41u);
    QCOMPARE(service_.received[1].summary, QString("FIFTY"));
  }

  void noneWhileANotchShowsIt() {
    Run r({});
    QSignalSpy listed(r.app.get(), &AppDelegate::listRefreshFinished);
    r.app->applicationDidFinishLaunching();
    QVERIFY(listed.wait(5000));
    QTRY_COMPARE(r.app->panels().visibleCount(), 1);
    QVERIFY(r.island(moment("WICKET!", "x"), "2026-12-18T11:00:00Z"));
    QTest::qWait(300);
    QCOMPARE(service_.received.size(), 0);
  }

  void alwaysWhenChosen_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("expected");
    QTest::newRow("always") << "always" << 1;
    QTest::newRow("off") << "off" << 0;
  }
  void alwaysWhenChosen() {
    QFETCH(QString, setting);
    QFETCH(int, expected);
    // Each row sets up the case in which the setting has to change the outcome: "always" runs with
    // the notch showing, which would otherwise suppress the notice, and "off" runs without a
    // notch, which would otherwise cause one.
    Run r({{"notifications", setting}, {"disabledScreens", setting == "off" ? QVariantList{"M"} : QVariantList{}}});
    QSignalSpy listed(r.app.get(), &AppDelegate::listRefreshFinished);
    r.app->applicationDidFinishLaunching();
    QVERIFY(listed.wait(5000));
    QVERIFY(r.island(moment("AUS WON", "by 4 wickets"), "2026-12-18T12:00:00Z"));
    QTest::qWait(300);
    QCOMPARE(service_.received.size(), expected);
  }

  // Checks the D-Bus type alone, not the pixels: three ints for width, height and row stride, a
  // bool for alpha, two ints for bits per sample and channels, then the bytes.
  void crestImageData() {
    QImage crest(300, 200, QImage::Format_ARGB32);
    crest.fill(Qt::red);
    const QVariant v = DesktopNotifier::imageData(crest);
    // The notification spec's image structure.
    QCOMPARE(QByteArray(QDBusMetaType::typeToSignature(v.metaType())), QByteArray("(iiibiiay)"));
  }
};

int main(int argc, char** argv) {
  return runOnXvfbWithBus<TestNotifications>(argc, argv, QSize(1920, 1080), {{"M", QRect(0, 0, 1920, 1080), true}}, &gBus);
}

#include "tst_notifications.moc"
