// Views rebuilt on every change: the parts equal to the last tree's are its
// nodes (interned), so a layout keeps what it worked out for them, and whatever
// changed is laid out and painted anew, never shown as it was.
#include "ui/node.h"
#include "ui/render.h"
#include "ui/ui.h"

#include <QPainter>
#include <QtTest>

#include <functional>

using namespace tovlin::ui;

namespace {

// What the closed notch's wing looks like, with every kind of value that a
// change may touch: texts, fonts, colours, insets, frames, fills, images.
struct Row {
  QString score = QStringLiteral("187/4");
  QString overs = QStringLiteral("19.3");
  qreal fontSize = 14;
  QColor color = Qt::white;
  qreal inset = 5;
  qreal width = 60;
  QColor fill = QColor(20, 90, 200);
  qreal opacity = 1;
  QImage logo = solid(Qt::red);
  bool hidden = false;
  QString dynamic = QStringLiteral("dark");

  static QImage solid(QColor c) {
    QImage i(8, 8, QImage::Format_ARGB32_Premultiplied);
    i.fill(c);
    return i;
  }

  View body() const {
    const QString shown = dynamic;
    const View values = HStack(
        4, VAlign::Center,
        {Image(logo).resizable().frame(16, 16),
         VStack(0, {Text(score).font(Font::system(fontSize, FontWeight::Semibold)).foregroundColor(color),
                    Text(overs).font(Font::system(11)).hidden(hidden)}),
         Text(QStringLiteral("AUS")).font(Font::system(12)).frame(width, std::nullopt),
         Circle().fill(fill).frame(10, 10).opacity(opacity)});
    return HStack(4, VAlign::Center,
                  {values.padding(Edges{0, inset, 0, 0}),
                   EnvironmentReader([shown](const Environment&) { return Text(shown).font(Font::system(10)); })})
        .colorScheme(ColorScheme::Dark);
  }
};

constexpr QSizeF kCanvas(220, 40);

// One environment for every layout, as a host keeps: environments derived from
// it are then found again.
const Environment& environment() {
  static const Environment env = Environment().withDisplayScale(2);
  return env;
}

LayoutOptions options(LayoutCache& cache) {
  LayoutOptions o;
  o.cache = &cache;
  o.environment = environment();
  return o;
}

QImage painted(const LayoutResult& r) {
  QImage img((kCanvas * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(2);
  img.fill(Qt::transparent);
  QPainter p(&img);
  paint(r, p);
  return img;
}

// Frames, texts as fitted, values and images of a layout, node by node.
void describe(const LayoutNode& n, QStringList& out, int depth = 0) {
  QString line = QStringLiteral("%1%2 %3,%4 %5x%6 '%7' v=%8 img=%9")
                     .arg(QString(depth, QLatin1Char(' ')))
                     .arg(int(n.kind))
                     .arg(n.frame.x())
                     .arg(n.frame.y())
                     .arg(n.frame.width())
                     .arg(n.frame.height())
                     .arg(n.text)
                     .arg(n.value)
                     .arg(n.imageKey);
  if (n.textFit)
    line += QStringLiteral(" fit '%1' %2x%3").arg(n.textFit->shownText).arg(n.textFit->size.width()).arg(n.textFit->size.height());
  out << line;
  for (const LayoutNode& c : n.children) describe(c, out, depth + 1);
}

struct Seen {
  QStringList tree;
  QImage pixels;
};

// `row` laid out and painted by a cache that has seen nothing, while no tree
// but its own is alive: nothing could stand in for its nodes.
Seen alone(const Row& row) {
  LayoutCache fresh;
  const LayoutResult r = layout(row.body(), kCanvas, options(fresh));
  Seen s;
  describe(r, s.tree);
  s.pixels = painted(r);
  return s;
}

}  // namespace

class TestRebuild : public QObject {
  Q_OBJECT
 private slots:
  void unchangedPartsAreTheLastTreesNodes();
  void changesAreLaidOutAnew_data();
  void changesAreLaidOutAnew();
  void closuresAreNeverShared();
  void damageIsWhatChanged();
  void sizeThatFitsAnswersForTheViewAsked();
  void internedNodesGoWithTheirTrees();
};

// Built twice from the same inputs, a tree is one tree; one changed text leaves
// every node beside it and below its parents as it was.
void TestRebuild::unchangedPartsAreTheLastTreesNodes() {
  LayoutCache cache;
  const Row row;
  const LayoutResult a = layout(row.body(), kCanvas, options(cache));
  Row again;
  const LayoutResult b = layout(again.body(), kCanvas, options(cache));
  QCOMPARE(b.findText(QStringLiteral("187/4"))->node.get(), a.findText(QStringLiteral("187/4"))->node.get());
  QCOMPARE(b.findText(QStringLiteral("187/4"))->textFit.get(), a.findText(QStringLiteral("187/4"))->textFit.get());
  // The row holds a reader, a closure: it is new, the stack of numbers in it is not.
  auto numbers = [](const LayoutResult& r) { return r.findAllKind(NodeKind::Stack).at(2)->node.get(); };
  QVERIFY(b.findKind(NodeKind::Stack)->node.get() != a.findKind(NodeKind::Stack)->node.get());
  QCOMPARE(numbers(b), numbers(a));

  Row next;
  next.score = QStringLiteral("188/4");
  const LayoutResult c = layout(next.body(), kCanvas, options(cache));
  QCOMPARE(c.findText(QStringLiteral("AUS"))->node.get(), a.findText(QStringLiteral("AUS"))->node.get());
  QCOMPARE(c.findText(QStringLiteral("AUS"))->textFit.get(), a.findText(QStringLiteral("AUS"))->textFit.get());
  QCOMPARE(c.findText(QStringLiteral("19.3"))->node.get(), a.findText(QStringLiteral("19.3"))->node.get());
  QVERIFY(numbers(c) != numbers(a));
  QVERIFY(c.findText(QStringLiteral("188/4")));
}

void TestRebuild::changesAreLaidOutAnew_data() {
  QTest::addColumn<std::function<void(Row&)>>("change");
  QTest::addColumn<bool>("movesPixels");
  QTest::newRow("nothing") << std::function<void(Row&)>([](Row&) {}) << false;
  QTest::newRow("text") << std::function<void(Row&)>([](Row& r) { r.score = QStringLiteral("1187/4"); }) << true;
  QTest::newRow("font") << std::function<void(Row&)>([](Row& r) { r.fontSize = 17; }) << true;
  QTest::newRow("colour") << std::function<void(Row&)>([](Row& r) { r.color = Qt::yellow; }) << true;
  QTest::newRow("inset") << std::function<void(Row&)>([](Row& r) { r.inset = 9; }) << true;
  QTest::newRow("frame") << std::function<void(Row&)>([](Row& r) { r.width = 40; }) << true;
  QTest::newRow("fill") << std::function<void(Row&)>([](Row& r) { r.fill = Qt::green; }) << true;
  QTest::newRow("opacity") << std::function<void(Row&)>([](Row& r) { r.opacity = 0.5; }) << true;
  QTest::newRow("image") << std::function<void(Row&)>([](Row& r) { r.logo = Row::solid(Qt::blue); }) << true;
  QTest::newRow("hidden") << std::function<void(Row&)>([](Row& r) { r.hidden = true; }) << true;
  QTest::newRow("reader") << std::function<void(Row&)>([](Row& r) { r.dynamic = QStringLiteral("light"); }) << true;
}

// A tree with one change, laid out where the tree before it was, is what it is
// laid out alone, node for node and pixel for pixel.
void TestRebuild::changesAreLaidOutAnew() {
  QFETCH(std::function<void(Row&)>, change);
  QFETCH(bool, movesPixels);
  const Row before;
  Row after = before;
  change(after);
  const Seen truth = alone(after), old = alone(before);
  LayoutCache cache;
  const LayoutResult first = layout(before.body(), kCanvas, options(cache));
  const LayoutResult kept = layout(after.body(), kCanvas, options(cache));
  QStringList tree;
  describe(kept, tree);
  QCOMPARE(tree, truth.tree);
  QCOMPARE(painted(kept), truth.pixels);
  QCOMPARE(truth.pixels != old.pixels, movesPixels);
}

// Actions and readers are closures: equal-looking views holding them stay
// apart (their contents are still shared); values set on the environment are compared.
void TestRebuild::closuresAreNeverShared() {
  const Text label(QStringLiteral("Pin"));
  const View a = label.onTap([] {}), b = label.onTap([] {});
  QVERIFY(a.node() != b.node());
  const View rowA = HStack({a}), rowB = HStack({b});
  QVERIFY(detail::intern(rowA.node()) != detail::intern(rowB.node()));
  QCOMPARE(detail::intern(rowA.node())->childAt(0)->childAt(0), detail::intern(rowB.node())->childAt(0)->childAt(0));
  auto built = [] { return EnvironmentReader([](const Environment&) { return Text(QStringLiteral("x")); }); };
  QVERIFY(detail::intern(HStack({built()}).node()) != detail::intern(HStack({built()}).node()));
  auto with = [] { return Text(QStringLiteral("x")).environmentWith([](const Environment& e) { return e; }); };
  QVERIFY(detail::intern(HStack({with()}).node()) != detail::intern(HStack({with()}).node()));

  auto colored = [](QColor c) { return HStack({Text(QStringLiteral("x")).foregroundColor(c).lineLimit(1)}); };
  const detail::NodePtr red = detail::intern(colored(Qt::red).node());
  QCOMPARE(detail::intern(colored(Qt::red).node()), red);
  QVERIFY(detail::intern(colored(Qt::blue).node()) != red);
}

// Between two layouts of rebuilt trees, what repaints is the changed text, not
// the row it sits in.
void TestRebuild::damageIsWhatChanged() {
  LayoutCache cache;
  const Row before;
  const LayoutResult a = layout(before.body(), kCanvas, options(cache));
  Row after = before;
  after.overs = QStringLiteral("19.4");
  const LayoutResult b = layout(after.body(), kCanvas, options(cache));
  const QRectF damage = paintDamage(a, b);
  QVERIFY(damage.intersects(b.findText(QStringLiteral("19.4"))->frame));
  QVERIFY(!damage.intersects(b.findKind(NodeKind::Image)->frame));
  QVERIFY(!damage.intersects(b.findText(QStringLiteral("dark"))->frame));
  QVERIFY(paintDamage(b, layout(after.body(), kCanvas, options(cache))).isEmpty());
}

// A question asked again about an equal view gets the answer it had; any
// change to the view, the proposal or the environment is measured.
void TestRebuild::sizeThatFitsAnswersForTheViewAsked() {
  auto size = [](const QString& text, qreal font, const Proposal& p, const Environment& env) {
    return sizeThatFits(Text(text).font(Font::system(font)).padding(4), p, defaultTextMeasurer(), env);
  };
  const Environment& env = environment();
  const Proposal ideal(std::nullopt, std::nullopt);
  const QSizeF aus = size(QStringLiteral("AUS"), 12, ideal, env);
  QCOMPARE(size(QStringLiteral("AUS"), 12, ideal, env), aus);
  QVERIFY(size(QStringLiteral("AUSTRALIA"), 12, ideal, env).width() > aus.width());
  QVERIFY(size(QStringLiteral("AUS"), 16, ideal, env).width() > aus.width());
  QVERIFY(size(QStringLiteral("AUS"), 12, Proposal(10.0, std::nullopt), env).width() < aus.width());
  const Environment bold = env.with<FontKey>(Font::system(30));
  QCOMPARE(size(QStringLiteral("AUS"), 12, ideal, bold), aus);  // the text's own font wins
  QCOMPARE(size(QStringLiteral("AUS"), 12, ideal, env), aus);
}

// The registry of interned nodes holds the trees alive and nothing more.
void TestRebuild::internedNodesGoWithTheirTrees() {
  const size_t before = detail::internedNodes();
  {
    Views texts;
    for (int i = 0; i < 500; ++i) texts.push_back(Text(QStringLiteral("t%1").arg(i)).padding(2));
    const View strip = HStack(texts);
    QVERIFY(detail::internedNodes() >= before + 1000);
  }
  QCOMPARE(detail::internedNodes(), before);
}

QTEST_MAIN(TestRebuild)
#include "tst_rebuild.moc"
