// The notch in real panels on a private X server, driven by real pointer
// input (xdotool): hover and click modes, the input region following the
// shape, the menu, pressing and dragging the strip, and moments.

#include "app/notch_content.h"
#include "app/notch_panel.h"
#include "app/notch_screen.h"
#include "app/panel_manager.h"
#include "settings/settings_store.h"
#include "app/x11_probe.h"
#include "app/xvfb_server.h"
#include "support/xvfb_main.h"
#include "notch/notch_model.h"
#include "notch/notch_view.h"
#include "ui/layout.h"
#include "ui/scroll_view.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTime>
#include <QTest>

#include <memory>

using namespace tovlin;

namespace {

test::XvfbServer* gServer = nullptr;

const QRect kScreen(0, 0, 1920, 1080);
// The panel hangs at the top centre: 400 wide from x 760.
const QPoint kOnNotch(960, 5);
const QPoint kAway(960, 800);
// The closed shape on the 24-point placeholder notch: as tall as the wings' content.
QRect closedBounds() {
  return QRect(122, 0, 156, int(ui::sizeThatFits(NotchView{}.body(), ui::Proposal(400, std::nullopt)).height()));
}

bool xdotool(const QStringList& args) { return test::XvfbServer::run("xdotool", args); }
bool moveTo(QPoint p) { return xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())}); }

LiveGame game(qint64 id, const QString& local, const QString& visitor) {
  LiveGame g;
  g.id = id;
  g.localCode = local;
  g.visitorCode = visitor;
  g.subtitle = "T20 · a long subtitle to make the strip overflow";
  g.status = "1st Innings";
  g.international = id == 1;
  return g;
}

// Counts pointer motion the content has seen, so a test knows its move arrived.
class MotionCounter : public QObject {
 public:
  int moves = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) ++moves;
    return false;
  }
};

// An ordinary window under the panels.
class Below : public QWidget {
 public:
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// What the menu shows: "&&" is a literal ampersand, a lone "&" marks a mnemonic.
QStringList texts(const QMenu* menu) {
  QStringList out;
  for (const QAction* a : menu->actions()) {
    QString shown = a->text();
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
    out << (a->isSeparator() ? QStringLiteral("—") : shown);
  }
  return out;
}

class TestNotchContent : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<NotchModel> model_;
  std::unique_ptr<PanelManager> panels_;
  MotionCounter motion_;

  NotchPanel& panel() { return *panels_->panels().begin()->second.panel; }
  NotchScreen& screen() { return *panels_->panels().begin()->second.screen; }
  NotchContent& content() { return *static_cast<NotchContent*>(panel().content()); }
  QRect inputBounds() { return test::inputShape(panel().winId()).boundingRect(); }
  bool settled() { return !content().isAnimating(); }
  // Opened by the pointer and drawn at rest as the open card.
  bool restingOpen() {
    return screen().open() && settled() && content().lastLayout().findId("card") && inputBounds().width() == 400;
  }
  QPoint globalOf(const ui::LayoutNode& n) { return panel().mapToGlobal(n.frame.center().toPoint()); }

 private slots:
  void initTestCase() {
    settings_ = std::make_unique<SettingsStore>(dir_.filePath("settings.json"));
    model_ = std::make_unique<NotchModel>(*settings_);
    // A loaded match state: no spinner, so an opened notch comes to rest.
    FenwaPropsBridge props;
    props.localteamCode = "IND";
    props.visitorteamCode = "AUS";
    props.localteamScore = "180/4";
    props.status = "1st Innings";
    model_->setProps(props);
    model_->setGames({game(1, "IND", "AUS"), game(2, "ENG", "PAK"), game(3, "CSK", "MI"), game(4, "NZ", "SA"),
                      game(5, "DC", "RR")});
    panels_ = std::make_unique<PanelManager>(
        [this](NotchPanel& panel, NotchScreen& screen) {
          return new NotchContent(*model_, screen, panel, NotchMenuActions{});
        },
        [this] { return !model_->games().isEmpty(); });
    panels_->syncPanels();
    panels_->layout();
    QCOMPARE(panels_->panels().size(), size_t(1));
    QTRY_VERIFY(panel().isVisible());
    QCOMPARE(panel().geometry(), QRect(760, 0, 400, 400));
    content().installEventFilter(&motion_);
  }

  void init() {
    QVERIFY(moveTo(kAway));
    model_->setOpensOnClick(false);
    model_->setMomentShowing(false);
    model_->setPinnedId(std::nullopt);
    screen().setOpen(false);
    QTRY_VERIFY(settled());
    QTRY_COMPARE(inputBounds(), closedBounds());
  }

  void hoverOpensAndLeavingCloses() {
    QVERIFY(moveTo(kOnNotch));
    QTRY_VERIFY(screen().open());
    // The input region grows with the shape, frame by frame, to the open card.
    QTRY_VERIFY(restingOpen());
    QVERIFY(inputBounds().height() > 100);
    QVERIFY(moveTo(kAway));
    QTRY_VERIFY(!screen().open());
    QTRY_COMPARE(inputBounds(), closedBounds());
  }

  void clickModeOpensOnClickOnly() {
    model_->setOpensOnClick(true);
    const int before = motion_.moves;
    QVERIFY(moveTo(kOnNotch));
    QTRY_VERIFY(motion_.moves > before);
    QCoreApplication::processEvents();
    QVERIFY(!screen().open());
    QVERIFY(xdotool({"click", "1"}));
    QTRY_VERIFY(screen().open());
    QVERIFY(xdotool({"click", "1"}));  // a click never closes it
    QCoreApplication::processEvents();
    QVERIFY(screen().open());
    QVERIFY(moveTo(kAway));
    QTRY_VERIFY(!screen().open());
  }

  void menuListsItemsInOrder() {
    model_->updateOpensAtLogin(true);
    QSignalSpy shown(&content(), &NotchContent::menuShown);
    QVERIFY(moveTo(kOnNotch));
    QVERIFY(xdotool({"click", "3"}));
    QVERIFY(shown.wait());
    QMenu* menu = content().menu();
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(texts(menu), (QStringList{"Choose teams & leagues…", "—", "Open the notch", "Open at login",
                                       "Check for Updates…", "—", "Get tovlin for iPhone…", "—", "Quit tovlin"}));
    QMenu* opening = menu->actions().at(2)->menu();
    QVERIFY(opening);
    QCOMPARE(texts(opening), (QStringList{"On hover", "On click"}));
    QVERIFY(opening->actions().at(0)->isChecked());
    QVERIFY(!opening->actions().at(1)->isChecked());
    QAction* login = menu->actions().at(3);
    QVERIFY(login->isCheckable() && login->isChecked());

    opening->actions().at(1)->trigger();
    QVERIFY(model_->opensOnClick());
    QCOMPARE(settings_->value("opensOnClick"), QVariant(true));
    menu->close();
    QTRY_VERIFY(!content().menu());
  }

  void pressingAPillPinsItsGame() {
    QVERIFY(moveTo(kOnNotch));
    QTRY_VERIFY(restingOpen());
    const ui::LayoutNode* pill = content().lastLayout().findText("ENG v PAK");
    QVERIFY(pill);
    QVERIFY(moveTo(globalOf(*pill)));
    QVERIFY(xdotool({"click", "1"}));
    QTRY_COMPARE(model_->pinnedId(), std::optional<qint64>(2));
    QVERIFY(screen().open());  // the pointer is still on the card
  }

  void draggingScrollsTheStrip() {
    QVERIFY(moveTo(kOnNotch));
    QTRY_VERIFY(restingOpen());
    const ui::LayoutNode* scroll = content().lastLayout().findKind(ui::NodeKind::Scroll);
    QVERIFY(scroll);
    const QString key = ui::scrollKey(scroll->idPath);
    QCOMPARE(content().animations().number(key).value_or(0), 0.0);
    const QPoint start = panel().mapToGlobal(scroll->frame.center().toPoint());
    QVERIFY(moveTo(start));
    QVERIFY(xdotool({"mousedown", "1"}));
    for (int dx = 20; dx <= 160; dx += 20) QVERIFY(moveTo(start - QPoint(dx, 0)));
    QVERIFY(xdotool({"mouseup", "1"}));
    QTRY_VERIFY(content().animations().number(key).value_or(0) > 100);
    QVERIFY(!model_->pinnedId());  // the drag pressed no pill
  }

  void wheelScrollsTheStrip() {
    QVERIFY(moveTo(kOnNotch));
    QTRY_VERIFY(restingOpen());
    const ui::LayoutNode* scroll = content().lastLayout().findKind(ui::NodeKind::Scroll);
    QVERIFY(scroll);
    const QString key = ui::scrollKey(scroll->idPath);
    const qreal before = content().animations().number(key).value_or(0);
    QVERIFY(moveTo(panel().mapToGlobal(scroll->frame.center().toPoint())));
    QVERIFY(xdotool({"click", "5"}));  // wheel down
    QTRY_VERIFY(content().animations().number(key).value_or(0) > before);
  }

  void clicksBesideTheShapeReachTheWindowBelow() {
    Below below;
    below.setGeometry(kScreen);
    below.show();
    QVERIFY(QTest::qWaitForWindowExposed(&below));
    panels_->layout();  // the panel back on top
    // Inside the panel's frame, below the closed notch.
    QVERIFY(moveTo(QPoint(960, 200)));
    QVERIFY(xdotool({"click", "1"}));
    QTRY_COMPARE(below.presses, 1);
    QVERIFY(!screen().open());
  }

  // A refresh with the same records keeps the tree and paints nothing; one
  // that changes a score is drawn.
  void refreshesThatChangeNothingPaintNothing() {
    // The clock's minute is an input too: one turning over between the last
    // build and the refresh below redraws the card's local times.
    while (QTime::currentTime().second() >= 55) QTest::qWait(200);
    content().invalidate();
    QTRY_VERIFY(!content().isAnimating());
    QTest::qWait(50);
    const FenwaPropsBridge props = *model_->props();
    const QList<LiveGame> games = model_->games();
    const ui::detail::Node* tree = content().lastLayout().node.get();
    QSignalSpy painted(&content(), &ui::Host::painted);
    model_->setProps(props);
    model_->setGames(games);
    model_->setIslandUnavailable(false);
    QTest::qWait(100);
    QCOMPARE(painted.count(), 0);
    QCOMPARE(content().lastLayout().node.get(), tree);

    FenwaPropsBridge next = props;
    next.localteamScore = "184/4";
    model_->setProps(next);
    QTRY_VERIFY(painted.count() > 0);
    QVERIFY(content().lastLayout().node.get() != tree);
    model_->setProps(props);
    QTRY_VERIFY(!content().isAnimating());
  }

  void momentOpensWithoutThePointer() {
    model_->setMomentShowing(true);
    QTRY_COMPARE(inputBounds().width(), 400);
    QVERIFY(!screen().open());
    model_->setMomentShowing(false);
    QTRY_COMPARE(inputBounds(), closedBounds());
  }
};

}  // namespace

int main(int argc, char** argv) { return test::runOnXvfb<TestNotchContent>(argc, argv, kScreen.size(), {}, &gServer); }

#include "tst_notch_content.moc"
