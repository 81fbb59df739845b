// The settings window on a running notch: every change lands in the settings
// store and reaches the panels and the tray at once, without a restart.

#include "app/app_delegate.h"
#include "app/notch_panel.h"
#include "app/notch_screen.h"
#include "settings/settings_store.h"
#include "app/settings_window.h"
#include "support/app_rig.h"
#include "support/xvfb_main.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tovlin;
using namespace tovlin::test;
using namespace std::chrono_literals;

// Works the controls of a live settings window and, after each change, checks both the stored
// value and its effect on the running app: panel geometry and visibility, tray icon, opening mode,
// login item and notification settings. It is one long scenario in which steps build on the state
// left by earlier ones, so their order matters. Effects checked with QTRY may arrive through the
// event loop; those checked with QVERIFY or QCOMPARE must hold as soon as the control has changed.
class TestSettingsWindow : public QObject {
  Q_OBJECT

  static const PanelManager::Entry& entry(const AppDelegate& app, const QString& screen) {
    // Panels are keyed by the id hashed from the screen name, so the name is turned into an id
    // first. Looking the entry up on each call avoids holding a reference across changes.
    return app.panels().panels().at(NotchScreen::idForName(screen));
  }

 private slots:
  void changesReachTheRunningNotch() {
    AppRig rig;
    rig.backend.listReplies = {gamesReply({game(1, "IND", "AUS")})};
    // A bare widget stands in for the notch content, since only the panel around it matters here.
    rig.options.content = [](NotchPanel&, NotchScreen&) { return new QWidget; };
    AppDelegate& app = rig.start(rig.loginItem("autostart/tovlin-notch.desktop"));
    const SettingsStore& settings = rig.settings;
    const QTemporaryDir& dir = rig.dir;
    QTRY_VERIFY_WITH_TIMEOUT(entry(app, "M").panel->isVisible(), 10000);
    QCOMPARE(entry(app, "M").panel->geometry(), QRect(760, 0, 400, 400));

    app.showSettings();
    SettingsWindow* w = app.settingsWindow();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->screenRows().size(), 1);
    const SettingsWindow::ScreenRow& row = w->screenRows().first();
    QCOMPARE(row.name, QString("M"));
    QVERIFY(row.shown->isChecked());
    QVERIFY(w->trayBox()->isChecked());

    // A real notch size: the panel grows at once around a 300-wide notch.
    row.height->setValue(32);
    row.width->setValue(300);
    QCOMPARE(settings.value("notchOverrides").toMap().value("M").toMap(),
             (QVariantMap{{"width", 300}, {"height", 32}}));
    // 300 + 148 = 448 exceeds the minimum width of 400, and (1920 - 448) / 2 = 736. The panel's
    // height does not follow the notch height.
    QTRY_COMPARE(entry(app, "M").panel->geometry(), QRect(736, 0, 448, 400));
    QCOMPARE(entry(app, "M").screen->notchWidth, 300.0);
    // Back to automatic.
    row.width->setValue(0);
    row.height->setValue(0);
    // Zero in both fields removes the screen's entry instead of storing a size of 0 by 0, so the
    // automatic measurement applies again.
    QVERIFY(!settings.value("notchOverrides").toMap().contains("M"));
    QTRY_COMPARE(entry(app, "M").panel->geometry(), QRect(760, 0, 400, 400));

    row.shown->setChecked(false);
    QCOMPARE(settings.value("disabledScreens").toList(), QVariantList{"M"});
    QTRY_VERIFY(!entry(app, "M").panel->isVisible());
    row.shown->setChecked(true);
    QTRY_VERIFY(entry(app, "M").panel->isVisible());

    QVERIFY(app.trayIcon());
    w->trayBox()->setChecked(false);
    QCOMPARE(settings.value("showTrayIcon"), QVariant(false));
    QVERIFY(!app.trayIcon());

    w->openingBox()->setCurrentIndex(1);
    QVERIFY(app.model().opensOnClick());
    QCOMPARE(settings.value("opensOnClick"), QVariant(true));
    // The menu changes the same value; the window follows it.
    app.model().setOpensOnClick(false);
    QCOMPARE(w->openingBox()->currentIndex(), 0);

    w->loginBox()->setChecked(true);
    QVERIFY(QFile::exists(dir.filePath("autostart/tovlin-notch.desktop")));
    w->loginBox()->setChecked(false);
    QVERIFY(!QFile::exists(dir.filePath("autostart/tovlin-notch.desktop")));

    w->notificationsBox()->setCurrentIndex(2);
    QCOMPARE(settings.value("notifications"), QVariant("always"));
    // The stored text and the parsed value the app works with are checked separately, as either
    // could lag behind the other.
    QCOMPARE(app.desktopSettings().notifications, DesktopSettings::Notifications::always);
    w->fullScreenBox()->setChecked(false);
    QCOMPARE(settings.value("hideInFullScreen"), QVariant(false));
    QVERIFY(!app.desktopSettings().hideInFullScreen);

    // TOVLIN_SHOTS=DIR keeps a picture of the window for a look.
    if (const QString shots = qEnvironmentVariable("TOVLIN_SHOTS"); !shots.isEmpty()) {
      // Gives the size fields something to show. This changes the settings again, so it stays
      // after the last check.
      row.width->setValue(220);
      row.height->setValue(32);
      QTest::qWait(200);
      QVERIFY(w->grab().save(shots + "/settings-window.png"));
    }
  }
};

// The screen name has to match the "M" that the test looks up and expects in the store.
int main(int argc, char** argv) {
  return runOnXvfb<TestSettingsWindow>(argc, argv, QSize(1920, 1080), {{"M", QRect(0, 0, 1920, 1080), true}});
}

#include "tst_settings_window.moc"
