// The notch view laid out offscreen: the closed and opened shapes, what the
// wings and the match area show, the strip, and hover and click handling.

#include "notch/notch_view.h"
#include "notch/notch_model.h"
#include "settings/settings_store.h"
#include "ui/fake_text_measurer.h"
#include "ui/host.h"
#include "ui/layout.h"
#include "ui/animation_store.h"
#include "ui/font_registry.h"
#include "ui/render.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace tovlin;

namespace {

// Builds the notch view from small hand-made games, lays it out offscreen and checks what the
// layout tree holds: the shape's path, and nodes found by id, text or kind. Most tests measure
// text with the fake measurer, so their numbers don't hang on installed fonts. The pointer tests
// put the view in a ui::Host whose closure reads a local flag, so what a callback writes shows in
// the next layout. The animation tests keep an AnimationStore between frames and pass it their own
// clock, which makes spring timing repeatable without waiting.
LiveGame game(qint64 id, const QString& local, const QString& visitor, const QString& subtitle = "T20") {
  LiveGame g;
  g.id = id;
  g.localCode = local;
  g.visitorCode = visitor;
  g.subtitle = subtitle;
  g.status = "1st Innings";
  return g;
}

FenwaPropsBridge props() {
  FenwaPropsBridge p;
  p.localteamCode = "IND";
  p.visitorteamCode = "AUS";
  p.localteamScore = "180/4";
  p.status = "1st Innings";
  return p;
}

// Leaves state.props unset, which is the loading state: the wings show the two codes and the
// opened match area a spinner. Tests that need a loaded match add props() themselves.
NotchView view(bool open, double notchWidth = 8) {
  NotchView v;
  v.state.shown = game(1, "IND", "AUS");
  v.notchWidth = notchWidth;
  v.open = open;
  return v;
}

// One static measurer serves all the tests, since lay() takes it as a default argument by
// reference and it must outlive the call.
ui::FakeTextMeasurer& fakeMeasurer() {
  static ui::FakeTextMeasurer measurer;
  return measurer;
}

ui::LayoutResult lay(const NotchView& v, qreal panelWidth = 400, qreal scale = 1,
                     ui::TextMeasurer& measurer = fakeMeasurer()) {
  return ui::layout(v.body(), QSizeF(panelWidth, 400), measurer, ui::Environment().withDisplayScale(scale));
}

qreal shapeHeight(const ui::LayoutResult& r) { return r.shapePath(NotchView::kShapeId).boundingRect().height(); }

}  // namespace

// Qt Test runs the private slots as tests and feeds a slot from the one with the same name plus
// _data. QFETCH finds a column by its variable name, so the two must be renamed together.
class TestNotchView : public QObject {
  Q_OBJECT

 private slots:
  // The stale mark: after 30 s of failed refreshes, "Updated … ago" from the
  // last good reply; gone again once a refresh succeeds.
  void staleNote() {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("s.json"));
    NotchModel model(store);
    LiveGame g;
    g.id = 1;
    g.localCode = "IND";
    g.visitorCode = "AUS";
    model.setGames({g});
    const QDateTime now = QDateTime::currentDateTimeUtc();
    ServiceHealth h;
    h.lastGoodIsland = now.addSecs(-150);
    // Failing for 20 s at `now` is under the 30 s limit, so no note. Eleven seconds later it is 31
    // s, and the last good reply is 161 s old, which reads as 2 whole minutes.
    h.islandFailingSince = now.addSecs(-20);
    model.setHealth(h);
    QCOMPARE(NotchViewState::of(model, now).staleNote, QString());
    QCOMPARE(NotchViewState::of(model, now.addSecs(11)).staleNote, QString("Updated 2 min ago"));
    // lastGoodIsland stays old here on purpose: it is the end of the failing streak, not a newer
    // reply, that takes the note away.
    h.islandFailingSince.reset();
    model.setHealth(h);
    QCOMPARE(NotchViewState::of(model, now.addSecs(11)).staleNote, QString());
  }

  void shapeSizes_data() {
    QTest::addColumn<double>("notchWidth");
    QTest::addColumn<bool>("open");
    QTest::addColumn<qreal>("panelWidth");
    QTest::addColumn<QRectF>("expected");
    // The placeholder notch is shorter than the wings' two lines: the shape takes theirs.
    const qreal h = ui::sizeThatFits(view(false).body(), ui::Proposal(400, std::nullopt), fakeMeasurer()).height();
    QVERIFY(h > 24);
    // The closed shape is the notch plus 148 points, centred in the panel: 8 + 148 = 156, and (400
    // - 156) / 2 = 122 on the left. A 260 notch gives 408, wider than the opened 400, so that
    // panel is 408 wide and the opened shape starts at 4.
    QTest::newRow("no notch, closed") << 8.0 << false << qreal(400) << QRectF(122, 0, 156, h);
    QTest::newRow("200 notch, closed") << 200.0 << false << qreal(400) << QRectF(26, 0, 348, h);
    QTest::newRow("260 notch, closed") << 260.0 << false << qreal(408) << QRectF(0, 0, 408, h);
    // The height of 0 in the open rows is a filler; the test checks a lower bound for them
    // instead.
    QTest::newRow("200 notch, open") << 200.0 << true << qreal(400) << QRectF(0, 0, 400, 0);
    QTest::newRow("260 notch, open") << 260.0 << true << qreal(408) << QRectF(4, 0, 400, 0);
  }
  void shapeSizes() {
    QFETCH(double, notchWidth);
    QFETCH(bool, open);
    QFETCH(qreal, panelWidth);
    QFETCH(QRectF, expected);
    const ui::LayoutResult r = lay(view(open, notchWidth), panelWidth);
    const QRectF shape = r.shapePath(NotchView::kShapeId).boundingRect();
    QCOMPARE(shape.left(), expected.left());
    QCOMPARE(shape.top(), 0.0);
    QCOMPARE(shape.width(), expected.width());
    if (open) QVERIFY(shape.height() > 60 + 24);  // below the notch: at least the match area
    else QCOMPARE(shape.height(), expected.height());
  }

  void closedHeightFitsTheWings_data() {
    QTest::addColumn<double>("notchHeight");
    QTest::addColumn<double>("expected");  // 0: the wings' height
    QTest::newRow("placeholder") << 24.0 << 0.0;
    QTest::newRow("none") << 0.0 << 0.0;
    QTest::newRow("taller real notch") << 44.0 << 44.0;
  }
  void closedHeightFitsTheWings() {
    QFETCH(double, notchHeight);
    QFETCH(double, expected);
    // Score over overs, or a state word over its number, from the real fonts,
    // whole points so the shape's edge is crisp.
    NotchView bare = view(false, 200);
    // With no notch height the wings alone decide how tall the shape is, which gives the baseline
    // for the rows below.
    bare.notchHeight = 0;
    const qreal wings = shapeHeight(lay(bare, 400, 1, ui::defaultTextMeasurer()));
    // Comparing with its own ceiling proves the height is a whole number of points; a fractional
    // one would blur the bottom edge at 1x.
    QVERIFY2(wings >= 28 && wings <= 40 && wings == std::ceil(wings), qPrintable(QString::number(wings)));
    NotchView v = view(false, 200);
    v.notchHeight = notchHeight;
    // An expected 0 stands for the wings' height. The 24 point notch is under the 28 point minimum
    // checked above, so the wings win; the 44 point one is above the 40 point maximum, so the
    // notch wins.
    QCOMPARE(shapeHeight(lay(v, 400, 1, ui::defaultTextMeasurer())), expected > 0 ? expected : wings);
    // Laid out with other metrics, the shape follows them: nothing is measured beside the layout.
    const qreal fakeWings = shapeHeight(lay(bare));
    QCOMPARE(shapeHeight(lay(v)), std::max<qreal>(notchHeight, fakeWings));
    // Guards the comparison above: if both measurers gave the same height, it could not tell which
    // one the layout had used.
    QVERIFY(fakeWings != wings);
  }

  void closedRowFitsItsWidth_data() {
    QTest::addColumn<double>("notchWidth");
    QTest::newRow("8") << 8.0;
    QTest::newRow("200") << 200.0;
    QTest::newRow("260") << 260.0;
  }
  void closedRowFitsItsWidth() {
    QFETCH(double, notchWidth);
    NotchView v = view(false, notchWidth);
    v.state.props = props();
    // The panel is exactly as wide as the closed shape, 156 points for a notch of 8, so the row
    // has no slack to hide a wrong wing width in.
    const ui::LayoutResult r = lay(v, notchWidth + 148);
    const QRectF shape = r.shapePath(NotchView::kShapeId).boundingRect();
    const QRectF left = r.findId("leftWing")->frame, right = r.findId("rightWing")->frame;
    // Inset, wing, the notch, wing, inset: exactly the closed width.
    QCOMPARE(left.left() - shape.left(), notch_metrics::kWingInset);
    QCOMPARE(shape.right() - right.right(), notch_metrics::kWingInset);
    // The gap between the wings must equal the hardware notch, or their content would slide under
    // it.
    QCOMPARE(right.left() - left.right(), notchWidth);
  }

  void roundedBottomCorners() {
    // Square at the top, rounded at the bottom: the bottom corner pixel is outside the shape.
    const QPainterPath closed = lay(view(false)).shapePath(NotchView::kShapeId);
    // The shape's left edge is at 122, so this is the centre of its first pixel; being inside
    // means the top corner isn't rounded.
    QVERIFY(closed.contains(QPointF(122.5, 0.5)));
    const qreal bottom = closed.boundingRect().bottom();
    QVERIFY(!closed.contains(QPointF(122.5, bottom - 0.5)));
    QVERIFY(closed.contains(QPointF(122 + 18, bottom - 0.5)));
    const QPainterPath open = lay(view(true)).shapePath(NotchView::kShapeId);
    const QRectF b = open.boundingRect();
    // The point is 24 points from the arc's centre on both axes, about 33.9 away, so a 32 radius
    // leaves it outside. A square corner or a much smaller radius would contain it.
    QVERIFY(!open.contains(QPointF(b.left() + 8, b.bottom() - 8)));  // 32 radius
  }

  void wings_data() {
    QTest::addColumn<bool>("withProps");
    QTest::addColumn<bool>("withShown");
    QTest::addColumn<bool>("codes");
    QTest::newRow("state loading: the codes") << false << true << true;
    QTest::newRow("state loaded: the compact pieces") << true << true << false;
    QTest::newRow("nothing shown: empty wings") << false << false << false;
  }
  void wings() {
    QFETCH(bool, withProps);
    QFETCH(bool, withShown);
    QFETCH(bool, codes);
    NotchView v = view(false);
    if (withProps) v.state.props = props();
    if (!withShown) v.state.shown.reset();
    const ui::LayoutResult r = lay(v);
    const ui::LayoutNode* left = r.findText("IND");
    const ui::LayoutNode* right = r.findText("AUS");
    QCOMPARE(left != nullptr, codes);
    QCOMPARE(right != nullptr, codes);
    if (codes) {
      // The notch of 8 is centred at 200 and covers 196 to 204, so the codes must end before it
      // and start after it.
      QVERIFY(left->frame.right() < 200 - 4);
      QVERIFY(right->frame.left() > 200 + 4);
    }
    if (withProps) QVERIFY(r.findText("180/4"));
  }

  void matchArea_data() {
    QTest::addColumn<bool>("withProps");
    QTest::addColumn<bool>("unavailable");
    QTest::addColumn<bool>("spinner");
    QTest::addColumn<bool>("unavailableText");
    QTest::newRow("loading") << false << false << true << false;
    QTest::newRow("unavailable") << false << true << false << true;
    QTest::newRow("loaded") << true << false << false << false;
  }
  void matchArea() {
    QFETCH(bool, withProps);
    QFETCH(bool, unavailable);
    QFETCH(bool, spinner);
    QFETCH(bool, unavailableText);
    NotchView v = view(true);
    if (withProps) v.state.props = props();
    // Unavailable replaces the spinner with text only while there are no props. The text's first
    // line then comes from the shown game's codes and status, as set by view().
    v.state.islandUnavailable = unavailable;
    const ui::LayoutResult r = lay(v);
    QCOMPARE(r.findKind(ui::NodeKind::Indicator) != nullptr, spinner);
    const ui::LayoutNode* line = r.findText("IND v AUS · 1st Innings");
    QCOMPARE(line != nullptr, unavailableText);
    QCOMPARE(r.findText("Live details aren't available for this match") != nullptr, unavailableText);
    // The match area starts below the notch.
    QVERIFY(r.findId("match")->frame.top() >= 24 + 22);
  }

  // A live rich match opens into the match card, with the card values the notch sets.
  void richMatchOpensIntoTheCard() {
    NotchView v = view(true);
    FenwaPropsBridge p = props();
    p.variant = "rich";
    p.activePlayers = FenwaPropsBridge::ActivePlayersDTO{};
    p.activePlayers->onStrike = FenwaPropsBridge::ActivePlayerDTO{};
    p.activePlayers->onStrike->name = "V Kohli";
    v.state.props = p;
    ui::LayoutResult r = lay(v);
    QVERIFY(r.findId("matchCard"));
    // The logo is looked up inside leftLockup, since a search from the root could find another
    // node with the same id.
    QCOMPARE(r.findId("leftLockup")->findId("logo")->frame.height(), 32.0);
    QVERIFY(r.findId("avatar"));
    QVERIFY(r.findId("glows"));
    // The variant is still "rich" and the batter is still set, so the status alone takes the match
    // out of the card. The glows stay because they don't belong to the card.
    p.status = "Innings Break";
    v.state.props = p;
    r = lay(v);
    QVERIFY(!r.findId("matchCard"));
    QVERIFY(r.findId("glows"));
  }

  void strip_data() {
    QTest::addColumn<int>("others");
    QTest::newRow("one live game: no strip") << 0;
    QTest::newRow("three others") << 3;
  }
  void strip() {
    QFETCH(int, others);
    NotchView v = view(true);
    const QList<LiveGame> all{game(2, "ENG", "PAK"), game(3, "CSK", "MI"), game(4, "NZ", "SA", "")};
    v.state.others = all.mid(0, others);
    const ui::LayoutResult r = lay(v, 400, 2);
    const ui::LayoutNode* header = r.findText(QString("Other Live Games (%1)").arg(others));
    QCOMPARE(header != nullptr, others > 0);
    QCOMPARE(r.findKind(ui::NodeKind::Scroll) != nullptr, others > 0);
    QCOMPARE(r.findId("hairline") != nullptr, others > 0);
    // With no other games the header is null, so the test must stop before the loop reads its
    // frame.
    if (!others) return;
    QCOMPARE(r.findId("hairline")->leaf().frame.height(), 0.5);  // one device pixel at scale 2
    // Starts left of the panel, so the first pill passes; after that each pill must begin to the
    // right of the one before.
    qreal x = -1;
    for (const LiveGame& g : v.state.others) {
      const ui::LayoutNode* pill = r.findText(g.localCode + " v " + g.visitorCode);
      QVERIFY(pill);
      QVERIFY(pill->frame.left() > x);  // in the order given
      QVERIFY(pill->frame.top() > header->frame.bottom());
      x = pill->frame.left();
    }
  }

  void momentExpands() {
    NotchView v = view(false);
    // `open` stays false, so the full width of 400 can come only from the moment.
    v.state.momentShowing = true;
    QVERIFY(v.expanded());
    QCOMPARE(lay(v).shapePath(NotchView::kShapeId).boundingRect().width(), 400.0);
  }

  // Each row: mode, then pointer steps; `open` after each step.
  void pointer_data() {
    QTest::addColumn<bool>("opensOnClick");
    QTest::addColumn<QString>("steps");  // e=enter, c=click, l=leave
    QTest::addColumn<QString>("expected");  // o=open, c=closed after each step
    QTest::newRow("hover mode") << false << "el" << "oc";
    QTest::newRow("hover mode, click does not close") << false << "ec" << "oo";
    QTest::newRow("click mode") << true << "ecl" << "coc";
    QTest::newRow("click mode, second click keeps it open") << true << "ecc" << "coo";
  }
  void pointer() {
    QFETCH(bool, opensOnClick);
    QFETCH(QString, steps);
    QFETCH(QString, expected);
    // Declared before the host, whose closures hold it by reference, so it is still alive when the
    // host is destroyed.
    bool open = false;
    ui::Host host;
    host.resize(400, 400);
    host.setView([&] {
      NotchView v = view(open);
      v.state.opensOnClick = opensOnClick;
      v.setOpen = [&](bool o) {
        // Writing the flag changes nothing on screen by itself. The closure has to run again to
        // read it, which invalidate() and the layoutNow() after each step bring about.
        open = o;
        host.invalidate();
      };
      return v.body();
    });
    host.show();
    host.layoutNow();
    const QPoint inside(200, 5), outside(200, 390);
    // Parks the pointer outside first, so that the "e" step is a real entry and not a move within
    // the shape.
    QTest::mouseMove(&host, outside);
    QString got;
    for (QChar step : steps) {
      if (step == 'e') QTest::mouseMove(&host, inside);
      if (step == 'c') QTest::mouseClick(&host, Qt::LeftButton, {}, inside);
      if (step == 'l') QTest::mouseMove(&host, outside);
      // Lays out before the next step, so its pointer event meets the shape as the last step left
      // it.
      host.layoutNow();
      got += open ? 'o' : 'c';
    }
    QCOMPARE(got, expected);
  }

  void pressingAPillPins() {
    std::optional<qint64> pinned;
    bool open = true;
    ui::Host host;
    host.resize(400, 400);
    host.setView([&] {
      NotchView v = view(open);
      // Two pills, with the second one pressed, so a handler that pins the first would give 2 and
      // fail.
      v.state.others = {game(2, "ENG", "PAK"), game(3, "CSK", "MI")};
      v.setOpen = [&](bool o) { open = o; };
      v.pin = [&](qint64 id) { pinned = id; };
      return v.body();
    });
    host.show();
    host.layoutNow();
    const ui::LayoutNode* pill = host.lastLayout().findText("CSK v MI");
    QVERIFY(pill);
    // The host is as large as the layout, so a frame's centre in the tree serves as the widget
    // position to click.
    QTest::mouseClick(&host, Qt::LeftButton, {}, pill->frame.center().toPoint());
    QCOMPARE(pinned, std::optional<qint64>(3));
  }

  // The card comes and goes with the notch's own spring: once the shape has
  // reached its size, the opening or closing asks for no more than a frame.
  void transitionsEndWithTheShape() {
    ui::AnimationStore store;
    ui::LayoutOptions o;
    o.store = &store;
    o.measurer = &fakeMeasurer();
    qreal now = 0;
    // Lays out one frame at the test's own time and then moves the clock by 1/60 s. The store
    // carries the spring from call to call, so the calls must run in order.
    auto step = [&](bool open) {
      NotchView v = view(open);
      store.beginFrame(now);
      const ui::LayoutResult r = ui::layout(v.body(), QSizeF(400, 400), o);
      store.endFrame();
      now += 1 / 60.0;
      return r.shapePath(NotchView::kShapeId).boundingRect().size();
    };
    // The opened target is laid out without a store, which gives the final size at once; the
    // closed one is the first frame of the shared store, before there is a change to animate.
    const QSizeF closed = step(false), opened = lay(view(true)).shapePath(NotchView::kShapeId).boundingRect().size();
    for (const auto& [open, size] : {std::pair{true, opened}, {false, closed}}) {
      int frames = 0;
      while (frames < 120 && step(open) != size) ++frames;
      // The shape must settle in under 60 frames, one second of the test's clock. The cap of 120
      // in the loop stops a spring that never gets there from hanging the test.
      QVERIFY2(frames < 60, qPrintable(QString::number(frames)));
      int after = 0;
      // Anything still animating now is something other than the shape's size, such as the card's
      // fade, and it may take one more frame at most.
      while (after < 120 && store.isAnimating()) {
        step(open);
        ++after;
      }
      QVERIFY2(after <= 1, qPrintable(QStringLiteral("%1 frames after the shape settled").arg(after)));
    }
  }

  // Frames of the opening and closing that only move time are brought up to
  // date in place; each paints what laying the frame out whole paints, and
  // the shape the panel's input follows is the same.
  void refreshedFramesPaintAsLaidOut() {
    ui::ensureFontsLoaded();
    QFile chase(QStringLiteral(TOVLIN_ISLAND_FIXTURES "/t20_chase.json"));
    QVERIFY(chase.open(QIODevice::ReadOnly));
    NotchView v = view(false);
    v.state.props = FenwaPropsBridge::decode(chase.readAll());
    for (int i = 0; i < 3; ++i) v.state.others.push_back(game(10 + i, "ENG", "NZ"));
    for (const qreal scale : {1.0, 2.0}) {
      // Both ways of making a frame get their own store and cache, so neither can borrow state
      // from the other and agree by accident.
      ui::AnimationStore laid, refreshed;
      ui::LayoutCache laidCache, refreshedCache;
      ui::LayoutOptions a, b;
      a.environment = b.environment = ui::Environment().withDisplayScale(scale);
      a.store = &laid;
      b.store = &refreshed;
      a.cache = &laidCache;
      b.cache = &refreshedCache;
      const QSizeF size(400, 300);
      auto picture = [&](const ui::LayoutResult& r) {
        QImage img((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        // The image has size * scale pixels, 800 by 600 at 2x, and the ratio lets the painter keep
        // working in points.
        img.setDevicePixelRatio(scale);
        img.fill(Qt::transparent);
        QPainter painter(&img);
        ui::paint(r, painter);
        return img;
      };
      qreal now = 0;
      int frames = 0, refreshes = 0;
      // Opened, a score that pops while open, closed, and opened again before
      // the closing ends.
      struct Phase { bool open; const char* score; int most; };
      // The last field caps a phase's frames: 200 frames of 16 ms are 3.2 s, enough to settle,
      // while 12 are 0.192 s, so the final closing can start from a half-finished opening.
      for (const Phase& phase : {Phase{false, "142/3", 200}, {true, "142/3", 200}, {true, "146/3", 200},
                                 {false, "146/3", 200}, {true, "146/3", 12}, {false, "146/3", 200}}) {
        v.open = phase.open;
        v.state.props->localteamScore = phase.score;
        // The tree is built once per phase, as the flag and score change only between phases.
        // Within a phase just time moves, which is the case refresh() is for.
        const ui::View tree = v.body();
        ui::LayoutResult kept;
        for (int f = 0; f < phase.most; ++f, now += 0.016, ++frames) {
          laid.beginFrame(now);
          const ui::LayoutResult whole = ui::layout(tree, size, a);
          laid.endFrame();
          refreshed.beginFrame(now);
          // The first frame of a phase has a new tree and an empty `kept`, so it must be laid out
          // in full.
          const bool inPlace = f > 0 && ui::refresh(kept, b);
          if (inPlace) {
            ++refreshes;
          } else {
            // Begins the frame again at the same time, so the full layout starts afresh after a
            // refresh that was declined.
            refreshed.beginFrame(now);
            kept = ui::layout(tree, size, b);
          }
          refreshed.endFrame(inPlace);
          QCOMPARE(kept.animating, whole.animating);
          QCOMPARE(kept.shapePath(NotchView::kShapeId), whole.shapePath(NotchView::kShapeId));
          if (picture(kept) != picture(whole)) QFAIL(qPrintable(QStringLiteral("frame %1 at scale %2 differs").arg(frames).arg(scale)));
          // Leaving here skips the loop's increments, so the next phase starts at the same clock
          // time as the settled frame.
          if (!whole.animating && !laid.isAnimating()) break;
        }
      }
      // Without this the test would pass even if refresh() declined every time, because the
      // fallback is the same full layout. More than three quarters of the frames, say over 300 of
      // 400, must have been refreshed in place.
      QVERIFY2(refreshes > frames * 3 / 4, qPrintable(QStringLiteral("%1 of %2 frames refreshed").arg(refreshes).arg(frames)));
    }
  }
};

// The hosts are shown as widgets, so the tests need an application object. The moc output is
// included below because the Q_OBJECT class lives in this source file.
QTEST_MAIN(TestNotchView)
#include "tst_notch_view.moc"
