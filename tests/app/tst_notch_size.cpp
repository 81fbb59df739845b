// The notch measurement rule, the display id and the panel frame.

#include "app/notch_screen.h"
#include "app/notch_size.h"
#include "app/panel_manager.h"
#include "settings/settings_store.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tovlin;

// Pins down three pure calculations: the notch size measured for a screen, the numeric id hashed
// from a screen name, and the frame of the panel around the notch. The _data slots fill tables,
// and Qt Test runs the slot of the same name once per row. Overrides and the fallback thickness
// come from NotchPreferences, which one test also loads from a settings file in a temporary
// directory.
class TestNotchSize : public QObject {
  Q_OBJECT

 private slots:
  void measure_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<double>("statusBar");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    const QRect ext(0, 0, 1920, 1080);
    QTest::newRow("top bar of 24") << "DP-1" << ext << QRect(0, 24, 1920, 1056) << 24.0 << 8.0 << 24.0;
    // The bar height is the gap between the two top edges, 32 - 0, and it wins over the configured
    // thickness of 24.
    QTest::newRow("top bar of 32") << "DP-1" << ext << QRect(0, 32, 1920, 1048) << 24.0 << 8.0 << 32.0;
    // The gap counts from the screen's own top edge: 227 - 200 = 27, not 227.
    QTest::newRow("second screen, offset") << "DP-2" << QRect(1920, 200, 1280, 1024)
                                           << QRect(1920, 227, 1280, 997) << 24.0 << 8.0 << 27.0;
    QTest::newRow("bar hidden: status bar") << "DP-1" << ext << ext << 24.0 << 8.0 << 24.0;
    QTest::newRow("bar hidden: set thickness") << "DP-1" << ext << ext << 30.0 << 8.0 << 30.0;
    // A bottom bar leaves both top edges at 0, so there is no gap to measure and the thickness
    // setting supplies the 24.
    QTest::newRow("bottom bar only") << "DP-1" << ext << QRect(0, 0, 1920, 1040) << 24.0 << 8.0 << 24.0;
    QTest::newRow("override by name") << "eDP-1" << QRect(0, 0, 1512, 982) << QRect(0, 24, 1512, 958) << 24.0
                                      << 200.0 << 38.0;
  }
  void measure() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QRect, available);
    QFETCH(double, statusBar);
    NotchPreferences prefs;
    prefs.statusBarThickness = statusBar;
    // Present in every row, but only the row named eDP-1 may pick it up; there it beats the
    // measured gap of 24.
    prefs.overrides.insert("eDP-1", NotchSize{200, 38});
    const NotchSize s = measureNotch(name, geometry, available, prefs);
    QTEST(s.width, "width");
    QTEST(s.height, "height");
  }

  void preferencesFromSettings() {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("s.json"));
    QCOMPARE(NotchPreferences::load(store).statusBarThickness, 24.0);
    store.setValue("statusBarThickness", 28.0);
    // Only the first entry is complete, numeric and positive. The string "200" is refused even
    // though QVariant could convert it.
    store.setValue("notchOverrides", QVariantMap{
                                         {"eDP-1", QVariantMap{{"width", 200}, {"height", 32.5}}},
                                         {"bad-type", QVariantMap{{"width", "200"}, {"height", 32}}},
                                         {"negative", QVariantMap{{"width", -5}, {"height", 32}}},
                                         {"missing", QVariantMap{{"width", 100}}},
                                         {"not-a-map", 3},
                                     });
    const NotchPreferences p = NotchPreferences::load(store);
    QCOMPARE(p.statusBarThickness, 28.0);
    QCOMPARE(p.overrides.keys(), QStringList{"eDP-1"});
    QCOMPARE(p.overrides.value("eDP-1"), (NotchSize{200, 32.5}));

    // A thickness of 0 is not usable, so loading falls back to the default of 24.
    store.setValue("statusBarThickness", 0);
    QCOMPARE(NotchPreferences::load(store).statusBarThickness, 24.0);
  }

  void displayId() {
    // Zero is kept for "no name"; plain FNV-1a would give its non-zero offset basis for empty
    // input.
    QCOMPARE(NotchScreen::idForName(QString()), 0u);
    QCOMPARE(NotchScreen::idForName("HDMI-1"), NotchScreen::idForName(QStringLiteral("HDMI-1")));
    QVERIFY(NotchScreen::idForName("HDMI-1") != NotchScreen::idForName("HDMI-2"));
    QVERIFY(NotchScreen::idForName("DP-1") != 0);
    // FNV-1a of "a": fixed so that ids stay the same from one release to the next.
    QCOMPARE(NotchScreen::idForName("a"), 0xe40c292cu);
  }

  void panelFrame_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<double>("notchWidth");
    QTest::addColumn<QRect>("frame");
    QTest::newRow("placeholder notch") << QRect(0, 0, 1920, 1080) << 8.0 << QRect(760, 0, 400, 400);
    QTest::newRow("notch 200 on 1512") << QRect(0, 0, 1512, 982) << 200.0 << QRect(556, 0, 400, 400);
    // The width is the notch plus 148, but at least 400: 260 + 148 = 408, centred at (1512 - 408)
    // / 2 = 552. A 200 notch needs just 348 and stays at 400.
    QTest::newRow("notch 260") << QRect(0, 0, 1512, 982) << 260.0 << QRect(552, 0, 408, 400);
    // 260.5 + 148 = 408.5 becomes 409, and the left edge 755.5 becomes 756.
    QTest::newRow("fractional notch rounds up") << QRect(0, 0, 1920, 1080) << 260.5 << QRect(756, 0, 409, 400);
    QTest::newRow("screen right of and below another") << QRect(1920, 300, 1280, 1024) << 8.0
                                                       << QRect(2360, 300, 400, 400);
    // Centring starts from the screen's left edge, which may be negative: -1280 + (1280 - 400) / 2
    // = -840.
    QTest::newRow("screen left of the primary") << QRect(-1280, 0, 1280, 1024) << 8.0 << QRect(-840, 0, 400, 400);
  }
  void panelFrame() {
    QFETCH(QRect, screen);
    QFETCH(double, notchWidth);
    QTEST(PanelManager::panelFrame(screen, notchWidth), "frame");
  }
};

QTEST_GUILESS_MAIN(TestNotchSize)
#include "tst_notch_size.moc"
