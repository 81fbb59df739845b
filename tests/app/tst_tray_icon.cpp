// The tray icon as a StatusNotifierItem host sees it: a minimal watcher on a
// private session bus takes the registration, and the item's menu is read
// over D-Bus the way a panel reads it. The status line follows the scores
// service going down and coming back.

#include "app/app_delegate.h"
#include "support/app_rig.h"
#include "settings/settings_store.h"
#include "support/bus_main.h"
#include "app/tray_icon.h"

#include <QApplication>
#include <QMenu>
#include <QDBusConnection>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using namespace tovlin;
using namespace tovlin::test;
using namespace std::chrono_literals;

// The desktop side of the StatusNotifierItem protocol, as small as Qt accepts.
class Watcher : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
  Q_PROPERTY(int ProtocolVersion READ protocolVersion)
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

 public:
  bool hostRegistered() const { return true; }
  int protocolVersion() const { return 0; }
  QStringList items() const {
    QMutexLocker lock(&mutex_);
    return items_;
  }

 public slots:
  void RegisterStatusNotifierItem(const QString& service) {
    QMutexLocker lock(&mutex_);
    items_ << service;
  }
  void RegisterStatusNotifierHost(const QString&) {}

 signals:
  void StatusNotifierItemRegistered(const QString&);
  void StatusNotifierItemUnregistered(const QString&);
  void StatusNotifierHostRegistered();

 private:
  mutable QMutex mutex_;
  QStringList items_;
};

namespace {

SessionBus* gBus = nullptr;

const QJsonObject kScores{{"localteamCode", "IND"},   {"localteamScore", "187/4"},
                          {"visitorteamCode", "AUS"}, {"visitorteamScore", "142/3"}};

// The item's menu as read over D-Bus, labels as a host shows them ("_" marks
// a mnemonic, "__" is an underscore).
QString menuLayout(const QString& service) {
  QString out = gdbusCall(gBus->address(), {"--dest", service, "--object-path", "/MenuBar", "--method",
                                     "com.canonical.dbusmenu.GetLayout", "--", "0", "-1", "[]"});
  return out.replace("__", "\x01").remove('_').replace('\x01', '_');
}

}  // namespace

class TestTrayIcon : public QObject {
  Q_OBJECT

  QThread watcherThread_;
  Watcher* watcher_ = nullptr;

 private slots:
  void initTestCase() {
    watcher_ = new Watcher;
    // Its own connection on its own thread: the app's tray asks it synchronously.
    QDBusConnection c = QDBusConnection::connectToBus(gBus->address(), "watcher");
    QVERIFY(c.isConnected());
    QVERIFY(c.registerObject("/StatusNotifierWatcher", watcher_, QDBusConnection::ExportAllContents));
    watcher_->moveToThread(&watcherThread_);
    watcherThread_.start();
    QVERIFY(c.registerService("org.kde.StatusNotifierWatcher"));
    QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
  }
  void cleanupTestCase() {
    QDBusConnection("watcher").unregisterObject("/StatusNotifierWatcher");
    QDBusConnection::disconnectFromBus("watcher");
    watcherThread_.quit();
    watcherThread_.wait();
    delete watcher_;
  }

  // The icon comes at the sizes trays ask for (shipped or scaled), in every
  // mode, without loading an SVG renderer or an image plugin.
  void appIconNeedsNoSvgRenderer() {
    const QIcon icon = TrayIcon::appIcon();
    for (int size : {16, 22, 30, 44, 256}) {
      const QImage image = icon.pixmap(size, size).toImage();
      QCOMPARE(image.size(), QSize(size, size));
      QVERIFY(qAlpha(image.pixel(size / 2, size / 2)) == 255);  // the icon's opaque middle
      QVERIFY(!icon.pixmap(size, size, QIcon::Disabled).isNull());
    }
    QFile maps("/proc/self/maps");
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray loaded = maps.readAll();
    QVERIFY(!loaded.contains("libQt6Svg"));
    QVERIFY(!loaded.contains("/imageformats/"));
  }

  void hostSeesTheMenuAndTheStatusFollowsTheService() {
    AppRig rig;
    rig.backend.listReplies = {gamesReply({game(1, "IND", "AUS"), game(2, "ENG", "PAK"), game(3, "NZ", "SA")})};
    rig.backend.islandReplies = {islandReply(kScores)};
    QStringList lines;
    rig.options.log = [&lines](const QString& l) { lines << l; };
    AppDelegate& app = rig.start(rig.loginItem("autostart.desktop"));
    QVERIFY(app.trayIcon());

    QTRY_COMPARE_WITH_TIMEOUT(watcher_->items().size(), 1, 10000);
    const QString service = watcher_->items().value(0);
    QTRY_VERIFY2_WITH_TIMEOUT(menuLayout(service).contains("'3 live · IND 187/4 v AUS 142/3'"),
                              qPrintable(menuLayout(service)), 10000);
    const QString menu = menuLayout(service);
    for (const char* label : {"Choose teams & leagues…", "Open the notch", "Check for Updates…", "Quit tovlin"}) {
      QVERIFY2(menu.contains(QString("'%1'").arg(label)), qPrintable(label + QString(" in ") + menu));
    }

    // TOVLIN_SHOTS=DIR keeps a picture of the menu for a look.
    if (const QString shots = qEnvironmentVariable("TOVLIN_SHOTS"); !shots.isEmpty()) {
      QMenu* m = app.trayIcon()->menu();
      m->popup(QPoint(200, 40));
      QTRY_VERIFY(m->isVisible());
      QTest::qWait(200);
      QVERIFY(m->grab().save(shots + "/tray-menu.png"));
      m->hide();
    }

    rig.backend.goDown();
    app.refreshList();
    QTRY_VERIFY_WITH_TIMEOUT(menuLayout(service).contains("\"Can't reach the scores service (since "), 10000);

    QVERIFY(rig.backend.comeBack());
    app.refreshList();
    QTRY_VERIFY_WITH_TIMEOUT(menuLayout(service).contains("'3 live · IND 187/4 v AUS 142/3'"), 10000);
    QVERIFY(lines.filter("no system tray").isEmpty());
  }

  void settingHidesTheIcon() {
    AppRig rig;
    SettingsStore& settings = rig.settings;
    settings.setValue("showTrayIcon", false);
    AppDelegate& app = rig.start();
    QVERIFY(!app.trayIcon());
    settings.setValue("showTrayIcon", true);
    app.applyDesktopSettings();
    QVERIFY(app.trayIcon());
  }
};

int main(int argc, char** argv) {
  return runOnXvfbWithBus<TestTrayIcon>(argc, argv, QSize(1280, 800), {}, &gBus);
}

#include "tst_tray_icon.moc"
