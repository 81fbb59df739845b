// Springs, pops, animated values and appear/disappear transitions, driven by
// explicit frame times so nothing waits on a clock.
#include "ui/animation_store.h"
#include "ui/render.h"
#include "ui/scroll_view.h"
#include "ui/ui.h"

#include <QtTest>

using namespace tovlin::ui;

namespace {
// One frame of a host: begin, lay out, end.
LayoutResult frame(AnimationStore& store, qreal t, const View& v, TextMeasurer& m) {
  store.beginFrame(t);
  LayoutOptions o;
  o.measurer = &m;
  o.store = &store;
  LayoutResult r = layout(v, {200, 100}, o);
  store.endFrame();
  return r;
}
}  // namespace

class TestAnimation : public QObject {
  Q_OBJECT
 private slots:
  void springSettlesWithinOvershoot_data();
  void springSettlesWithinOvershoot();
  void springKeepsVelocityWhenRetargeted();
  void popOnChange();
  void animatedValue();
  void boundedValueRestsPastItsBound_data();
  void boundedValueRestsPastItsBound();
  void transitions();
  void leavingViewIsRepaintedAsItFades();
  void fadeGoneWithItsViewAsksForNoFrames();
  void nestedTransitionsEnterWithTheirView();
  void untouchedStateIsDropped();
  void keptLayoutsFollowTheStore();
  void refreshKeepsWhatStaysAndFindsLeavers();
  void refreshLeavesRestingSiblingsAlone();
};

void TestAnimation::springSettlesWithinOvershoot_data() {
  QTest::addColumn<qreal>("response");
  QTest::addColumn<qreal>("damping");
  QTest::addColumn<qreal>("minPeak");
  QTest::addColumn<qreal>("maxPeak");
  // Overshoot of an underdamped spring: exp(-ζπ / sqrt(1 - ζ²)).
  QTest::newRow("notch 0.42 / 0.82") << 0.42 << 0.82 << 1.005 << 1.02;
  QTest::newRow("score pop 0.28 / 0.65") << 0.28 << 0.65 << 1.05 << 1.08;
  QTest::newRow("critically damped") << 0.3 << 1.0 << 0.999 << 1.0001;
  QTest::newRow("overdamped") << 0.3 << 1.5 << 0.99 << 1.0001;
}

void TestAnimation::springSettlesWithinOvershoot() {
  QFETCH(qreal, response);
  QFETCH(qreal, damping);
  QFETCH(qreal, minPeak);
  QFETCH(qreal, maxPeak);
  const Spring s{response, damping};
  qreal peak = 0;
  for (int i = 0; i <= 300; ++i) peak = std::max(peak, s.at(0, 1, 0, i / 100.0).value);
  QVERIFY2(peak >= minPeak && peak <= maxPeak, qPrintable(QString::number(peak)));
  const Spring::State end = s.at(0, 1, 0, 3.0);
  QVERIFY(s.settled(end, 1));
  QCOMPARE(s.at(0, 1, 0, 0).value, 0.0);
}

void TestAnimation::springKeepsVelocityWhenRetargeted() {
  AnimationStore store;
  store.beginFrame(0);
  QCOMPARE(store.animatedValue("x", 0, {0.42, 0.82}), 0.0);
  store.endFrame();
  store.beginFrame(0.1);
  QCOMPARE(store.animatedValue("x", 1, {0.42, 0.82}), 0.0);  // starts from where it is
  store.endFrame();
  store.beginFrame(0.2);
  const qreal mid = store.animatedValue("x", 1, {0.42, 0.82});
  QVERIFY(mid > 0.1 && mid < 1);
  QVERIFY(store.isAnimating());
  store.endFrame();
  store.beginFrame(0.25);
  const qreal back = store.animatedValue("x", 0, {0.42, 0.82});  // retargeted mid-flight: no jump
  QVERIFY(std::abs(back - mid) < 0.25);
  store.endFrame();
  store.beginFrame(5);
  QCOMPARE(store.animatedValue("x", 0, {0.42, 0.82}), 0.0);
  QVERIFY(!store.isAnimating());
}

void TestAnimation::popOnChange() {
  FakeTextMeasurer m;
  AnimationStore store;
  auto number = [](const QString& v) { return Text(v).popOnChange(v).id("leftScore"); };
  auto scaleOf = [](const LayoutResult& r) { return r.findKind(NodeKind::Pop)->value; };
  QCOMPARE(scaleOf(frame(store, 0, number("10/1"), m)), 1.0);  // first appearance: no pop
  QCOMPARE(scaleOf(frame(store, 0.5, number("10/1"), m)), 1.0);  // same value: no pop
  QVERIFY(!store.isAnimating());
  QCOMPARE(scaleOf(frame(store, 1.0, number("14/1"), m)), 1.14);
  QVERIFY(store.isAnimating());
  qreal lowest = 2;
  for (int i = 1; i <= 60; ++i) lowest = std::min(lowest, scaleOf(frame(store, 1.0 + i / 60.0, number("14/1"), m)));
  QVERIFY(lowest < 1.0 && lowest > 0.97);  // springs back past 1 a little
  QCOMPARE(scaleOf(frame(store, 4.0, number("14/1"), m)), 1.0);
  QVERIFY(!store.isAnimating());
}

void TestAnimation::animatedValue() {
  FakeTextMeasurer m;
  AnimationStore store;
  auto view = [](bool open) {
    return Animated("notch", open ? 400 : 300, {0.42, 0.82}, [](qreal w) { return Color(Qt::black).frame(w, 30); });
  };
  QCOMPARE(frame(store, 0, view(false), m).frame.width(), 300.0);
  QCOMPARE(frame(store, 0.1, view(true), m).frame.width(), 300.0);
  const qreal w = frame(store, 0.2, view(true), m).frame.width();
  QVERIFY(w > 300 && w < 400);
  QCOMPARE(frame(store, 3, view(true), m).frame.width(), 400.0);
  // Without a store the target is used at once.
  QCOMPARE(layout(view(true), {500, 50}, m).frame.width(), 400.0);
}

// A value held within [0, 1] closing to 0: a well damped spring's overshoot
// below 0 shows 0 and then nothing more (at rest, no more frames), while a
// lightly damped one bounces back into view and keeps animating.
void TestAnimation::boundedValueRestsPastItsBound_data() {
  QTest::addColumn<qreal>("damping");
  QTest::addColumn<bool>("bounces");
  QTest::newRow("notch 0.82") << 0.82 << false;
  QTest::newRow("critically damped") << 1.0 << false;
  QTest::newRow("bouncy 0.3") << 0.3 << true;
}

void TestAnimation::boundedValueRestsPastItsBound() {
  QFETCH(qreal, damping);
  QFETCH(bool, bounces);
  FakeTextMeasurer m;
  AnimationStore store;
  auto view = [&](bool open) {
    return Animated("open", open ? 1 : 0, {0.42, damping}, 0, 1, [](qreal p) { return Color(Qt::black).frame(100 * p + 1, 10); });
  };
  frame(store, 0, view(true), m);
  frame(store, 0.01, view(false), m);
  qreal t = 0.01;
  while (t < 3 && frame(store, t, view(false), m).frame.width() > 1) t += 1 / 60.0;
  QVERIFY(t < 1);  // at 0 well within a second
  if (!bounces) QVERIFY(!store.isAnimating());  // the frame that first shows the bound asks for no next one
  // Frames that follow while the store still animates: where it bounces, they show it.
  qreal widest = 0;
  int frames = 0;
  for (; frames < 120 && store.isAnimating(); ++frames) {
    t += 1 / 60.0;
    widest = std::max(widest, frame(store, t, view(false), m).frame.width());
  }
  QCOMPARE(widest > 2, bounces);
  if (!bounces) QVERIFY2(frames <= 2, qPrintable(QString::number(frames)));
}

void TestAnimation::transitions() {
  FakeTextMeasurer m;
  AnimationStore store;
  const Transition fade = Transition::opacity();
  const Transition grow = Transition::scale(0.92, UnitPoint::top()).combined(Transition::opacity());
  auto view = [&](bool expanded) {
    return ZStack({expanded ? Text("card").id("card").transition(grow) : Text("compact").id("compact").transition(fade)})
        .id("content");
  };
  auto progressOf = [](const LayoutResult& r, const QString& text) -> qreal {
    for (const LayoutNode* t : r.findAllKind(NodeKind::Transition))
      if (t->findText(text)) return t->value;
    return -1;
  };
  LayoutResult r = frame(store, 0, view(false), m);
  QCOMPARE(progressOf(r, "compact"), 1.0);  // present from the start: no animation
  r = frame(store, 1, view(true), m);
  QCOMPARE(progressOf(r, "card"), 0.0);
  const qreal leaving = progressOf(r, "compact");  // still drawn, fading out
  QVERIFY(leaving > 0.99);
  r = frame(store, 1.15, view(true), m);
  const qreal card = progressOf(r, "card"), compact = progressOf(r, "compact");
  QVERIFY(card > 0 && card < 1);
  QVERIFY(compact > 0 && compact < 1);
  QVERIFY(r.findText("compact"));
  QVERIFY(r.animating);
  r = frame(store, 4, view(true), m);
  QCOMPARE(progressOf(r, "card"), 1.0);
  QVERIFY(!r.findText("compact"));
  QVERIFY(!store.isAnimating());
}

// A card that enters brings its scores with it: their own fades run only when a
// score changes inside a card that is already there.
// Each frame of a leaving view's fade draws differently: its damage is where it was.
void TestAnimation::leavingViewIsRepaintedAsItFades() {
  FakeTextMeasurer m;
  AnimationStore store;
  auto view = [](bool shown) {
    return ZStack({shown ? Text("card").id("card").transition(Transition::opacity()) : View()}).id("content");
  };
  frame(store, 0, view(true), m);
  frame(store, 1, view(true), m);
  const View gone = view(false);
  const LayoutResult a = frame(store, 2, gone, m), b = frame(store, 2.05, gone, m);
  const LayoutNode* ghost = b.findText("card");
  QVERIFY(ghost);
  const QRectF damage = paintDamage(a, b);
  QVERIFY(damage.contains(ghost->frame));
}

// A score fading inside a card that leaves without a transition of its own has
// nowhere to be drawn: its fade asks for no frames.
void TestAnimation::fadeGoneWithItsViewAsksForNoFrames() {
  FakeTextMeasurer m;
  AnimationStore store;
  auto view = [](bool open) {
    const View card = VStack(0, {Text("187/4").id("187/4").transition(Transition::opacity())}).id("card");
    return ZStack({open ? card : Text("compact")}).id("content");
  };
  frame(store, 0, view(true), m);
  frame(store, 1, view(true), m);
  const LayoutResult r = frame(store, 2, view(false), m);
  QVERIFY(!r.findText("187/4"));
  QVERIFY(!r.animating);
  QVERIFY(!store.isAnimating());
}

void TestAnimation::nestedTransitionsEnterWithTheirView() {
  FakeTextMeasurer m;
  AnimationStore store;
  const Transition fade = Transition::opacity();
  auto view = [&](bool open, const QString& score) {
    const View card = VStack(0, {Text(score).id(score).transition(fade), Text("overs")}).id("card").transition(fade);
    return ZStack({open ? card : Text("compact").id("compact").transition(fade)}).id("content");
  };
  auto progressOf = [](const LayoutResult& r, const QString& text) -> qreal {
    qreal p = -1;
    for (const LayoutNode* t : r.findAllKind(NodeKind::Transition))
      if (t->findText(text)) p = t->value;  // the innermost wins
    return p;
  };
  frame(store, 0, view(false, "187/4"), m);
  LayoutResult r = frame(store, 1, view(true, "187/4"), m);
  QCOMPARE(progressOf(r, "overs"), 0.0);  // the card enters…
  QCOMPARE(progressOf(r, "187/4"), 1.0);  // …with its score in it
  r = frame(store, 1.1, view(true, "187/4"), m);
  QVERIFY(progressOf(r, "overs") > 0 && progressOf(r, "overs") < 1);
  QCOMPARE(progressOf(r, "187/4"), 1.0);
  frame(store, 4, view(true, "187/4"), m);
  r = frame(store, 5, view(true, "188/4"), m);
  QCOMPARE(progressOf(r, "188/4"), 0.0);  // a new score in a card that stays fades in
  QCOMPARE(progressOf(r, "overs"), 1.0);
  // Closed, the card's own fade can end before its score's: opened again, the
  // score enters with the card, not on its own from where its fade had got to.
  auto quick = [&](bool open) {
    const View card = VStack(0, {Text("188/4").id("188/4").transition(fade), Text("overs")})
                          .id("card")
                          .transition(Transition::opacity().animation({0.1, 1.0}));
    return ZStack({open ? card : Text("compact").id("compact").transition(fade)}).id("content");
  };
  frame(store, 6, quick(true), m);
  frame(store, 8, quick(false), m);
  frame(store, 8.2, quick(false), m);
  r = frame(store, 8.25, quick(true), m);
  QCOMPARE(progressOf(r, "overs"), 0.0);
  QCOMPARE(progressOf(r, "188/4"), 1.0);
}

void TestAnimation::untouchedStateIsDropped() {
  FakeTextMeasurer m;
  AnimationStore store;
  Views many;
  for (int i = 0; i < 50; ++i) many.push_back(Text(QString::number(i)).popOnChange(QString::number(i)).id(QString::number(i)));
  frame(store, 0, VStack(0, many), m);
  QCOMPARE(store.entryCount(), 50);
  frame(store, 1, Text("x"), m);
  QCOMPARE(store.entryCount(), 0);
}

// A tree laid out again is placed from what the last layout kept, with the
// store's values brought up to date: a spinner keeps turning, a scroll moves,
// a pop kept at rest through many frames still pops when the score changes, and
// a transition inside still fades when its view goes.
void TestAnimation::keptLayoutsFollowTheStore() {
  AnimationStore store;
  LayoutCache cache;
  LayoutOptions o;  // the process's measurer: texts are kept only for it
  o.store = &store;
  o.cache = &cache;
  o.environment = Environment().withDisplayScale(2);
  auto frameAt = [&](qreal t, const View& v) {
    store.beginFrame(t);
    LayoutResult r = layout(v, {300, 200}, o);
    store.endFrame();
    return r;
  };
  Views pills;
  for (int i = 0; i < 30; ++i) pills.push_back(Text("pill " + QString::number(i)).frame(60, 20).id(QString::number(i)));
  auto card = [&](const QString& score, bool note) {
    Views rows{Text(score).popOnChange(score, 1.3).id("score"), ActivityIndicator(),
               ScrollView(Axis::Horizontal, HStack(4, pills)).id("strip")};
    if (note) rows.push_back(Text("note").id("note").transition(Transition::opacity()));
    return VStack(4, rows).id("card");
  };
  const View a = card("187/4", true);
  LayoutResult r = frameAt(0, a);
  const qreal phase = r.findKind(NodeKind::Indicator)->value;
  for (int i = 1; i <= 30; ++i) r = frameAt(i * 0.1 + 0.05, a);
  QVERIFY(r.findKind(NodeKind::Indicator)->value != phase);
  QVERIFY(r.animating);  // the spinner asks for frames
  const QString strip = r.findKind(NodeKind::Scroll)->idPath;
  const qreal left = r.findId("1")->frame.left();
  store.setNumber(scrollKey(strip), 50);
  r = frameAt(3.2, a);
  QCOMPARE(r.findKind(NodeKind::Scroll)->value, 50.0);
  QCOMPARE(r.findId("1")->frame.left(), left - 50);
  r = frameAt(3.3, card("188/4", true));
  QCOMPARE(r.findKind(NodeKind::Pop)->value, 1.3);  // the new score pops from 1.3
  r = frameAt(3.4, card("188/4", false));
  const LayoutNode* leaving = r.findText("note");
  QVERIFY(leaving);  // fading out
  QVERIFY(r.findAllKind(NodeKind::Transition).back()->ghost);
}

// Frames where only an animated value moves refresh the last layout: what the
// closure takes from outside is the last frame's placement (its list shared,
// its fade still there), and a view the new value drops leaves with its fade.
void TestAnimation::refreshKeepsWhatStaysAndFindsLeavers() {
  FakeTextMeasurer m;
  AnimationStore store;
  LayoutCache cache;
  LayoutOptions o;
  o.measurer = &m;
  o.store = &store;
  o.cache = &cache;
  const Transition fade = Transition::opacity();
  const View stable = VStack(0, {Text("a").id("a").transition(fade), Text("b")}).id("stable");
  auto view = [&](bool open) {
    return Animated("x", open ? 1 : 0, {0.4, 1.0}, 0, 1, [=](qreal v) {
             Views rows{Color(Qt::transparent).frame(200, 60), stable, Color(Qt::black).frame(10 + 100 * v, 10)};
             if (v < 0.5) rows.push_back(Text("early").id("early").transition(fade));
             return ZStack(TopLeading, rows).frame({.maxWidth = Infinity, .maxHeight = Infinity, .alignment = TopLeading});
           })
        .id("box");
  };
  auto ghostOf = [](const LayoutResult& r, const QString& text) {
    for (const LayoutNode* t : r.findAllKind(NodeKind::Transition))
      if (t->ghost && t->findText(text)) return true;
    return false;
  };
  qreal t = 0;
  store.beginFrame(t);
  LayoutResult r = layout(view(false), {300, 100}, o);
  store.endFrame();
  const View opening = view(true);
  int frames = 0, refreshed = 0, kept = 0;
  bool left = false;
  for (; frames < 200; ++frames, t += 0.016) {
    store.beginFrame(t);
    const LayoutResult last = r;
    const bool inPlace = frames > 0 && refresh(r, o);
    if (inPlace) {
      ++refreshed;
      kept += r.findId("stable")->children.share() == last.findId("stable")->children.share();
    } else {
      store.beginFrame(t);
      r = layout(opening, {300, 100}, o);
    }
    store.endFrame(inPlace);
    QVERIFY(!ghostOf(r, "a"));
    QVERIFY(r.findText("a"));
    if (!left && !r.findText("early")) QFAIL("gone without a fade");
    left = left || ghostOf(r, "early");
    if (!r.animating && !store.isAnimating()) break;
  }
  QVERIFY(left);
  QVERIFY2(refreshed > frames * 3 / 4, qPrintable(QStringLiteral("%1 of %2 frames refreshed").arg(refreshed).arg(frames)));
  QCOMPARE(kept, refreshed);
}

// A view entering beside one at rest under the same id: refreshed frames visit
// only the one entering, and the other is not taken for a leaver.
void TestAnimation::refreshLeavesRestingSiblingsAlone() {
  FakeTextMeasurer m;
  AnimationStore store;
  LayoutCache cache;
  LayoutOptions o;
  o.measurer = &m;
  o.store = &store;
  o.cache = &cache;
  const Transition fade = Transition::opacity();
  auto view = [&](bool both) {
    Views v{Text("b").id("b").transition(fade)};
    if (both) v.push_back(Text("a").id("a").transition(fade));
    return ZStack(v).id("x");
  };
  store.beginFrame(0);
  LayoutResult r = layout(view(false), {200, 100}, o);
  store.endFrame();
  const View both = view(true);
  int refreshed = 0;
  for (int f = 0; f < 100; ++f) {
    const qreal t = 1 + f * 0.016;
    store.beginFrame(t);
    const bool inPlace = f > 0 && refresh(r, o);
    if (!inPlace) {
      store.beginFrame(t);
      r = layout(both, {200, 100}, o);
    }
    refreshed += inPlace;
    store.endFrame(inPlace);
    for (const LayoutNode* n : r.findAllKind(NodeKind::Transition)) {
      if (n->ghost) QFAIL(qPrintable(QStringLiteral("frame %1: a ghost of %2").arg(f).arg(n->leaf().text)));
      if (n->findText("b")) QCOMPARE(n->value, 1.0);
    }
    if (!r.animating && !store.isAnimating()) break;
  }
  QVERIFY(refreshed > 3);
}

QTEST_MAIN(TestAnimation)
#include "tst_animation.moc"
