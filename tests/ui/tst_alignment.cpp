// Alignment guides through every container and wrapper: a two-line text inside
// each, next to a one-line reference, in an HStack aligned on each guide. Fixed
// glyph metrics: a line is 1.2 × size high, the baseline at 0.9 × size.
#include "ui/ui.h"

#include <QtTest>

#include <functional>

using namespace tovlin::ui;

namespace {

using Wrap = std::function<View(const View&)>;

// Stacks its children top to bottom from 3 points down, each at its ideal size.
class ColumnLayout : public Layout {
 public:
  // Ignores the proposal. The height starts at 3 for the gap on top: a box 11 high over a text 24
  // high gives 3 + 11 + 24 = 38, as wide as the wider child.
  QSizeF sizeThatFits(const Proposal&, const LayoutSubviews& subs) const override {
    QSizeF s(0, 3);
    for (const LayoutSubview& v : subs) {
      const QSizeF z = v.sizeThatFits({});
      s = QSizeF(std::max(s.width(), z.width()), s.height() + z.height());
    }
    return s;
  }
  // Must repeat the gap, order and sizes of sizeThatFits, or the children would not fill the size
  // it reported. With the box of 11 first, the text lands 14 below the top. No guide is set here,
  // so a baseline has to come from the placed text.
  void placeSubviews(const QRectF& b, const Proposal&, const LayoutSubviews& subs) const override {
    qreal y = b.top() + 3;
    for (const LayoutSubview& v : subs) {
      v.place({b.left(), y});
      y += v.sizeThatFits({}).height();
    }
  }
};

// A filler of known size without text, so it brings no text baseline of its own.
View box(qreal w, qreal h) { return Color(Qt::red).frame(w, h); }

// The containers, each holding the text it is given somewhere inside.
QList<QPair<QString, Wrap>> containers() {
  // Sizes around the text are mostly uneven, so that its guides and the container's differ. In
  // "vstack" the text of 24 starts at 13 + 2 = 15 in a column 58 high: the text's centre is at 27,
  // the column's at 29. A new wrapper needs only a row here, and must keep the given text in its
  // tree with its id.
  return {
      {"bare", [](const View& t) { return t; }},
      {"padding", [](const View& t) { return t.padding(Edges{7, 3, 2, 1}); }},
      {"fixed frame", [](const View& t) { return t.frame(60, 70, BottomTrailing); }},
      {"flex frame", [](const View& t) { return t.frame({.minHeight = 80, .alignment = Center}); }},
      {"fixed size", [](const View& t) { return t.fixedSize(); }},
      {"offset", [](const View& t) { return t.offset(4, 9); }},
      {"scale", [](const View& t) { return t.scaleEffect(1.5); }},
      {"background and overlay", [](const View& t) { return t.background(box(90, 90)).overlay(box(5, 5)); }},
      {"environment", [](const View& t) { return t.foregroundColor(Qt::blue).id("in"); }},
      {"tap", [](const View& t) { return t.onTap([] {}); }},
      {"hstack", [](const View& t) { return HStack(2, {box(10, 40), t}); }},
      {"vstack", [](const View& t) { return VStack(2, {box(10, 13), t, box(10, 17)}); }},
      {"zstack", [](const View& t) { return ZStack({box(40, 60), t}); }},
      {"zstack top leading", [](const View& t) { return ZStack(TopLeading, {box(40, 60), t.padding(5)}); }},
      {"async image placeholder",
       [](const View& t) { return AsyncImage(QUrl("https://images.invalid/a.png"), t.padding(Edge::Top, 4)); }},
      {"width reader", [](const View& t) { return WidthReader([t](qreal) { return t; }); }},
      {"horizontal scroll", [](const View& t) { return ScrollView(Axis::Horizontal, t).frame(50, 90); }},
      {"custom layout", [](const View& t) { return CustomLayout(std::make_shared<ColumnLayout>(), {box(10, 11), t}); }},
      {"nested", [](const View& t) { return ZStack({VStack(0, {box(4, 4), t.padding(3)}).frame(70, 100)}).padding(6); }},
  };
}

}  // namespace

class TestAlignment : public QObject {
  Q_OBJECT
 private slots:
  void guides_data();
  void guides();
};

// Crosses each guide with each container. The guide travels as an int, which guides() casts back
// to VAlign.
void TestAlignment::guides_data() {
  QTest::addColumn<int>("guide");
  QTest::addColumn<Wrap>("container");
  const QList<QPair<QString, VAlign>> guides = {{"top", VAlign::Top},
                                                {"centre", VAlign::Center},
                                                {"bottom", VAlign::Bottom},
                                                {"first baseline", VAlign::FirstTextBaseline},
                                                {"last baseline", VAlign::LastTextBaseline}};
  for (const auto& [gname, g] : guides)
    for (const auto& [cname, c] : containers())
      QTest::newRow(qPrintable(cname + " / " + gname)) << int(g) << c;
}

// Edges and centres line up the container's frame with the reference's; the
// baselines line up the text inside with the reference's text.
void TestAlignment::guides() {
  QFETCH(int, guide);
  QFETCH(Wrap, container);
  const auto g = VAlign(guide);
  FakeTextMeasurer m;
  LayoutOptions o;
  o.measurer = &m;
  // Keeps the async image on its placeholder, which is where that container holds the text.
  o.loadImages = false;
  const View inner = Text("two\nlines").font(Font::system(10)).id("inner");
  const View ref = Text("ref").font(Font::system(20)).id("ref");
  // Both ids are needed: "container" finds the outer frame for the edge guides, "inner" the text
  // within it for the baselines.
  const LayoutResult r = layout(HStack(0, g, {ref, container(inner).id("container")}), {400, 400}, o);
  const LayoutNode* a = r.findId("ref");
  const LayoutNode* b = r.findId("inner");
  const LayoutNode* box = r.findId("container");
  // Checked in this order because a lookup that finds nothing gives null, and the baselines below
  // are read through textFit.
  QVERIFY(a && b && box && a->leaf().textFit && b->leaf().textFit);
  switch (g) {
    case VAlign::Top: QCOMPARE(box->frame.top(), a->frame.top()); break;
    case VAlign::Center: QCOMPARE(box->frame.center().y(), a->frame.center().y()); break;
    case VAlign::Bottom: QCOMPARE(box->frame.bottom(), a->frame.bottom()); break;
    // Baselines are measured from the text's own top, so the frame's top is added. The reference
    // at size 20 has its baseline at 18 and the first line at size 10 has it at 9, so the inner
    // text must start 9 below the reference.
    case VAlign::FirstTextBaseline:
      QCOMPARE(b->frame.top() + b->leaf().textFit->firstBaseline, a->frame.top() + a->leaf().textFit->firstBaseline);
      break;
    // The second line starts at 12, so its baseline is at 12 + 9 = 21 against 18 for the
    // reference: the inner text must start 3 above it. The reference has one line, so its first
    // and last baselines are the same.
    case VAlign::LastTextBaseline:
      QCOMPARE(b->frame.top() + b->leaf().textFit->lastBaseline, a->frame.top() + a->leaf().textFit->lastBaseline);
      break;
  }
}

QTEST_MAIN(TestAlignment)
#include "tst_alignment.moc"
