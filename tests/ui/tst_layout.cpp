// Layout as rectangles, with fixed glyph metrics: each character is half its
// font size wide (17 → 8.5), a line is 1.2 × size high, the baseline at 0.9 × size.
#include "ui/animation_store.h"
#include "ui/layout_cache.h"
#include "ui/ui.h"

#include <QtTest>

using namespace tovlin::ui;

namespace {

// An environment key is a type with a Value and a default: reading it where no ancestor has set it
// gives false, as the first probe in environmentKeys shows.
struct FlagKey { using Value = bool; static Value defaultValue() { return false; } };

// Lays badges left to right and wraps, as the ball strip does.
class WrapLayout : public Layout {
 public:
  explicit WrapLayout(qreal spacing) : spacing_(spacing) {}
  // Fills rows greedily. With five 30 × 20 badges, spacing 4 and width 100, x runs 30, 64, 98; the
  // fourth would need 98 + 4 + 30 = 132, so it opens a second row and the height is 20 + 4 + 20 =
  // 44.
  QSizeF sizeThatFits(const Proposal& p, const LayoutSubviews& subs) const override {
    // A missing, infinite, NaN, zero or negative width all become 10000, so the wrap test below
    // always compares against a usable number.
    const qreal L = p.width && std::isfinite(*p.width) && *p.width > 0 ? *p.width : 10000;
    qreal x = 0, row = 0, total = 0;
    for (const LayoutSubview& s : subs) {
      const QSizeF z = s.sizeThatFits({});
      // The x > 0 test keeps a badge wider than L on the row it starts; without it such a badge
      // would first add an empty row.
      if (x > 0 && x + spacing_ + z.width() > L) { total += row + spacing_; x = z.width(); row = z.height(); }
      else { x += (x > 0 ? spacing_ : 0) + z.width(); row = std::max(row, z.height()); }
    }
    // Claims the whole width L, not the longest row, so the bounds given for placing break rows
    // where the measuring did. The last row is still open after the loop, hence the + row.
    return subs.empty() ? QSizeF(0, 0) : QSizeF(L, total + row);
  }
  // Must break rows exactly as sizeThatFits does, or badges would land outside the height it
  // claimed. Any change to the wrap rule belongs in both.
  void placeSubviews(const QRectF& b, const Proposal&, const LayoutSubviews& subs) const override {
    qreal x = b.left(), y = b.top(), row = 0;
    for (const LayoutSubview& s : subs) {
      const QSizeF z = s.sizeThatFits({});
      // The half point of slack absorbs rounding of the bounds, so a row that just fitted when
      // measured does not wrap when placed.
      if (x > b.left() && x + spacing_ + z.width() > b.right() + 0.5) { y += row + spacing_; x = b.left(); row = 0; }
      if (x > b.left()) x += spacing_;
      // Proposes each badge the size it was measured at, so it cannot answer with another one and
      // run into its neighbour.
      s.place({x, y}, UnitPoint::topLeading(), Proposal(z));
      row = std::max(row, z.height());
      x += z.width();
    }
  }

 private:
  qreal spacing_;
};

// Color takes whatever it is offered, so the frame alone decides the size and the expected
// rectangles need no text metrics.
View box(qreal w, qreal h) { return Color(Qt::red).frame(w, h); }

}  // namespace

class TestLayout : public QObject {
  Q_OBJECT
 private slots:
  void stacks_data();
  void stacks();
  void priorityGoesFirst();
  void fixedSizeUsesIdeal();
  void negativePadding();
  void text_data();
  void text();
  void zstackAlignment_data();
  void zstackAlignment();
  void firstTextBaseline();
  void wrappingLayout();
  void widthReader();
  void degenerateNumbers();
  void environmentKeys();
  void lookups();
  void scrollViewPlacesWhatIsInView();
  void lazyStackPlacesAsAStackDoes();
  void lazyStackKeepsSizesAcrossLayouts();
  void layoutsKeepWhatTheyDerive();
};

// Each row: a view laid out in a canvas, and the expected frames of the root's children.
void TestLayout::stacks_data() {
  QTest::addColumn<View>("view");
  QTest::addColumn<QSizeF>("canvas");
  QTest::addColumn<QList<QRectF>>("frames");

  // Each child is offered 150 / 2 = 75. The first accepts, the second is held at its minimum of
  // 100, and the total of 175 runs past the canvas instead of squeezing either.
  QTest::newRow("max 100 and min 100 share 150, overflowing")
      << HStack(0, {Color(Qt::red).frame({.maxWidth = 100}), Color(Qt::blue).frame({.minWidth = 100})})
      << QSizeF(150, 20) << QList<QRectF>{{0, 0, 75, 20}, {75, 0, 100, 20}};
  // Two characters are 2 × 8.5 = 17 wide, which leaves 100 - 34 = 66 for the spacer. It has no
  // height, so centring puts it at 20.4 / 2 = 10.2.
  QTest::newRow("spacer pushes to the ends")
      << HStack(0, {Text("ab"), Spacer(), Text("cd")}) << QSizeF(100, 20)
      << QList<QRectF>{{0, 0, 17, 20.4}, {17, 10.2, 66, 0}, {83, 0, 17, 20.4}};
  // Spacing comes off first: 320 - 2 × 10 = 300, then a third each.
  QTest::newRow("equal shares after spacing")
      << HStack(10, {Color(Qt::red), Color(Qt::green), Color(Qt::blue)}) << QSizeF(320, 10)
      << QList<QRectF>{{0, 0, 100, 10}, {110, 0, 100, 10}, {220, 0, 100, 10}};
  // An even split would offer 66.7 to each. Asking the rigid box first takes 80 out, and the two
  // colours share the remaining 120.
  QTest::newRow("least flexible first: fixed box keeps its width")
      << HStack(0, {Color(Qt::red), box(80, 10), Color(Qt::blue)}) << QSizeF(200, 10)
      << QList<QRectF>{{0, 0, 60, 10}, {60, 0, 80, 10}, {140, 0, 60, 10}};
  QTest::newRow("spacer minimum length holds")
      << HStack(0, {box(60, 10), Spacer(20), box(60, 10)}) << QSizeF(140, 10)
      << QList<QRectF>{{0, 0, 60, 10}, {60, 5, 20, 0}, {80, 0, 60, 10}};
  // Empty yields no child in the result, so two frames are expected and a single gap: 20 + 10 + 20
  // = 50.
  QTest::newRow("empty children take no spacing")
      << HStack(10, {box(20, 10), Empty(), box(20, 10)}) << QSizeF(50, 10)
      << QList<QRectF>{{0, 0, 20, 10}, {30, 0, 20, 10}};
  QTest::newRow("vstack trailing alignment")
      << VStack(4, HAlign::Trailing, {box(40, 10), box(20, 10)}) << QSizeF(40, 24)
      << QList<QRectF>{{0, 0, 40, 10}, {20, 14, 20, 10}};
  QTest::newRow("hstack bottom alignment")
      << HStack(0, VAlign::Bottom, {box(10, 30), box(10, 10)}) << QSizeF(20, 30)
      << QList<QRectF>{{0, 0, 10, 30}, {10, 20, 10, 10}};
  // The text's frame stretches to 200 although its glyphs need 17. The box below does not stretch
  // and is centred at (200 - 10) / 2 = 95.
  QTest::newRow("infinite max width fills, content leading")
      << VStack(0, {Text("ab").frame({.maxWidth = Infinity, .alignment = Leading}), box(10, 10)})
      << QSizeF(200, 30.4) << QList<QRectF>{{0, 0, 200, 20.4}, {95, 20.4, 10, 10}};
  // Having both limits makes the frame flexible between 30 and 50: it takes 50, though the letter
  // needs only 8.5, and the spacer gets the other 50.
  QTest::newRow("min and max both: the proposal clamped")
      << HStack(0, {Text("a").frame({.minWidth = 30, .maxWidth = 50}), Spacer(0)}) << QSizeF(100, 20.4)
      << QList<QRectF>{{0, 0, 50, 20.4}, {50, 10.2, 50, 0}};
}

void TestLayout::stacks() {
  QFETCH(View, view);
  QFETCH(QSizeF, canvas);
  QFETCH(QList<QRectF>, frames);
  FakeTextMeasurer m;
  const LayoutResult r = layout(view, canvas, m);
  // Checked before the loop, because child(i) is read for every expected frame.
  QCOMPARE(r.childCount(), int(frames.size()));
  for (int i = 0; i < frames.size(); ++i) {
    // Expected frames are relative to the root, whose own position depends on how it sits in the
    // canvas, for instance when it overflows.
    const QRectF got = r.child(i).frame.translated(-r.frame.topLeft());
    const QRectF& want = frames[i];
    // Sums of values such as 20.4 are not exact in binary, so frames are compared with a small
    // absolute tolerance.
    auto near = [](qreal a, qreal b) { return std::abs(a - b) < 1e-6; };
    if (!near(got.x(), want.x()) || !near(got.y(), want.y()) || !near(got.width(), want.width()) ||
        !near(got.height(), want.height()))
      QFAIL(qPrintable(QString("child %1: got %2,%3 %4x%5").arg(i).arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
  }
}

void TestLayout::priorityGoesFirst() {
  FakeTextMeasurer m;
  // Both want 85; the one with priority gets it all and the other takes the rest.
  const auto r = layout(HStack(0, {Text("aaaaaaaaaa").lineLimit(1), Text("bbbbbbbbbb").lineLimit(1).layoutPriority(1)}),
                        {120, 30}, m);
  QCOMPARE(r.findText("bbbbbbbbbb")->frame.width(), 85.0);
  const LayoutNode* low = r.findText("aaaaaaaaaa");
  // Ten characters need 85, so 120 - 85 = 35 remains for the text without priority, and it has to
  // be cut.
  QVERIFY(low->frame.width() <= 35.0);
  QVERIFY(low->textFit->truncated);
  QVERIFY(low->textFit->shownText.endsWith(QChar(0x2026)));
}

void TestLayout::fixedSizeUsesIdeal() {
  FakeTextMeasurer m;
  const auto r = layout(HStack(0, {Text("a long line of text").fixedSize()}), {50, 100}, m);
  // Nineteen characters at 8.5 make 161.5, kept on one line although the canvas is only 50 wide.
  QCOMPARE(r.child(0).frame.width(), 19 * 8.5);
  QCOMPARE(r.child(0).frame.height(), 20.4);
  // Vertical only: wraps in the width, keeps every line.
  const auto v = layout(Text("aaaa bbbb cccc").lineLimit(1).fixedSize(false, true), {40, 100}, m);
  // Freeing the height does not lift the line limit: the text still has one line.
  QCOMPARE(v.findKind(NodeKind::Text)->textFit->lineCount, 1);
  const auto w = layout(Text("aaaa bbbb cccc").fixedSize(false, true), {40, 10}, m);
  // In 40 points one word of 34 fits but two with a space need 76.5, so there are three lines,
  // kept even though the canvas is 10 high, less than a single line.
  QCOMPARE(w.findKind(NodeKind::Text)->textFit->lineCount, 3);
}

void TestLayout::negativePadding() {
  FakeTextMeasurer m;
  const auto r = layout(HStack(0, {box(50, 50).padding(-10), box(10, 10)}), {40, 30}, m);
  // Padding of -10 on every side makes the outer frame 50 - 20 = 30, while the box inside keeps
  // its 50 × 50 and sticks out by 10 all round. The neighbour is placed by the outer frame, at 30.
  QCOMPARE(r.child(0).frame.size(), QSizeF(30, 30));
  const QRectF inner = r.child(0).child(0).frame.translated(-r.child(0).frame.topLeft());
  QCOMPARE(inner, QRectF(-10, -10, 50, 50));
  QCOMPARE(r.child(1).frame.left() - r.frame.left(), 30.0);
}

void TestLayout::text_data() {
  QTest::addColumn<View>("view");
  QTest::addColumn<qreal>("width");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<qreal>("scale");
  QTest::addColumn<bool>("tightened");

  QTest::newRow("fits") << View(Text("aa bb")) << 100.0 << "aa bb" << 1.0 << false;
  // 40 points hold four characters (34), but "aa bb" needs 42.5, so every space becomes a break.
  QTest::newRow("wraps at spaces") << View(Text("aa bb cc")) << 40.0 << "aa\nbb\ncc" << 1.0 << false;
  QTest::newRow("line limit truncates the tail") << Text("aa bb cc").lineLimit(2) << 40.0 << QString("aa\nbb") + QChar(0x2026) << 1.0 << false;
  // The ellipsis counts as a character: six letters and it make 7 × 8.5 = 59.5, just within 60.
  QTest::newRow("one line truncates") << Text("abcdefghij").lineLimit(1) << 60.0 << QString("abcdef") + QChar(0x2026) << 1.0 << false;
  // The text is 85 wide and 80 is offered; tightening alone closes the gap, so the scale must stay
  // at 1.
  QTest::newRow("tightening before shrinking") << Text("abcdefghij").lineLimit(1).allowsTightening() << 80.0 << "abcdefghij" << 1.0 << true;
  // 68 / 85 = 0.8, which lies above the floor of 0.5, so all ten letters stay.
  QTest::newRow("shrinks to fit") << Text("abcdefghij").lineLimit(1).minimumScaleFactor(0.5) << 68.0 << "abcdefghij" << 0.8 << false;
  // Fitting 85 into 34 would need a scale of 0.4. At the floor of 0.8 a character is 6.8 wide, so
  // five fit: four letters and the ellipsis.
  QTest::newRow("shrinks to the floor, then truncates")
      << Text("abcdefghij").lineLimit(1).minimumScaleFactor(0.8) << 34.0 << QString("abcd") + QChar(0x2026) << 0.8 << false;
  QTest::newRow("a long word breaks anywhere") << View(Text("abcdefghij")) << 40.0 << "abcd\nefgh\nij" << 1.0 << false;
  QTest::newRow("explicit newline") << View(Text("ab\ncd")) << 100.0 << "ab\ncd" << 1.0 << false;
}

void TestLayout::text() {
  QFETCH(View, view);
  QFETCH(qreal, width);
  QFETCH(QString, shown);
  QFETCH(qreal, scale);
  QFETCH(bool, tightened);
  FakeTextMeasurer m;
  // The zero-length spacer takes up what the text leaves, so the text's frame can be checked
  // against the offered width on its own.
  const auto r = layout(HStack(0, {view, Spacer(0)}), {width, 200}, m);
  const LayoutNode* t = r.findKind(NodeKind::Text);
  QVERIFY(t);
  QCOMPARE(t->textFit->shownText, shown);
  QVERIFY(std::abs(t->textFit->scale - scale) < 0.01);
  QCOMPARE(t->textFit->tightened, tightened);
  QVERIFY(t->frame.width() <= width + 1e-6);
}

void TestLayout::zstackAlignment_data() {
  QTest::addColumn<Alignment>("alignment");
  QTest::addColumn<QPointF>("at");
  QTest::newRow("top leading") << TopLeading << QPointF(0, 0);
  // The small box has 100 - 20 = 80 and 50 - 10 = 40 points of play. Centre takes half of each,
  // trailing all of the horizontal and half of the vertical.
  QTest::newRow("centre") << Center << QPointF(40, 20);
  QTest::newRow("bottom trailing") << BottomTrailing << QPointF(80, 40);
  QTest::newRow("trailing") << Trailing << QPointF(80, 20);
}

void TestLayout::zstackAlignment() {
  QFETCH(Alignment, alignment);
  QFETCH(QPointF, at);
  FakeTextMeasurer m;
  const auto r = layout(ZStack(alignment, {box(100, 50), box(20, 10).id("small")}), {100, 50}, m);
  // The large box fills the canvas exactly, so the stack starts at the origin and no offset has to
  // be subtracted.
  QCOMPARE(r.findId("small")->frame.topLeft(), at);
}

void TestLayout::firstTextBaseline() {
  FakeTextMeasurer m;
  const auto r = layout(HStack(0, VAlign::FirstTextBaseline, {
                            Text("a").font(Font::system(20)), Text("b").font(Font::system(10)).padding(Edge::Top, 2),
                            box(5, 5)}),
                        {100, 100}, m);
  const qreal top = r.frame.top();
  // Baselines at 18 (20 pt) and 2 + 9 (10 pt with padding); a box sits on the line by its bottom.
  QCOMPARE(r.findText("a")->frame.top() - top, 0.0);
  // The baseline of "b" is 0.9 × 10 = 9 below its own top, so the glyphs start at 18 - 9 = 9 and
  // the padded view around them at 7.
  QCOMPARE(r.findText("b")->frame.top() - top, 9.0);
  QCOMPARE(r.child(2).frame.bottom() - top, 18.0);
  QCOMPARE(r.frame.height(), 24.0);
}

void TestLayout::wrappingLayout() {
  FakeTextMeasurer m;
  Views badges;
  for (int i = 0; i < 5; ++i) badges.push_back(box(30, 20).id(QString::number(i)));
  const auto r = layout(CustomLayout(std::make_shared<WrapLayout>(4), badges), {100, 100}, m);
  QCOMPARE(r.frame.size(), QSizeF(100, 44));
  const QPointF o = r.frame.topLeft();
  // Two badges and two gaps come before it: 2 × (30 + 4) = 68.
  QCOMPARE(r.findId("2")->frame.topLeft() - o, QPointF(68, 0));
  QCOMPARE(r.findId("3")->frame.topLeft() - o, QPointF(0, 24));
  // Without a width it measures against 10000 and keeps one line.
  QCOMPARE(sizeThatFits(CustomLayout(std::make_shared<WrapLayout>(4), badges), {}, m), QSizeF(10000, 20));
}

void TestLayout::widthReader() {
  FakeTextMeasurer m;
  qreal seen = -1;
  const auto r = layout(HStack(0, {box(30, 10), WidthReader([&](qreal w) { seen = w; return box(w / 2, 12); })}), {130, 40}, m);
  // The reader is offered what the fixed box leaves, 130 - 30 = 100. Its starting value of -1
  // would show a builder that never ran.
  QCOMPARE(seen, 100.0);
  // The reader keeps the full 100 although its content is 50 wide; only the height of 12 comes
  // from the content.
  QCOMPARE(r.child(1).frame.size(), QSizeF(100, 12));
}

void TestLayout::degenerateNumbers() {
  FakeTextMeasurer m;
  const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
  // Every comparison with NaN is false, so a plain clamp can let it through and one bad number
  // would spread to each sum above it. NaN and negative sizes are mixed here at several levels of
  // the tree.
  const auto r = layout(VStack(0, {box(nan, -5), Text("a").padding(nan).frame({.minWidth = nan, .maxWidth = -1}),
                                   box(10, 10).offset(nan, nan).scaleEffect(nan).opacity(nan)}),
                        {nan, -1}, m);
  QCOMPARE(r.canvas, QSizeF(0, 0));
  for (const LayoutNode* n : r.findAllKind(NodeKind::Frame)) {
    // Zero is acceptable, NaN or a negative size is not, and this holds for every frame node
    // rather than just the root.
    QVERIFY(!std::isnan(n->frame.width()) && n->frame.width() >= 0);
    QVERIFY(!std::isnan(n->frame.height()) && n->frame.height() >= 0);
  }
  QCOMPARE(r.child(0).frame.height(), 0.0);
}

void TestLayout::environmentKeys() {
  FakeTextMeasurer m;
  // The closure runs with the environment of the place where the view sits, so one probe used
  // twice in the stack gives two different texts.
  auto probe = EnvironmentReader([](const Environment& e) {
    return Text(e.get<FlagKey>() ? "on" : "off").font(Font::system(e.colorScheme() == ColorScheme::Dark ? 20 : 10));
  });
  auto r = layout(VStack(0, {probe, probe.environment<FlagKey>(true).colorScheme(ColorScheme::Dark)}), {200, 200}, m);
  QVERIFY(r.findText("off"));
  QVERIFY(r.findText("on"));
  // Dark selects the 20 point font, whose line is 1.2 × 20 = 24 high; this shows that both values
  // set on the second probe reached the reader.
  QCOMPARE(r.findText("on")->frame.height(), 24.0);
  // Text style set on a container reaches the texts inside; a text's own font wins.
  auto s = layout(VStack(0, {Text("x"), Text("y").font(Font::system(10))}).font(Font::system(30)), {200, 200}, m);
  QCOMPARE(s.findText("x")->frame.height(), 36.0);
  QCOMPARE(s.findText("y")->frame.height(), 12.0);
  // Concatenated runs keep their own fonts.
  auto c = layout(Text("aa").font(Font::system(20)) + Text("b").font(Font::system(10)), {200, 200}, m);
  // Two characters at 10 and one at 5 make 25; a single font for both runs would give 30 or 15.
  QCOMPARE(c.frame.width(), 25.0);
}

void TestLayout::lookups() {
  FakeTextMeasurer m;
  const auto r = layout(VStack(0, {Text("LIVE").id("status"), HStack(0, {Text("IND").id("left")}).id("row")}), {200, 100}, m);
  QVERIFY(r.findId("left"));
  // The path joins the ids of the enclosing views with a slash. The outer VStack has none and adds
  // nothing.
  QCOMPARE(r.findId("left")->idPath, QString("row/left"));
  QCOMPARE(r.findText("LIVE")->frame.width(), 34.0);
  QVERIFY(!r.findText("nothing"));
  QVERIFY(!r.findId("nothing"));
}

// A long strip is measured whole (its length bounds the offset) but only what is
// in view, and half a view either side, is placed.
void TestLayout::scrollViewPlacesWhatIsInView() {
  FakeTextMeasurer m;
  Views boxes;
  for (int i = 0; i < 500; ++i) boxes.push_back(Color(Qt::red).frame(40, 30).id(QString::number(i)));
  const LayoutResult r = layout(ScrollView(Axis::Horizontal, HStack(0, boxes)), {100, 30}, m);
  const LayoutNode* stack = r.findKind(NodeKind::Stack);
  QVERIFY(stack);
  // 500 boxes of 40: the stack's frame covers all of them, including those that get no node.
  QCOMPARE(stack->frame.width(), 20000.0);
  QCOMPARE(stack->childCount(), 4);  // 0..160 reaches past 100 + 50
  QVERIFY(r.findId("3"));
  QVERIFY(!r.findId("4"));
}

namespace {
// 300 texts of 1 to 9 characters, as a strip of other games has them.
Views strip() {
  Views texts;
  // Every text its own: equal ones would be one node, measured once.
  for (int i = 0; i < 300; ++i)
    texts.push_back(Text(QString::number(i) + QString(1 + i % 9, QLatin1Char('x'))).id(QString::number(i)));
  return texts;
}
}  // namespace

// Scrolled into the middle, the lazy strip places the same children in the
// same frames as a plain stack, and only those near the viewport.
void TestLayout::lazyStackPlacesAsAStackDoes() {
  // The start, a fractional place in the middle, and an offset far beyond the end. The last must
  // still show children, which the check for placed > 0 below makes sure of.
  for (const qreal offset : {0.0, 1234.5, 1e9}) {
    std::vector<QRectF> frames[2];
    int placed[2] = {0, 0};
    qreal length[2] = {0, 0};
    // Index 0 is the plain stack that serves as reference, index 1 the lazy one. Each run has its
    // own measurer and store, so nothing carries over between them.
    for (int lazy = 0; lazy < 2; ++lazy) {
      FakeTextMeasurer m;
      AnimationStore store;
      const View stack = lazy ? LazyHStack(6, VAlign::Center, strip()) : HStack(6, VAlign::Center, strip());
      const View v = ScrollView(Axis::Horizontal, stack.padding(Edge::Horizontal, 10)).id("strip");
      LayoutOptions o;
      o.measurer = &m;
      o.store = &store;
      const LayoutResult first = layout(v, {200, 40}, o);
      // The offset is stored under a key made from the scroll node's idPath, which is only known
      // once a layout has run. The second layout then reads it from the store.
      store.setNumber(scrollKey(first.findKind(NodeKind::Scroll)->idPath), offset);
      const LayoutResult r = layout(v, {200, 40}, o);
      const LayoutNode* s = r.findKind(NodeKind::Stack);
      QVERIFY(s);
      length[lazy] = s->frame.width();
      placed[lazy] = s->childCount();
      // Looks children up by number, so both lists are in the same order and a child that was not
      // placed is simply absent.
      for (int i = 0; i < 300; ++i)
        if (const LayoutNode* t = r.findId(QString::number(i))) frames[lazy].push_back(t->frame);
    }
    QCOMPARE(length[1], length[0]);
    QCOMPARE(placed[1], placed[0]);
    // Equal counts alone would also hold if both stacks placed all 300 or none.
    QVERIFY(placed[1] > 0 && placed[1] < 40);
    QCOMPARE(frames[1], frames[0]);
  }
}

// The second layout of the same tree measures only what it places; a changed
// value in the environment measures everything again, an equal one rebuilt does not.
void TestLayout::lazyStackKeepsSizesAcrossLayouts() {
  FakeTextMeasurer m;
  const View v = ScrollView(Axis::Horizontal, LazyHStack(6, VAlign::Center, strip()));
  // Builds a new Environment each time, so the second layout meets an equal one and not the same
  // object; reuse has to rest on the values.
  const auto env = [](qreal size) { return Environment().with<FontKey>(Font::system(size)); };
  LayoutResult r = layout(v, {200, 40}, m, env(10));
  const int whole = m.calls;
  // All 300 texts differ, so the first layout cannot get by with fewer than one measurement each.
  QVERIFY(whole >= 300);
  m.calls = 0;
  r = layout(v, {200, 40}, m, env(10));
  const int placed = r.findKind(NodeKind::Stack)->childCount();
  QVERIFY(placed > 0);
  // Two calls per placed child are allowed, one to size it and one to fit it, for example; the
  // rest of the strip must cost nothing.
  QVERIFY2(m.calls <= 2 * placed, qPrintable(QString::number(m.calls)));
  const qreal narrow = r.findKind(NodeKind::Stack)->frame.width();
  m.calls = 0;
  r = layout(v, {200, 40}, m, env(20));
  QVERIFY(m.calls >= 300);
  // Doubling the font size must show in the stack's length too: sizes kept from the smaller font
  // would leave it unchanged.
  QVERIFY(r.findKind(NodeKind::Stack)->frame.width() > narrow);
}

// The same view laid out again finds the environments it derived, the texts it
// fitted and what its readers built as it left them (painting knows an unchanged
// subtree by them); a changed view is laid out anew; what no layout uses any
// more does not pile up.
void TestLayout::layoutsKeepWhatTheyDerive() {
  LayoutCache cache;
  LayoutOptions o;
  // No measurer is set in these options, so the test compares identities and relative widths and
  // leaves out exact numbers.
  o.cache = &cache;
  o.environment = Environment().withDisplayScale(2);
  auto card = [](const QString& status) {
    return VStack(0, {Text(status).font(Font::system(12)), EnvironmentReader([](const Environment& e) {
                        return Text(e.colorScheme() == ColorScheme::Dark ? "dark" : "light");
                      })})
        .colorScheme(ColorScheme::Dark);
  };
  const View v = card("LIVE");
  const LayoutResult a = layout(v, {200, 100}, o), b = layout(v, {200, 100}, o);
  // Identity, not equality: both results are alive here, so a match means that the second layout
  // was handed the very object the first one made.
  QCOMPARE(a.findText("LIVE")->env.identity(), b.findText("LIVE")->env.identity());
  QCOMPARE(a.findText("LIVE")->textFit.get(), b.findText("LIVE")->textFit.get());
  QCOMPARE(a.findText("dark")->node.get(), b.findText("dark")->node.get());
  const LayoutResult c = layout(card("STUMPS"), {200, 100}, o);
  QVERIFY(c.findText("STUMPS") && !c.findText("LIVE"));
  // The new status is longer, so a wider frame shows that it was measured anew and did not inherit
  // the old fit.
  QVERIFY(c.findText("STUMPS")->frame.width() > a.findText("LIVE")->frame.width());
  // Each round brings a status not seen before. If nothing were dropped, the texts would pass 300,
  // well over the bound of 80.
  for (int i = 0; i < 300; ++i) layout(card(QString::number(i)), {200, 100}, o);
  QVERIFY(cache.data().texts.size() < 80);
  QVERIFY(cache.data().envs.size() < 80);
  QVERIFY(cache.data().builds.size() < 80);
  // Settled, it keeps only what the last layout used (as much as a cache that
  // laid out nothing else), and that is still found.
  const View last = card(QStringLiteral("END"));
  const LayoutResult d = layout(last, {200, 100}, o);
  // Settling comes right after the layout whose entries should survive. The fresh cache below has
  // seen only that same view, so its counts are what a settled cache may hold.
  cache.settle();
  LayoutCache fresh;
  LayoutOptions fo = o;
  fo.cache = &fresh;
  layout(last, {200, 100}, fo);
  QCOMPARE(cache.data().texts.size(), fresh.data().texts.size());
  QCOMPARE(cache.data().builds.size(), fresh.data().builds.size());
  QCOMPARE(cache.data().placements.size(), fresh.data().placements.size());
  // Since d is still held, an equal pointer means that the kept fit was found again after
  // settling, not a new one at a reused address.
  QCOMPARE(layout(last, {200, 100}, o).findText("END")->textFit.get(), d.findText("END")->textFit.get());
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
