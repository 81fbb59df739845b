// The widget host: renders only when told, routes hover and taps to the
// areas of the last layout, exposes shapes as regions.
#include "ui/host.h"
#include "ui/image_cache.h"
#include "ui/ui.h"

#include <QPainter>
#include <QtTest>

using namespace tovlin::ui;

class TestHost : public QObject {
  Q_OBJECT
 private slots:
  void idleHostSchedulesNothing();
  void tapsReachTheirArea();
  void hoverEntersAndLeaves_data();
  void hoverEntersAndLeaves();
  void hoverFollowsTheLayout();
  void regionOfAShape();
  void animationRunsThenStops();
  void changesWhileAnimatingWaitForTheNextFrame();
  void rerendersOnlyForItsImages();
  void theSameTreeLaysOutNothing();
  void wheelScrollsAndStaysInRange();
  void dragScrollsWhereTheViewIsDrawn();
  void spinnerAsksForFewFrames();
  void framesPaintWhatChangedOnly();
  void popFramesRepaintOnlyTheScore();
  void refreshedFramesKeepAreasRight();
};

void TestHost::idleHostSchedulesNothing() {
  Host host;
  host.resize(200, 50);
  host.setView([] { return Text("idle"); });
  host.layoutNow();
  const int renders = host.renderCount();
  QVERIFY(!host.isAnimating());
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  QCOMPARE(host.renderCount(), renders);
  host.invalidate();
  host.layoutNow();
  QCOMPARE(host.renderCount(), renders + 1);
  host.layoutNow();  // nothing changed since
  QCOMPARE(host.renderCount(), renders + 1);
}

void TestHost::tapsReachTheirArea() {
  Host host;
  host.resize(200, 50);
  int left = 0, right = 0, menu = 0;
  host.setView([&] {
    return HStack(0, {Button(Color(Qt::red).frame(100, 50), [&] { ++left; }),
                      Color(Qt::blue).frame(100, 50).onTap([&] { ++right; }).onSecondaryTap([&](QPointF) { ++menu; })});
  });
  host.show();
  host.layoutNow();
  QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(20, 20));
  QCOMPARE(left, 1);
  QCOMPARE(right, 0);
  QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(150, 20));
  QCOMPARE(right, 1);
  QTest::mouseClick(&host, Qt::RightButton, {}, QPoint(150, 20));
  QCOMPARE(menu, 1);
  QCOMPARE(right, 1);
  // Pressed in one area and released in another: no tap.
  QTest::mousePress(&host, Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseRelease(&host, Qt::LeftButton, {}, QPoint(150, 20));
  QCOMPARE(left, 1);
  QCOMPARE(right, 1);
}

void TestHost::hoverEntersAndLeaves_data() {
  QTest::addColumn<bool>("read");
  QTest::newRow("on the shape") << false;
  // The area of an input around a reader follows the shape its content sets.
  QTest::newRow("around a reader") << true;
}

void TestHost::hoverEntersAndLeaves() {
  QFETCH(bool, read);
  Host host;
  host.resize(300, 40);
  QList<bool> events;
  host.setView([&] {
    const View capsule = Capsule().fill(QColor(Qt::black)).frame(100, 40).contentShape(Capsule());
    return (read ? EnvironmentReader([capsule](const Environment&) { return capsule; }) : capsule)
        .onHover([&](bool in) { events << in; });
  });
  host.show();
  host.layoutNow();
  QTest::mouseMove(&host, QPoint(10, 20));  // outside the capsule's frame
  QVERIFY(events.isEmpty());
  QTest::mouseMove(&host, QPoint(150, 20));
  QCOMPARE(events, QList<bool>{true});
  QTest::mouseMove(&host, QPoint(160, 22));
  QCOMPARE(events, QList<bool>{true});
  QTest::mouseMove(&host, QPoint(101, 1));  // inside the frame, outside the rounded end
  QCOMPARE(events, (QList<bool>{true, false}));
  QTest::mouseMove(&host, QPoint(150, 20));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&host, &leave);
  QCOMPARE(events, (QList<bool>{true, false, true, false}));
}

void TestHost::hoverFollowsTheLayout() {
  Host host;
  host.resize(300, 40);
  QList<bool> events;
  bool wide = false;
  host.setView([&] {
    return Color(Qt::black).frame(wide ? 300 : 100, 40).onHover([&](bool in) { events << in; }).id("notch");
  });
  host.show();
  host.layoutNow();
  QTest::mouseMove(&host, QPoint(20, 20));  // beside the narrow shape
  QVERIFY(events.isEmpty());
  wide = true;  // the shape grows under the still pointer
  host.invalidate();
  host.layoutNow();
  QCOMPARE(events, QList<bool>{true});
  host.invalidate();
  host.layoutNow();  // same layout again: no new events
  QCOMPARE(events, QList<bool>{true});
}

void TestHost::regionOfAShape() {
  Host host;
  host.resize(400, 60);
  host.setView([] {
    return Color(Qt::black).clipShape(UnevenRoundedRectangle({0, 32, 32, 0}, CornerStyle::Continuous)).frame(348, 60).id("notch");
  });
  host.layoutNow();
  const QRegion r = host.region("notch");
  QVERIFY(r.contains(QPoint(200, 30)));
  QVERIFY(r.contains(QPoint(27, 1)));
  QVERIFY(!r.contains(QPoint(27, 59)));
  QVERIFY(!r.contains(QPoint(10, 30)));
  QVERIFY(host.region("missing").isEmpty());
}

void TestHost::animationRunsThenStops() {
  Host host;
  host.resize(400, 40);
  bool open = false;
  int builds = 0;
  host.setView([&] {
    ++builds;
    return Animated("w", open ? 400 : 300, {0.2, 1.0}, [](qreal w) { return Color(Qt::black).frame(w, 40).id("shape"); });
  });
  host.show();
  host.layoutNow();
  QVERIFY(!host.isAnimating());
  open = true;
  host.invalidate();
  host.layoutNow();
  QVERIFY(host.isAnimating());
  const int start = host.renderCount();
  QTRY_VERIFY_WITH_TIMEOUT(!host.isAnimating(), 5000);
  QVERIFY(host.renderCount() > start + 3);
  QCOMPARE(host.lastLayout().findId("shape")->frame.width(), 400.0);
  QCOMPARE(builds, 2);  // frames lay out the tree of the last change again, they do not build a new one
}

// A change while frames run (a crest arriving mid-opening) is laid out by the
// next frame, not by a layout and a paint of its own between two frames.
void TestHost::changesWhileAnimatingWaitForTheNextFrame() {
  Host host;
  host.resize(400, 40);
  bool open = false;
  int builds = 0;
  host.setView([&] {
    ++builds;
    return Animated("w", open ? 400 : 300, {0.6, 1.0}, [](qreal w) { return Color(Qt::black).frame(w, 40).id("shape"); });
  });
  host.show();
  host.layoutNow();
  open = true;
  host.invalidate();
  host.layoutNow();
  QVERIFY(host.isAnimating());
  const int renders = host.renderCount(), built = builds;
  for (int i = 0; i < 5; ++i) {
    host.invalidate();
    QCoreApplication::processEvents();
  }
  QVERIFY(host.renderCount() <= renders + 2);  // a frame or two may come due meanwhile
  QTRY_VERIFY(builds > built);
  QTRY_VERIFY_WITH_TIMEOUT(!host.isAnimating(), 5000);
  QCOMPARE(host.lastLayout().findId("shape")->frame.width(), 400.0);
  const int settled = builds;
  host.invalidate();  // settled: laid out on the next turn of the loop
  QTRY_COMPARE(builds, settled + 1);
}

void TestHost::rerendersOnlyForItsImages() {
  Host host;
  host.resize(50, 50);
  const QUrl mine("https://127.0.0.1:1/mine.png");
  host.setView([&] { return AsyncImage(mine, Color(Qt::gray)).frame(24, 24); });
  host.show();
  host.layoutNow();
  QVERIFY(host.lastLayout().imageUrls.contains(mine));
  const int renders = host.renderCount();
  emit ImageCache::instance().imageArrived(QUrl("https://127.0.0.1:1/other.png"));
  host.layoutNow();
  QCOMPARE(host.renderCount(), renders);
  emit ImageCache::instance().imageArrived(mine);
  host.layoutNow();
  QCOMPARE(host.renderCount(), renders + 1);
}

// A change that gives back the tree the host has (a poll with the same
// scores) lays out and paints nothing; what else a layout reads still counts.
void TestHost::theSameTreeLaysOutNothing() {
  Host host;
  host.resize(200, 40);
  const View tree = ScrollView(Axis::Horizontal, Text("a line far longer than its window").id("line")).id("strip");
  int builds = 0, paints = 0;
  host.setView([&] {
    ++builds;
    return tree;
  });
  QObject::connect(&host, &Host::painted, [&] { ++paints; });
  host.show();
  QVERIFY(QTest::qWaitForWindowExposed(&host));
  QTRY_VERIFY(paints > 0);
  const int renders = host.renderCount(), painted = paints;
  host.invalidate();
  host.layoutNow();
  QCOMPARE(builds, 2);
  QCOMPARE(host.renderCount(), renders);
  QCoreApplication::processEvents();
  QCOMPARE(paints, painted);
  const QString key = scrollKey(host.lastLayout().findId("strip")->idPath);
  host.animations().setNumber(key, 30);  // a scroll offset
  host.invalidate();
  host.layoutNow();
  QCOMPARE(host.renderCount(), renders + 1);
  ImageCache::instance().clear();  // what images show may have changed
  host.invalidate();
  host.layoutNow();
  QCOMPARE(host.renderCount(), renders + 2);
  host.setEnvironment(Environment().withColorScheme(ColorScheme::Dark));
  host.layoutNow();
  QCOMPARE(host.renderCount(), renders + 3);
  host.invalidate();
  host.layoutNow();
  QCOMPARE(host.renderCount(), renders + 3);
  QTRY_VERIFY(paints > painted);
}

void TestHost::wheelScrollsAndStaysInRange() {
  Host host;
  host.resize(100, 30);
  host.setView([] {
    Views boxes;
    for (int i = 0; i < 5; ++i) boxes.push_back(Color(Qt::red).frame(40, 30).id(QString::number(i)));
    return ScrollView(Axis::Horizontal, HStack(0, boxes)).id("strip");
  });
  host.show();
  host.layoutNow();
  QCOMPARE(host.lastLayout().findId("0")->frame.left(), 0.0);
  auto wheel = [&](int dx) {
    QWheelEvent e(QPointF(50, 15), host.mapToGlobal(QPointF(50, 15)), QPoint(dx, 0), QPoint(), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&host, &e);
    host.layoutNow();
  };
  wheel(-30);
  QCOMPARE(host.lastLayout().findId("2")->frame.left(), 50.0);
  wheel(-500);  // 200 of content in 100: at most 100 off
  QCOMPARE(host.lastLayout().findId("2")->frame.left(), -20.0);
  QVERIFY(!host.lastLayout().findId("0"));  // more than half a view out of sight: not placed
  wheel(1000);
  QCOMPARE(host.lastLayout().findId("0")->frame.left(), 0.0);
}

// A press past the slop along the axis drags the content, through the
// offset that moves the scroll view away from its layout frame, and the
// release presses nothing.
void TestHost::dragScrollsWhereTheViewIsDrawn() {
  Host host;
  host.resize(100, 120);
  int taps = 0;
  host.setView([&] {
    Views boxes;
    for (int i = 0; i < 5; ++i) boxes.push_back(Color(Qt::red).frame(40, 30).id(QString::number(i)).onTap([&] { ++taps; }));
    return ScrollView(Axis::Horizontal, HStack(0, boxes)).id("strip").frame(100, 30).offset(0, 40);
  });
  host.show();
  host.layoutNow();
  const LayoutNode* scroll = host.lastLayout().findKind(NodeKind::Scroll);
  QVERIFY(scroll);
  const QString key = scrollKey(scroll->idPath);
  const qreal y = scroll->frame.center().y() + 40;  // drawn 40 below its layout frame
  QVERIFY(!scroll->frame.contains(QPointF(80, y)));
  auto send = [&](QEvent::Type type, qreal x, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(x, y), host.mapToGlobal(QPointF(x, y)), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&host, &e);
  };
  send(QEvent::MouseButtonPress, 80, Qt::LeftButton);
  send(QEvent::MouseMove, 78, Qt::LeftButton);  // within the slop: not yet a drag
  QCOMPARE(host.animations().number(key).value_or(0), 0.0);
  send(QEvent::MouseMove, 50, Qt::LeftButton);
  send(QEvent::MouseMove, 20, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, 20, Qt::NoButton);
  QCOMPARE(host.animations().number(key).value_or(0), 60.0);
  QCOMPARE(taps, 0);
  send(QEvent::MouseButtonPress, 20, Qt::LeftButton);  // a plain click still taps
  send(QEvent::MouseButtonRelease, 20, Qt::NoButton);
  QCOMPARE(taps, 1);
}

void TestHost::spinnerAsksForFewFrames() {
  Host host;
  host.resize(40, 40);
  host.setView([] { return ActivityIndicator(); });
  host.show();
  host.layoutNow();
  QVERIFY(host.isAnimating());
  QCOMPARE(host.lastLayout().frameIntervalMs, 100);
}

// Each frame repaints only what moved, over the picture of the last paint: the
// result must be the picture a whole paint of the same layout gives, at either
// scale (QT_SCALE_FACTOR), growing and shrinking; a frame that changes no pixel
// (a spring past its clamp) is not painted. Alone, the shape is what a frame
// paints first, opaque: the host clears only around it and its corners.
void TestHost::framesPaintWhatChangedOnly() {
  for (const bool alone : {false, true}) {
    Host host;
    host.resize(300, 120);
    bool open = false;
    host.setView([&] {
      const View moving = Animated("w", open ? 1 : 0, {0.25, 0.6}, 0, 1, [](qreal c) {
        return ZStack({Color(Qt::black), Text("moving").foregroundColor(Qt::white)})
            .frame(80 + 160 * c, 30 + 60 * c)
            .clipShape(UnevenRoundedRectangle({0, 12 + 10 * c, 12 + 10 * c, 0}, CornerStyle::Continuous));
      });
      if (alone) return moving.frame({.maxWidth = Infinity, .maxHeight = Infinity, .alignment = Top});
      const View still = Text("still").padding(6).background(RoundedRectangle(8).fill(Qt::darkGray)).id("still");
      // A blur over the moving shape: what it reads changes though it does not.
      const View blur = Circle().fill(Material::UltraThin).frame(40, 40).padding(Edges{44, 150, 0, 0});
      return ZStack(TopLeading, {VStack(4, HAlign::Center, {still, moving}).frame({.maxWidth = Infinity, .maxHeight = Infinity, .alignment = Top}),
                                 blur});
    });
    int paints = 0, mismatches = 0;
    QObject::connect(&host, &Host::painted, [&] {
      ++paints;
      const QImage shown = host.picture();  // the window's own pixels: painted there, nowhere else
      QImage whole(shown.size(), QImage::Format_ARGB32_Premultiplied);
      whole.setDevicePixelRatio(shown.devicePixelRatio());
      whole.fill(Qt::transparent);
      {
        QPainter p(&whole);
        paint(host.lastLayout(), p);
      }
      if (shown.isNull() || whole != shown) ++mismatches;
    });
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QTRY_VERIFY(paints > 0);
    open = true;
    host.invalidate();
    QTRY_VERIFY_WITH_TIMEOUT(host.isAnimating(), 2000);
    const int renders = host.renderCount(), before = paints;
    QTRY_VERIFY_WITH_TIMEOUT(!host.isAnimating(), 5000);
    QCOMPARE(mismatches, 0);
    QVERIFY(paints - before > 3);
    QVERIFY2(paints - before < host.renderCount() - renders, "the overshoot past the clamp paints nothing");
    open = false;
    host.invalidate();
    QTRY_VERIFY_WITH_TIMEOUT(host.isAnimating(), 2000);
    QTRY_VERIFY_WITH_TIMEOUT(!host.isAnimating(), 5000);
    QCOMPARE(mismatches, 0);
  }
}

// A score's pop moves no frame: its frames are not laid out (only the one
// that settles is, whole), and each repaints the score's area alone with the
// new scale, the picture a whole paint of the same layout gives.
void TestHost::popFramesRepaintOnlyTheScore() {
  Host host;
  host.resize(300, 60);
  QString score = "10";
  host.setView([&] {
    return HStack(0, VAlign::Center, {Text(score).popOnChange(score).id("score"), Spacer(),
                                      Text("far away").id("still")})
        .padding(10)
        .id("row");
  });
  QRectF damage;
  int paints = 0, mismatches = 0;
  struct Filter : QObject {
    QRectF* damage;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) *damage |= QRectF(static_cast<QPaintEvent*>(e)->rect());
      return false;
    }
  } filter;
  filter.damage = &damage;
  host.installEventFilter(&filter);
  QObject::connect(&host, &Host::painted, [&] {
    ++paints;
    QImage whole(host.picture().size(), QImage::Format_ARGB32_Premultiplied);
    whole.setDevicePixelRatio(host.picture().devicePixelRatio());
    whole.fill(Qt::transparent);
    {
      QPainter p(&whole);
      paint(host.lastLayout(), p);
    }
    if (whole != host.picture()) ++mismatches;
  });
  host.show();
  QVERIFY(QTest::qWaitForWindowExposed(&host));
  QTRY_VERIFY(paints > 0);
  score = "104";
  host.invalidate();
  host.layoutNow();
  QVERIFY(host.isAnimating());
  const int renders = host.renderCount(), frames = host.frameCount();
  const QRectF scoreFrame = host.lastLayout().findId("score")->frame;
  damage = QRectF();
  QTRY_VERIFY_WITH_TIMEOUT(host.frameCount() > frames + 3, 2000);
  QCOMPARE(host.renderCount(), renders);
  QVERIFY(host.lastLayout().findKind(NodeKind::Pop)->value > 1);
  // The score grown by its pop, and the margin strokes and glyphs get.
  const QRectF popped = QRectF(scoreFrame.center() - QPointF(scoreFrame.width(), scoreFrame.height()) * 0.57,
                               scoreFrame.size() * 1.14).adjusted(-5, -5, 5, 5);
  QVERIFY2(popped.contains(damage), qPrintable(QStringLiteral("damage %1,%2 %3x%4").arg(damage.x()).arg(damage.y()).arg(damage.width()).arg(damage.height())));
  QVERIFY(!damage.intersects(host.lastLayout().findId("still")->frame));
  QTRY_VERIFY_WITH_TIMEOUT(!host.isAnimating(), 5000);
  QCOMPARE(host.renderCount(), renders + 1);  // the frame that settles
  QCOMPARE(host.lastLayout().findKind(NodeKind::Pop)->value, 1.0);
  QCOMPARE(mismatches, 0);
}

// Animated content that keeps its size is placed again on its own each frame
// (no whole layout): taps and regions follow where it is now.
void TestHost::refreshedFramesKeepAreasRight() {
  Host host;
  host.resize(300, 60);
  bool right = false;
  int taps = 0;
  host.setView([&] {
    return Animated("x", right ? 1 : 0, {0.6, 1.0}, [&](qreal v) {
      return Color(Qt::black)
          .frame(40, 40)
          .onTap([&] { ++taps; })
          .id("box")
          .padding(Edge::Leading, 200 * v)
          .frame({.maxWidth = Infinity, .maxHeight = Infinity, .alignment = TopLeading});
    });
  });
  host.show();
  host.layoutNow();
  right = true;
  host.invalidate();
  host.layoutNow();
  const int renders = host.renderCount(), frames = host.frameCount();
  QTRY_VERIFY_WITH_TIMEOUT(host.frameCount() > frames + 5, 2000);
  QVERIFY(host.isAnimating());
  QCOMPARE(host.renderCount(), renders);
  const QRectF box = host.lastLayout().findId("box")->frame;
  QVERIFY(box.left() > 20 && box.left() < 190);
  QVERIFY(host.region("box").contains(box.center().toPoint()));
  QVERIFY(QRectF(host.region("box").boundingRect()).adjusted(-1, -1, 1, 1).contains(box));
  QTest::mouseClick(&host, Qt::LeftButton, {}, box.center().toPoint());
  QCOMPARE(taps, 1);
  QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(int(box.left()) - 4, 20));
  QCOMPARE(taps, 1);
  QTRY_VERIFY_WITH_TIMEOUT(!host.isAnimating(), 5000);
  QCOMPARE(host.renderCount(), renders + 1);
  QCOMPARE(host.lastLayout().findId("box")->frame.left(), 200.0);
}

QTEST_MAIN(TestHost)
#include "tst_host.moc"
