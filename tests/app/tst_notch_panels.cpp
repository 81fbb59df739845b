// Real overlay panels on a private X server with two monitors.

#include "app/notch_panel.h"
#include "app/notch_screen.h"
#include "app/panel_manager.h"
#include "app/x11_probe.h"
#include "app/xvfb_server.h"
#include "support/xvfb_main.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tovlin;

namespace {

// Drives PanelManager and NotchPanel through real X windows and reads the outcome back from the
// server. Each test gets a fresh manager whose factory puts a ShapeContent in every panel; that
// widget hands one path both to its own painting and to the panel's shape. Panels are created by
// syncPanels() and shown or hidden by layout(), which follows live_, so tests set the flag and
// call layout() again. Pointer input comes from xdotool and arrives asynchronously, which is why
// its effects are awaited with QTRY_COMPARE.
test::XvfbServer* gServer = nullptr;

const QRect kLeft(0, 0, 1920, 1080);
const QRect kRight(1920, 0, 1280, 1024);

// The rounded rectangle starts one radius above the panel and is clipped at y 0, so only the
// bottom corners stay round. For 156 x 24 with radius 12 in a 400-wide panel it spans x 122 to 278
// and y -12 to 24 before the clip.
QPainterPath notchPath(double width, double height, double radius, double panelWidth) {
  QPainterPath p;
  p.addRoundedRect(QRectF((panelWidth - width) / 2, -radius, width, height + radius), radius, radius);
  return p.intersected([&] {
    QPainterPath clip;
    clip.addRect(0, 0, panelWidth, height);
    return clip;
  }());
}

// Stands in for the notch view: paints a black notch and reports its shape.
class ShapeContent : public QWidget {
 public:
  ShapeContent(NotchPanel& panel, NotchScreen& screen) : panel_(panel), screen_(screen) {}
  // With the default notch width of 8 this gives 8 + 148 = 156. The name hides QWidget::close(),
  // so calling it on a ShapeContent redraws the small notch and does not close the widget.
  void close() { setPath(notchPath(screen_.notchWidth + 148, screen_.notchHeight, 12, 400)); }
  void open() { setPath(notchPath(400, 300, 32, 400)); }
  // Painting and input must use the same path, or clicks would land where nothing is drawn.
  void setPath(const QPainterPath& p) {
    path_ = p;
    panel_.setShape(p);
    update();
  }
  int presses = 0;
  int enters = 0;
  int leaves = 0;

 protected:
  void enterEvent(QEnterEvent*) override { ++enters; }
  void leaveEvent(QEvent*) override { ++leaves; }
  void paintEvent(QPaintEvent*) override {
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    g.fillPath(path_, Qt::black);
  }
  void mousePressEvent(QMouseEvent*) override { ++presses; }

 private:
  NotchPanel& panel_;
  NotchScreen& screen_;
  QPainterPath path_;
};

// An ordinary window under the panels.
class Below : public QWidget {
 public:
  int presses = 0;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(40, 110, 200)); }
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

bool moveTo(const QPoint& global) {
  return test::XvfbServer::run("xdotool", {"mousemove", QString::number(global.x()), QString::number(global.y())});
}

// Moving and clicking in one xdotool run keeps the two in order, so the press lands on the given
// point.
bool click(const QPoint& global) {
  return test::XvfbServer::run("xdotool", {"mousemove", QString::number(global.x()), QString::number(global.y()),
                                           "click", "1"});
}

}  // namespace

class TestNotchPanels : public QObject {
  Q_OBJECT

 private:
  bool live_ = false;
  std::unique_ptr<PanelManager> manager_;

  // The second lambda reads live_ each time it is called, so a test can flip the flag after the
  // manager is built.
  std::unique_ptr<PanelManager> makeManager(NotchPreferences prefs = {}) {
    return std::make_unique<PanelManager>(
        [](NotchPanel& panel, NotchScreen& screen) {
          // The shape is set before the widget is handed over, so the panel has its closed outline
          // before it is first shown.
          auto* c = new ShapeContent(panel, screen);
          c->close();
          return c;
        },
        [this] { return live_; }, prefs);
  }
  // The cast holds because the factory in makeManager() creates nothing but ShapeContent.
  static ShapeContent* contentOf(const PanelManager::Entry& e) { return static_cast<ShapeContent*>(e.panel->content()); }
  const PanelManager::Entry& entry(const QString& screenName) {
    return manager_->panels().at(NotchScreen::idForName(screenName));
  }

 private slots:
  void init() {
    live_ = false;
    manager_ = makeManager();
  }
  // Destroys the panels while the application and the X server are still running.
  void cleanup() { manager_.reset(); }

  void onePanelPerScreenAtTheTopCentre_data() {
    QTest::addColumn<double>("rightNotch");
    QTest::addColumn<QRect>("rightFrame");
    QTest::newRow("no override") << 0.0 << QRect(2360, 0, 400, 400);
    // The panel is 400 wide unless the notch needs more: 260 + 148 = 408. The right monitor's
    // centre is 1920 + 640 = 2560, so the frame starts at 2560 - 204 = 2356, against 2560 - 200 =
    // 2360 in the row above.
    QTest::newRow("notch 260 wide") << 260.0 << QRect(2356, 0, 408, 400);
  }
  void onePanelPerScreenAtTheTopCentre() {
    QFETCH(double, rightNotch);
    QFETCH(QRect, rightFrame);
    NotchPreferences prefs;
    // Zero in the data row stands for no override, which leaves the default width of 8 checked
    // below.
    if (rightNotch > 0) prefs.overrides.insert("R", NotchSize{rightNotch, 32});
    manager_ = makeManager(prefs);
    QCOMPARE(QGuiApplication::screens().size(), 2);
    manager_->syncPanels();
    QCOMPARE(manager_->panels().size(), size_t(2));
    QCOMPARE(entry("R").screen->notchWidth, rightNotch > 0 ? rightNotch : 8.0);
    QCOMPARE(entry("L").screen->notchHeight, 24.0);

    manager_->layout();
    // Syncing alone creates the panels; without a live game they must stay hidden.
    for (const auto& [id, e] : manager_->panels()) QVERIFY(!e.panel->isVisible());

    live_ = true;
    manager_->layout();
    for (const auto& [id, e] : manager_->panels()) {
      QVERIFY(QTest::qWaitForWindowExposed(e.panel));
      // Override-redirect keeps a window manager from placing or decorating the panel.
      QVERIFY(test::overrideRedirect(e.panel->winId()));
    }
    QCOMPARE(entry("L").panel->geometry(), QRect(760, 0, 400, 400));
    QCOMPARE(entry("R").panel->geometry(), rightFrame);
    QCOMPARE(entry("R").panel->screen()->name(), QString("R"));

    live_ = false;
    manager_->layout();
    for (const auto& [id, e] : manager_->panels()) QVERIFY(!e.panel->isVisible());
  }

  // Clicks outside the drawn notch fall through to the window below, also
  // after the shape grows; clicking the notch never focuses the panel.
  void inputRegionIsTheShape() {
    Below below;
    // Covers x 600 to 1320 and y 0 to 500, so every point clicked below lies over this window as
    // well as the panel's frame.
    below.setGeometry(600, 0, 720, 500);
    below.show();
    QVERIFY(QTest::qWaitForWindowExposed(&below));
    live_ = true;
    manager_->syncPanels();
    manager_->layout();
    const auto& e = entry("L");
    QVERIFY(QTest::qWaitForWindowExposed(e.panel));
    ShapeContent* content = contentOf(e);

    // Closed: 156 x 24 centred in the 400-wide panel.
    QCOMPARE(test::inputShape(e.panel->winId()).boundingRect(), QRect(122, 0, 156, 24));
    // Hover follows the shape, not the panel's rectangle.
    QVERIFY(moveTo({960, 100}));
    QVERIFY(moveTo({960, 5}));
    QTRY_COMPARE(content->enters, 1);
    // This is x 10 inside the panel but left of the shape, which begins at 122. A leave event here
    // shows that the shape, not the frame, bounds the hover.
    QVERIFY(moveTo({770, 5}));
    QTRY_COMPARE(content->leaves, 1);
    QVERIFY(click({960, 5}));
    QTRY_COMPARE(content->presses, 1);
    QVERIFY(click({960, 200}));
    QTRY_COMPARE(below.presses, 1);
    QVERIFY(click({770, 5}));  // inside the panel, beside the notch
    QTRY_COMPARE(below.presses, 2);
    QVERIFY(QGuiApplication::focusWindow() != e.panel->windowHandle());

    content->open();
    // Read without waiting: the new input region has to be in place once setShape() returns.
    QCOMPARE(test::inputShape(e.panel->winId()).boundingRect(), QRect(0, 0, 400, 300));
    QVERIFY(click({960, 200}));
    QTRY_COMPARE(content->presses, 2);
    // Below the 300-high open shape but still inside the 400-high panel, so the click must fall
    // through.
    QVERIFY(click({960, 350}));
    QTRY_COMPARE(below.presses, 3);
    QCOMPARE(content->presses, 2);
    QVERIFY(QGuiApplication::focusWindow() != e.panel->windowHandle());

    if (qEnvironmentVariableIsSet("TOVLIN_SCREENSHOT")) {
      content->close();
      contentOf(entry("R"))->open();
      QTest::qWait(200);  // let the server draw before the picture, nothing is asserted on it
      test::XvfbServer::run("xsetroot", {"-solid", "gray60"});
      test::XvfbServer::run("import", {"-window", "root", qEnvironmentVariable("TOVLIN_SCREENSHOT")});
    }
  }

  // Without a compositor the transparent area must not show as black, so the
  // drawn area is cut to the shape; with one, only input is cut.
  void boundingShapeFollowsTheCompositor() {
    live_ = true;
    manager_->syncPanels();
    manager_->layout();
    const auto& e = entry("L");
    QVERIFY(QTest::qWaitForWindowExposed(e.panel));
    QVERIFY(!e.panel->composited());
    QCOMPARE(test::boundingShape(e.panel->winId()), test::inputShape(e.panel->winId()));

    const WId owner = test::claimCompositor();
    // A shape is set again after the compositor appears, and once more after it goes, before the
    // bounding shape is read.
    contentOf(e)->open();
    QVERIFY(e.panel->composited());
    QCOMPARE(test::boundingShape(e.panel->winId()), QRegion(0, 0, 400, 400));
    QCOMPARE(test::inputShape(e.panel->winId()).boundingRect(), QRect(0, 0, 400, 300));
    test::releaseCompositor(owner);
    contentOf(e)->close();
    QVERIFY(!e.panel->composited());
    QCOMPARE(test::boundingShape(e.panel->winId()).boundingRect(), QRect(122, 0, 156, 24));
  }

  void screenChangesResyncPanels() {
    live_ = true;
    manager_->observeScreens();
    manager_->syncPanels();
    manager_->layout();
    // The id comes from the screen's name, so the same key finds the panel again once R is back.
    const quint32 right = NotchScreen::idForName("R");
    // Left open on purpose: the check after R returns shows that the old open state is not carried
    // over.
    manager_->panels().at(right).screen->setOpen(true);

    QSignalSpy handled(manager_.get(), &PanelManager::screensHandled);
    QVERIFY(gServer->deleteMonitor("R"));
    QTRY_COMPARE(manager_->panels().size(), size_t(1));
    QVERIFY(manager_->panels().count(NotchScreen::idForName("L")));

    QVERIFY(gServer->setMonitor("R", kRight, false));
    QTRY_COMPARE(manager_->panels().size(), size_t(2));
    const auto& back = manager_->panels().at(right);
    QVERIFY(!back.screen->open());
    QTRY_VERIFY(back.panel->isVisible());
    // The re-added screen may move the window after it shows; it must settle on its frame.
    QTRY_COMPARE(back.panel->geometry(), QRect(2360, 0, 400, 400));

    // A top bar reserving 30 pixels: the notch is as tall as the bar.
    QVERIFY(gServer->setWorkArea(QRect(0, 30, 3200, 1050)));
    QTRY_COMPARE(entry("L").screen->notchHeight, 30.0);
    QVERIFY(gServer->setWorkArea(QRect(0, 0, 3200, 1080)));
    QTRY_COMPARE(entry("L").screen->notchHeight, 24.0);
    // Four changes were made: monitor removed, monitor added, bar reserved, bar released. One
    // change may be handled more than once, hence at least four.
    QVERIFY(handled.count() >= 4);
  }
};

int main(int argc, char** argv) {
  // The 3200 x 1080 screen holds both monitors side by side: 1920 + 1280 wide, and as tall as the
  // taller one.
  return test::runOnXvfb<TestNotchPanels>(argc, argv, QSize(3200, 1080), {{"L", kLeft, true}, {"R", kRight, false}},
                                          &gServer);
}

#include "tst_notch_panels.moc"
