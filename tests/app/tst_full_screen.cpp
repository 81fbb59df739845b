// Full screen under a real EWMH window manager (openbox) on two monitors: a
// full-screen window that is active hides exactly its screen's notch; leaving
// full screen, or another window taking the focus, brings it back.

#include "app/app_delegate.h"
#include "app/full_screen_watcher.h"
#include "app/notch_panel.h"
#include "app/notch_screen.h"
#include "settings/settings_store.h"
#include "support/app_rig.h"
#include "support/xvfb_main.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace tovlin;
using namespace tovlin::test;
using namespace std::chrono_literals;

namespace {

QScreen* screenNamed(const QString& name) {
  for (QScreen* s : QGuiApplication::screens()) {
    if (s->name() == name) return s;
  }
  return nullptr;
}

bool wmRunning() {
  QProcess p;
  p.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
  return p.waitForFinished(5000) && p.readAllStandardOutput().contains("window id");
}

}  // namespace

class TestFullScreen : public QObject {
  Q_OBJECT

  QProcess wm_;

  static bool notchShown(const AppDelegate& app, const QString& screen) {
    const auto it = app.panels().panels().find(NotchScreen::idForName(screen));
    return it != app.panels().panels().end() && it->second.panel->isVisible();
  }

 private slots:
  void initTestCase() {
    wm_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    wm_.start("openbox", {"--sm-disable"});
    QVERIFY(wm_.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(wmRunning(), 10000);
    QTRY_VERIFY(screenNamed("A") && screenNamed("B"));
  }
  void cleanupTestCase() {
    wm_.terminate();
    wm_.waitForFinished(5000);
  }

  void watcherNamesTheScreenOfTheActiveFullScreenWindow() {
    QCOMPARE(FullScreenWatcher::screenFor(QRect(1920, 0, 1920, 1080), {{"A", QRect(0, 0, 1920, 1080)},
                                                                        {"B", QRect(1920, 0, 1920, 1080)}}),
             QString("B"));
    QCOMPARE(FullScreenWatcher::screenFor(QRect(5000, 0, 10, 10), {{"A", QRect(0, 0, 1920, 1080)}}), QString());
  }

  void fullScreenHidesThatScreensNotchOnly() {
    AppRig rig;
    rig.backend.listReplies = {gamesReply({game(1, "IND", "AUS")})};
    SettingsStore& settings = rig.settings;
    settings.setValue("showTrayIcon", false);
    rig.options.content = [](NotchPanel&, NotchScreen&) { return new QWidget; };
    AppDelegate& app = rig.start();
    QTRY_VERIFY_WITH_TIMEOUT(notchShown(app, "A") && notchShown(app, "B"), 10000);

    QWidget film;
    film.setWindowTitle("film");
    film.setGeometry(QRect(screenNamed("B")->geometry().center() - QPoint(200, 150), QSize(400, 300)));
    // The window manager may place a new window where it likes: have it on B,
    // mapped and active, before it goes full screen there.
    film.show();
    QVERIFY(QTest::qWaitForWindowExposed(&film));
    film.move(screenNamed("B")->geometry().center() - QPoint(200, 150));
    QTRY_VERIFY_WITH_TIMEOUT(screenNamed("B")->geometry().contains(film.geometry().center()), 20000);
    film.activateWindow();
    film.showFullScreen();
    film.activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(!notchShown(app, "B"), 20000);
    QVERIFY(notchShown(app, "A"));

    film.showNormal();
    QTRY_VERIFY_WITH_TIMEOUT(notchShown(app, "B"), 20000);

    film.showFullScreen();
    QTRY_VERIFY_WITH_TIMEOUT(!notchShown(app, "B"), 10000);
    // Another window takes the focus: the full-screen one is no longer in front.
    QWidget editor;
    editor.setWindowTitle("editor");
    editor.setGeometry(QRect(screenNamed("A")->geometry().center() - QPoint(200, 150), QSize(400, 300)));
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(notchShown(app, "B"), 10000);
    QVERIFY(notchShown(app, "A"));

    // The setting off: full screen hides nothing.
    settings.setValue("hideInFullScreen", false);
    app.applyDesktopSettings();
    film.activateWindow();
    QTest::qWait(500);
    QVERIFY(notchShown(app, "B"));
  }
};

int main(int argc, char** argv) {
  return runOnXvfb<TestFullScreen>(argc, argv, QSize(3840, 1080),
                                   {{"A", QRect(0, 0, 1920, 1080), true}, {"B", QRect(1920, 0, 1920, 1080), false}});
}

#include "tst_full_screen.moc"
