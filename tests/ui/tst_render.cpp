// Painting offscreen: colours where shapes are, nothing outside clips, layers
// that fade as one, hairlines of one device pixel, the embedded fonts and symbols.
#include "ui/animation_store.h"
#include "ui/font_registry.h"
#include "ui/qt_text_measurer.h"
#include "ui/node.h"
#include "ui/raster.h"
#include "ui/ui.h"
#include "support/pixel_probes.h"

#include <QFontDatabase>
#include <QtTest>

using namespace tovlin::ui;

namespace {
// Scales the point to a device pixel and truncates: at 2x, x = 25 reads column 50, and 0.2 reads
// column 0 at each scale used here. Points must lie inside the canvas, because QImage::pixelColor
// has no valid colour for a position beyond its edge.
QColor px(const QImage& img, qreal x, qreal y) {  // a point in points, at the image's scale
  const qreal s = img.devicePixelRatio();
  return img.pixelColor(int(x * s), int(y * s));
}
// Each channel is compared on its own, alpha included, so a transparent pixel never passes for an
// opaque one of the same colour. The default tolerance of 3 levels leaves room for rounding when
// premultiplied colours are blended and read back.
bool close(const QColor& a, const QColor& b, int tol = 3) {
  return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
         std::abs(a.blue() - b.blue()) <= tol && std::abs(a.alpha() - b.alpha()) <= tol;
}
}  // namespace

// Qt Test runs the private slots as tests in the order declared here. A slot ending in _data fills
// a table first, and its partner then runs once per row, reading the columns by name with QFETCH,
// so column names and types must agree in both. Nearly all tests take one of two paths: a view is
// rendered to an image whose pixels are probed, or it is laid out and its nodes, paths or damage
// are examined.
class TestRender : public QObject {
  Q_OBJECT
 private slots:
  void capsuleCentre_data();
  void capsuleCentre();
  void degenerateCanvas_data();
  void degenerateCanvas();
  void clipsDrawNothingOutside();
  void opacityLayerFadesAsOne();
  void fadedGlowsFadeAsOne_data();
  void fadedGlowsFadeAsOne();
  void hairlineIsOneDevicePixel_data();
  void hairlineIsOneDevicePixel();
  void gradientsAndMasks();
  void embeddedFonts();
  void textDrawsTheSameEveryTime();
  void symbols();
  void continuousCorners();
  void cornerRadiiFromPixels_data();
  void cornerRadiiFromPixels();
  void shapeOutline();
  void curvedClipKeepsWhatIsBehind();
  void materialBlursWhatIsBehind();
  void realTextFitting_data();
  void realTextFitting();
  void changesBeyondAClipRepaintOnlyItsFrame();
  void noWidthKeepsTheEllipsisOnly_data();
  void noWidthKeepsTheEllipsisOnly();
  void widthsTheNaturalLinesFit_data();
  void widthsTheNaturalLinesFit();
  void heightsShareAFitOnlyForOneLine_data();
  void heightsShareAFitOnlyForOneLine();
  void layersCompositeLikeTheRasterEngine_data();
  void layersCompositeLikeTheRasterEngine();
  void firstPaintedOpaqueArea_data();
  void firstPaintedOpaqueArea();
};

void TestRender::capsuleCentre_data() {
  QTest::addColumn<qreal>("scale");
  QTest::newRow("1x") << 1.0;
  QTest::newRow("2x") << 2.0;
  QTest::newRow("3x") << 3.0;
}

void TestRender::capsuleCentre() {
  QFETCH(qreal, scale);
  // At 3x the image must be 240 by 90 pixels. The corner probe at 0.2 lands on pixel 0,0 at all
  // three scales; even at 1x its centre is about 20.5 points from the centre of the end's arc,
  // whose radius is 15.
  const QImage img = renderToImage(Capsule().fill(QColor(255, 59, 48)).frame(80, 30), {80, 30}, scale);
  QCOMPARE(img.size(), QSize(int(80 * scale), int(30 * scale)));
  QVERIFY(close(px(img, 40, 15), QColor(255, 59, 48)));
  QCOMPARE(px(img, 0.2, 0.2).alpha(), 0);  // rounded away at the corner
}

// NaN, a negative size, infinity and a zero scale cannot be turned directly into a pixel count, so
// each row checks that the renderer settles on some bounded size by itself.
void TestRender::degenerateCanvas_data() {
  QTest::addColumn<QSizeF>("size");
  QTest::addColumn<qreal>("scale");
  QTest::newRow("nan") << QSizeF(std::nan(""), 10) << 2.0;
  QTest::newRow("negative") << QSizeF(-5, -5) << 2.0;
  QTest::newRow("infinite") << QSizeF(Infinity, 10) << 1.0;
  QTest::newRow("zero scale") << QSizeF(10, 10) << 0.0;
}

void TestRender::degenerateCanvas() {
  QFETCH(QSizeF, size);
  QFETCH(qreal, scale);
  const QImage img = renderToImage(Color(Qt::red), size, scale);
  // Nothing is asked about the content, only that the call returns and neither side exceeds 16384
  // pixels. A null image has width and height 0 and passes too.
  QVERIFY(img.width() <= 16384 && img.height() <= 16384);
}

void TestRender::clipsDrawNothingOutside() {
  const View child = Color(Qt::red).frame(100, 100);
  // The 100 point child overflows a 50 point frame pinned to its top leading corner, and the outer
  // frame leaves room where an overflow would show. The probe at x = 51 is device column 102, just
  // two pixels past the clip's edge at 100, so a clip that is slightly too wide also fails.
  const QImage rect = renderToImage(child.frame(50, 50, TopLeading).clipped().frame(100, 100, TopLeading), {100, 100}, 2);
  QVERIFY(close(px(rect, 25, 25), Qt::red));
  QCOMPARE(px(rect, 75, 75).alpha(), 0);
  QCOMPARE(px(rect, 51, 10).alpha(), 0);
  const QImage round = renderToImage(child.frame(50, 50, TopLeading).clipShape(Circle()).frame(100, 100, TopLeading), {100, 100}, 2);
  QVERIFY(close(px(round, 25, 25), Qt::red));
  // This point is inside the 50 point square but about 32.5 from the circle's centre, beyond its
  // radius of 25. It tells a circular clip from one that merely uses the shape's bounds.
  QCOMPARE(px(round, 2, 2).alpha(), 0);
  QCOMPARE(px(round, 75, 75).alpha(), 0);
}

void TestRender::opacityLayerFadesAsOne() {
  // The inner square is centred and spans 15 to 45, so 30,30 lies in both squares and 5,5 in the
  // outer one alone. Fading each child separately would give 1 - 0.5 * 0.5 = 0.75 at the centre,
  // an alpha near 191 instead of 128.
  const View two = ZStack({Color(Qt::blue).frame(60, 60), Color(Qt::blue).frame(30, 30)}).opacity(0.5);
  const QImage img = renderToImage(two, {60, 60}, 1);
  // Where both squares overlap the alpha is still one half, not three quarters.
  QVERIFY(std::abs(px(img, 30, 30).alpha() - 128) <= 2);
  QVERIFY(std::abs(px(img, 5, 5).alpha() - 128) <= 2);
}

// Two glows in one frame, one at each end, faded together: where their circles
// overlap they fade as one picture; apart, each on its own makes the same.
void TestRender::fadedGlowsFadeAsOne_data() {
  QTest::addColumn<qreal>("width");
  QTest::addColumn<int>("alpha");  // at x = 40, where the left glow is at half
  QTest::newRow("overlapping") << 80.0 << 96;  // (1 - 0.5 * 0.5) / 2, not (1 - 0.75 * 0.75)
  // The right glow's centre is 160 points from the probe and its radius is 80, so it adds nothing
  // here. The left glow alone gives 0.5 * 0.5 * 255, about 64.
  QTest::newRow("apart") << 200.0 << 64;
}

void TestRender::fadedGlowsFadeAsOne() {
  QFETCH(qreal, width);
  QFETCH(int, alpha);
  auto glow = [](UnitPoint at) {
    // The radius is fixed at 80 points and does not follow the frame. Halfway out, at 40, a glow
    // has alpha 0.5; with a width of 80 that point is equally far from both centres, so both
    // contribute.
    return Rectangle().fill(RadialGradient({Qt::white, QColor(255, 255, 255, 0)}, at, 0, 80));
  };
  const View glows = ZStack({glow(UnitPoint::leading()), glow(UnitPoint::trailing())}).frame(width, 20).opacity(0.5);
  for (const qreal scale : {1.0, 2.0}) {
    const QImage img = renderToImage(glows, {width, 20}, scale);
    // The tolerance of 3 still separates the two ways of fading: blending two half-faded glows
    // would give 1 - 0.75 * 0.75, an alpha near 112, where the overlapping row expects 96.
    QVERIFY2(std::abs(px(img, 40, 10).alpha() - alpha) <= 3, qPrintable(QString::number(px(img, 40, 10).alpha())));
  }
}

void TestRender::hairlineIsOneDevicePixel_data() {
  QTest::addColumn<qreal>("scale");
  QTest::addColumn<qreal>("top");
  QTest::newRow("2x on the grid") << 2.0 << 10.0;
  // Here the line's top falls at device row 20.6. Drawn without snapping it would cover 40% of row
  // 20 and 60% of row 21, two grey rows in place of one solid one.
  QTest::newRow("2x off the grid") << 2.0 << 10.3;
  QTest::newRow("3x") << 3.0 << 7.1;
  QTest::newRow("1x") << 1.0 << 4.6;
}

void TestRender::hairlineIsOneDevicePixel() {
  QFETCH(qreal, scale);
  QFETCH(qreal, top);
  // A transparent block of height `top` pushes the line down to the offset under test, and the
  // spacer takes the remaining height so that the stack starts at the canvas's top. The line is 1
  // / scale points high, which is one device pixel at that scale.
  const View line = VStack(0, {Color(Qt::transparent).frame(Auto, top), Rectangle().fill(QColor(Qt::white)).frame(Auto, 1 / scale),
                               Spacer(0)});
  const QImage img = renderToImage(line, {20, 20}, scale);
  int rows = 0;
  for (int y = 0; y < img.height(); ++y) {
    const int a = img.pixelColor(img.width() / 2, y).alpha();
    // A row counts with the faintest ink and must then be fully opaque, so a smeared line fails on
    // its alpha as well as on the count. One column in the middle is enough, because the line
    // spans the whole width.
    if (a > 0) {
      ++rows;
      QCOMPARE(a, 255);
    }
  }
  QCOMPARE(rows, 1);
}

void TestRender::gradientsAndMasks() {
  const View g = Rectangle().fill(LinearGradient({Qt::red, Qt::blue}, UnitPoint::top(), UnitPoint::bottom())).frame(40, 100);
  const QImage img = renderToImage(g, {40, 100}, 2);
  // The probes sit a point inside the edges, where the gradient has already moved slightly: at 2x,
  // row 2 of 200 is about 1.25% of the way, leaving red near 252. Hence limits such as 240 and 15
  // and not exact end colours.
  QVERIFY(px(img, 20, 1).red() > 240 && px(img, 20, 1).blue() < 15);
  QVERIFY(px(img, 20, 99).blue() > 240 && px(img, 20, 99).red() < 15);
  const QColor mid = px(img, 20, 50);
  QVERIFY(std::abs(mid.red() - mid.blue()) < 12);

  const View r = Rectangle().fill(RadialGradient({Qt::white, QColor(255, 255, 255, 0)}, UnitPoint::center(), 0, 50)).frame(100, 100);
  const QImage ri = renderToImage(r, {100, 100}, 1);
  QVERIFY(px(ri, 50, 50).alpha() > 245);
  // The point 2,2 is about 68 points from the centre, past the end radius of 50. The last stop,
  // which is transparent, must extend outwards, so the alpha is exactly 0.
  QCOMPARE(px(ri, 2, 2).alpha(), 0);

  // The mask's alpha multiplies the view's alpha and its colour plays no part. The opaque green
  // therefore ends up with the gradient's own alpha: near 0 at the leading edge, 128 in the middle
  // and 255 at the trailing edge.
  const View faded = Color(Qt::green).frame(100, 20)
                         .mask(LinearGradient({QColor(0, 0, 0, 0), Qt::black}, UnitPoint::leading(), UnitPoint::trailing()));
  const QImage fi = renderToImage(faded, {100, 20}, 2);
  QVERIFY(px(fi, 1, 10).alpha() < 10);
  QVERIFY(px(fi, 99, 10).alpha() > 245);
  QVERIFY(std::abs(px(fi, 50, 10).alpha() - 128) < 10);

  // A mask over the top band only: the rows below keep their leading edge.
  const View band = Color(Qt::green).frame(100, 20)
                        .mask(LinearGradient({QColor(0, 0, 0, 0), Qt::black}, UnitPoint::leading(), UnitPoint::trailing()), 8);
  const QImage bi = renderToImage(band, {100, 20}, 2);
  QVERIFY(px(bi, 1, 4).alpha() < 10);
  // The band is 8 points high, so y = 4 is still faded while y = 12 lies below it. The same x = 1
  // that is almost invisible in the band must be fully opaque here.
  QCOMPARE(px(bi, 1, 12).alpha(), 255);
  QVERIFY(std::abs(px(bi, 50, 4).alpha() - 128) < 10);
}

void TestRender::embeddedFonts() {
  QVERIFY(ensureFontsLoaded());
  const QStringList families = QFontDatabase::families();
  for (const char* f : {"Inter", "Roboto Condensed", "Material Icons", "DejaVu Sans Mono"})
    QVERIFY2(families.contains(QLatin1String(f)), f);
  // The rounded face: Nunito with every weight when the build has it, else Comfortaa.
  const QString rounded = familyFor(Font::rounded(13));
  (void)toQFont(Font::rounded(13));  // faces register when first used
  QVERIFY2(families.contains(rounded), qPrintable(rounded));
  QCOMPARE(familyFor(Font::system(15, FontWeight::Semibold).withWidth(FontWidth::Compressed)), QString("Roboto Condensed"));
  if (rounded == u"Nunito") {
    QCOMPARE(faceWeightFor(Font::rounded(13, FontWeight::Semibold)), FontWeight::Semibold);
    QCOMPARE(faceWeightFor(Font::rounded(16, FontWeight::Heavy)), FontWeight::Heavy);
  } else {
    QCOMPARE(rounded, QString("Comfortaa"));
    // With this face the requested weights resolve to others: Semibold is drawn with Bold and
    // Medium with Regular. Code that compares weights must ask faceWeightFor and not rely on the
    // weight in the Font.
    QCOMPARE(faceWeightFor(Font::rounded(13, FontWeight::Semibold)), FontWeight::Bold);
    QCOMPARE(faceWeightFor(Font::rounded(13, FontWeight::Medium)), FontWeight::Regular);
  }
  QCOMPARE(faceWeightFor(Font::system(13, FontWeight::Semibold)), FontWeight::Semibold);
  // One point is one layout unit whatever the screen's dpi.
  auto r = layout(Text("Hg").font(Font::system(20)), {200, 100});
  QVERIFY(r.frame.height() > 20 && r.frame.height() < 30);
}

void TestRender::textDrawsTheSameEveryTime() {
  const View t = Text("187/4 (19.2)").font(Font::system(17, FontWeight::Semibold)).foregroundColor(QColor(Qt::white));
  const QImage a = renderToImage(t, {160, 30}, 2);
  const QImage b = renderToImage(t, {160, 30}, 2);
  QCOMPARE(a, b);
  int inked = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) inked += a.pixelColor(x, y).alpha() > 128;
  // Two blank images would also compare equal, so a minimum of 200 strongly inked pixels proves
  // that the text was really drawn.
  QVERIFY(inked > 200);
}

void TestRender::symbols() {
  for (const char* name : {"checkmark.circle.fill", "circle", "video.fill", "bandage.fill", "person.fill",
                           "arrow.clockwise", "clock.fill", "iphone.radiowaves.left.and.right",
                           "smallcircle.filled.circle.fill", "batter", "square.fill", "circle.fill"}) {
    QVERIFY2(isKnownSymbol(name), name);
    const QImage img = renderToImage(Symbol(name).font(Font::system(24)).foregroundColor(QColor(Qt::white)), {30, 30}, 2);
    int inked = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) inked += img.pixelColor(x, y).alpha() > 128;
    // The canvas has 60 by 60 pixels, and more than 40 of them must be over half opaque. This
    // catches a name that is listed as known but draws nothing.
    QVERIFY2(inked > 40, name);
  }
  QVERIFY(!isKnownSymbol("no.such.symbol"));
  // An unknown name still takes the space its size asks for, so a missing symbol does not shift
  // the views around it.
  QCOMPARE(sizeThatFits(Symbol("no.such.symbol").size(16), {}), QSizeF(16, 16));
}

void TestRender::continuousCorners() {
  const QRectF r(0, 0, 100, 60);
  const QPainterPath cont = RoundedRectangle(12, CornerStyle::Continuous).path(r);
  const QPainterPath circ = RoundedRectangle(12).path(r);
  // Smoothing may change the corners only; the path still has to reach all four sides of its
  // rectangle.
  QCOMPARE(cont.boundingRect(), r);
  QVERIFY(cont.contains(QPointF(50, 30)));
  QVERIFY(!cont.contains(QPointF(0.5, 0.5)));
  // The continuous corner bends out of the edge more gradually than the circular one.
  QVERIFY(circ.contains(QPointF(0.8, 8)));
  QVERIFY(!cont.contains(QPointF(0.8, 8)));
  // Per-corner radii: square top corners, round bottom ones.
  const QPainterPath notch = UnevenRoundedRectangle({0, 32, 32, 0}, CornerStyle::Continuous).path(QRectF(0, 0, 348, 60));
  QVERIFY(notch.contains(QPointF(0.2, 0.2)));
  QVERIFY(notch.contains(QPointF(347.8, 0.2)));
  QVERIFY(!notch.contains(QPointF(0.5, 59.5)));
  QVERIFY(!notch.contains(QPointF(347.5, 59.5)));
  // A radius larger than the shape allows becomes a capsule, not a crossed path.
  const QPainterPath big = RoundedRectangle(500, CornerStyle::Continuous).path(r);
  QCOMPARE(big.boundingRect(), r);
  QVERIFY(big.contains(QPointF(50, 30)));
}

void TestRender::cornerRadiiFromPixels_data() {
  QTest::addColumn<QSizeF>("size");
  QTest::addColumn<qreal>("radius");
  QTest::addColumn<qreal>("expected");
  // Where the full smoothing does not fit, the corner keeps its radius.
  QTest::newRow("closed notch 24 high") << QSizeF(156, 24) << 12.0 << 12.0;
  QTest::newRow("closed notch 36 high") << QSizeF(156, 36) << 12.0 << 12.0;
  QTest::newRow("small badge") << QSizeF(20, 20) << 8.0 << 8.0;
  QTest::newRow("wide small badge") << QSizeF(34, 20) << 8.0 << 8.0;
  QTest::newRow("large badge") << QSizeF(32, 32) << 8.0 << 8.0;
  QTest::newRow("open notch") << QSizeF(400, 180) << 32.0 << 32.0;
  // A radius of half the side or more is a capsule: ends of radius half the side.
  QTest::newRow("moment capsule") << QSizeF(328, 37) << 24.0 << 18.5;
  QTest::newRow("over large radius") << QSizeF(100, 60) << 500.0 << 30.0;
}

void TestRender::cornerRadiiFromPixels() {
  QFETCH(QSizeF, size);
  QFETCH(qreal, radius);
  QFETCH(qreal, expected);
  // At 8 pixels per point the allowed error of half a point is 4 pixels, which leaves the
  // measurement enough resolution for the small shapes.
  constexpr qreal kScale = 8;
  const QImage img = renderToImage(RoundedRectangle(radius, CornerStyle::Continuous).fill(QColor(Qt::white)), size, kScale);
  const QRect all = img.rect();
  // QRect's right and bottom corners are the last pixels inside the image, so all four points can
  // be read directly. Every corner is measured, since a fault could affect just one of them.
  for (const QPoint corner : {all.topLeft(), all.topRight(), all.bottomLeft(), all.bottomRight()}) {
    const auto measured = tovlin::test::measuredCornerRadius(img, kScale, corner);
    QVERIFY(measured);
    QVERIFY2(std::abs(*measured - expected) <= 0.5, qPrintable(QString::number(*measured)));
  }
}

void TestRender::shapeOutline() {
  const View v = ZStack({Color(Qt::black).clipShape(UnevenRoundedRectangle({0, 12, 12, 0}, CornerStyle::Continuous)).id("notch")})
                     .frame(200, 40);
  // The view is 200 wide in a canvas of 300, so it is centred at x = (300 - 200) / 2 = 50. The
  // outline is in canvas coordinates, not relative to the shape.
  const auto r = layout(v, {300, 40});
  const QPainterPath p = r.shapePath("notch");
  QCOMPARE(p.boundingRect(), QRectF(50, 0, 200, 40));
  QVERIFY(p.contains(QPointF(51, 1)));
  QVERIFY(!p.contains(QPointF(50.5, 39.5)));
  QVERIFY(r.shapePath("absent").isEmpty());

  // A route kept from another layout: followed where it still leads to the id,
  // walked again where the node moved, empty where the id is gone.
  std::vector<int> route;
  QCOMPARE(r.shapePath("notch", route), p);
  QVERIFY(!route.empty());
  // The stack puts v one level deeper and after a sibling 4 points high, so the stored route no
  // longer leads to the id and the outline moves from y = 0 to y = 4. The canvas grows to 44 to
  // hold both exactly.
  const auto moved = layout(VStack(0, HAlign::Center, {Color(Qt::red).frame(10, 4), v}), {300, 44});
  QCOMPARE(moved.shapePath("notch", route), moved.shapePath("notch"));
  QCOMPARE(moved.shapePath("notch", route).boundingRect(), QRectF(50, 4, 200, 40));
  // Asked a second time on purpose: the route was renewed by the earlier calls on this layout, and
  // following it must give the same answer as walking the tree.
  QCOMPARE(moved.shapePath("notch", route).boundingRect(), QRectF(50, 4, 200, 40));
  QVERIFY(moved.shapePath("absent", route).isEmpty());
  QVERIFY(route.empty());
}

void TestRender::curvedClipKeepsWhatIsBehind() {
  // The corners cut off the red square must show the blue behind it, not a hole.
  const View v = ZStack({Color(Qt::blue), Color(Qt::red).clipShape(RoundedRectangle(30, CornerStyle::Continuous)).padding(10)});
  // Red spans 10 to 90, so 11,11 is within its square but cut off by the corner, while 50,11 is on
  // the edge's flat middle. The diagonal loop below reads pixels 22 to 41, three times each; a
  // circular corner would cross it near 18.8 points, pixel 37, so it passes through the blended
  // edge.
  const QImage img = renderToImage(v, {100, 100}, 2);
  QVERIFY(close(px(img, 11, 11), Qt::blue));
  QVERIFY(close(px(img, 50, 50), Qt::red));
  QVERIFY(close(px(img, 50, 11), Qt::red));
  QVERIFY(close(px(img, 5, 5), Qt::blue));
  // Half-covered edge pixels mix the two, never lose alpha.
  for (int i = 0; i < 60; ++i) QCOMPARE(img.pixelColor(22 + i / 3, 22 + i / 3).alpha(), 255);
}

void TestRender::materialBlursWhatIsBehind() {
  Views stripes;
  for (int i = 0; i < 20; ++i) stripes.push_back(Color(i % 2 ? Qt::white : Qt::black).frame(4, 40));
  const View v = ZStack({HStack(0, stripes), Circle().fill(Material::UltraThin).frame(30, 30)});
  const QImage img = renderToImage(v, {80, 40}, 2);
  // Returns the spread between the darkest and lightest grey over 8 points, the width of one black
  // and one white stripe. Steps of 0.5 visit each pixel at 2x. The circle spans 25 to 55, so a
  // start of 2 samples bare stripes and a start of 36 samples only the material.
  auto contrast = [&](qreal y, qreal x0) {
    int lo = 255, hi = 0;
    for (qreal x = x0; x < x0 + 8; x += 0.5) {
      const int g = qGray(px(img, x, y).rgb());
      lo = std::min(lo, g);
      hi = std::max(hi, g);
    }
    return hi - lo;
  };
  QVERIFY(contrast(20, 2) > 200);   // the stripes beside the circle stay sharp
  QVERIFY(contrast(20, 36) < 60);   // under the material they are blurred together
}

void TestRender::realTextFitting_data() {
  QTest::addColumn<View>("view");
  QTest::addColumn<qreal>("width");
  QTest::addColumn<bool>("truncated");
  QTest::addColumn<qreal>("minScale");
  QTest::newRow("fits") << View(Text("LIVE")) << 200.0 << false << 1.0;
  QTest::newRow("tail ellipsis") << Text("Player of the match: a rather long name").lineLimit(1) << 120.0 << true << 1.0;
  QTest::newRow("shrinks") << Text("Need 12 from 8").lineLimit(1).minimumScaleFactor(0.5) << 90.0 << false << 0.5;
  QTest::newRow("middle ellipsis") << Text("Royal Challengers Bengaluru").lineLimit(1).truncationMode(TruncationMode::Middle)
                                   << 100.0 << true << 1.0;
  QTest::newRow("two lines then ellipsis") << Text("Live details aren't available for this match").lineLimit(2) << 110.0 << true << 1.0;
}

// The layout asks for every text's smallest size, at no width: that answer is
// found without the search over how much text to keep, and is the one a
// width too small for anything gets through the search.
void TestRender::noWidthKeepsTheEllipsisOnly_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("lineLimit");
  QTest::addColumn<qreal>("minScale");
  QTest::addColumn<int>("modeIndex");
  QTest::newRow("score") << QStringLiteral("185/8") << 1 << 0.5 << int(TruncationMode::Tail);
  QTest::newRow("one line") << QStringLiteral("England won by fourteen runs") << 1 << 1.0 << int(TruncationMode::Tail);
  QTest::newRow("two lines") << QStringLiteral("England won by fourteen runs") << 2 << 1.0 << int(TruncationMode::Tail);
  QTest::newRow("middle") << QStringLiteral("Royal Challengers Bengaluru") << 1 << 1.0 << int(TruncationMode::Middle);
  QTest::newRow("head") << QStringLiteral("Royal Challengers Bengaluru") << 1 << 0.7 << int(TruncationMode::Head);
}

void TestRender::noWidthKeepsTheEllipsisOnly() {
  QFETCH(QString, text);
  QFETCH(int, lineLimit);
  QFETCH(qreal, minScale);
  QFETCH(int, modeIndex);
  const auto mode = TruncationMode(modeIndex);
  QtTextMeasurer m;
  TextRequest rq;
  rq.runs = {{text, Font::system(15, FontWeight::Semibold), Qt::white}};
  rq.lineLimit = lineLimit;
  rq.minimumScaleFactor = minScale;
  rq.truncation = mode;
  const TextFit none = m.fit(rq, 0.0, std::nullopt);
  // A width of 0.001 is too small for any glyph but is not zero, so it takes the general search.
  // Comparing text, size, scale and line count keeps the direct answer for zero from drifting away
  // from it.
  const TextFit tiny = m.fit(rq, 0.001, std::nullopt);
  QVERIFY(none.truncated);
  QCOMPARE(none.shownText, tiny.shownText);
  QCOMPARE(none.size, tiny.size);
  QCOMPARE(none.scale, tiny.scale);
  QCOMPARE(none.lineCount, tiny.lineCount);
  if (mode == TruncationMode::Tail) QVERIFY(none.shownText.endsWith(QChar(0x2026)));
}

// A text asked at its ideal and then at a width is given, at a width its lines
// fit whole, the fit it had at no width; at any other width the one a measurer
// that never saw it at no width works out.
void TestRender::widthsTheNaturalLinesFit_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("lineLimit");
  QTest::addColumn<qreal>("minScale");
  QTest::newRow("score") << QStringLiteral("185/8") << 1 << 0.5;
  QTest::newRow("two lines") << QStringLiteral("Day 2\nStumps") << 0 << 1.0;
  QTest::newRow("wrapping") << QStringLiteral("England need 12 runs from 9 balls") << 0 << 1.0;
  QTest::newRow("shrinking") << QStringLiteral("England need 12 runs") << 1 << 0.5;
}

void TestRender::widthsTheNaturalLinesFit() {
  QFETCH(QString, text);
  QFETCH(int, lineLimit);
  QFETCH(qreal, minScale);
  TextRequest rq;
  rq.runs = {{text, Font::system(15, FontWeight::Semibold), Qt::white}};
  rq.lineLimit = lineLimit;
  rq.minimumScaleFactor = minScale;
  rq.alignment = TextAlignment::Center;
  QtTextMeasurer m;
  const TextFit natural = m.fit(rq, std::nullopt, std::nullopt);
  const qreal w = natural.size.width();
  // The widths cover both sides of the boundary: wider than the natural lines, exactly equal, half
  // a point short, half the width and none. The fresh measurer has no earlier answer to reuse, so
  // it shows whether `m` reused one wrongly.
  for (const qreal width : {w + 20, w, w - 0.5, w / 2, 0.0}) {
    const TextFit f = m.fit(rq, width, std::nullopt);
    QtTextMeasurer fresh;
    const TextFit g = fresh.fit(rq, width, std::nullopt);
    QCOMPARE(f.size, g.size);
    QCOMPARE(f.shownText, g.shownText);
    QCOMPARE(f.scale, g.scale);
    QCOMPARE(f.truncated, g.truncated);
    QCOMPARE(f.lineCount, g.lineCount);
    QCOMPARE(f.lastBaseline, g.lastBaseline);
    // The pointers are compared, not the contents: at these widths the drawing must be the very
    // object made for the natural size, not an equal one worked out again.
    if (width >= w) QCOMPARE(f.drawing.get(), natural.drawing.get());
  }
}

// The layout asks about a text at many heights; a one-line text fits the same
// at every one of them and is measured once, a wrapping one is not.
void TestRender::heightsShareAFitOnlyForOneLine_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("lineLimit");
  QTest::addColumn<qreal>("minScale");
  QTest::addColumn<qreal>("width");
  QTest::addColumn<bool>("shared");
  QTest::newRow("score") << QStringLiteral("185/8") << 1 << 0.5 << 36.0 << true;
  QTest::newRow("one line, cut") << QStringLiteral("England won by fourteen runs") << 1 << 1.0 << 60.0 << true;
  QTest::newRow("two lines") << QStringLiteral("England won by fourteen runs") << 2 << 1.0 << 60.0 << false;
}

void TestRender::heightsShareAFitOnlyForOneLine() {
  QFETCH(QString, text);
  QFETCH(int, lineLimit);
  QFETCH(qreal, minScale);
  QFETCH(qreal, width);
  QFETCH(bool, shared);
  QtTextMeasurer m;
  TextRequest rq;
  rq.runs = {{text, Font::system(15, FontWeight::Semibold), Qt::white}};
  rq.lineLimit = lineLimit;
  rq.minimumScaleFactor = minScale;
  const TextFit free = m.fit(rq, width, std::nullopt);
  const qreal oneLine = m.fit(rq, std::nullopt, std::nullopt).size.height();
  for (qreal h : {0.0, oneLine, 1000.0}) {
    const TextFit f = m.fit(rq, width, h);
    // Skipping comes after the fit on purpose, because every height must be asked for the entry
    // count below to hold. For wrapping text only the height of 1000, which limits nothing, has to
    // match the unlimited fit.
    if (h < 1000 && !shared) continue;
    QCOMPARE(f.size, free.size);
    QCOMPARE(f.scale, free.scale);
    QCOMPARE(f.shownText, free.shownText);
  }
  // Five questions were asked: one with the width alone, one with no limits and three with a
  // height. For one-line text the three share the first one's entry, leaving 2; wrapping text
  // keeps all 5. The count must be read before any further question is added.
  QCOMPARE(m.cachedEntries(), shared ? 2 : 5);
  if (!shared) QCOMPARE(m.fit(rq, width, oneLine).lineCount, 1);
}

void TestRender::realTextFitting() {
  QFETCH(View, view);
  QFETCH(qreal, width);
  QFETCH(bool, truncated);
  QFETCH(qreal, minScale);
  // The spacer absorbs unused width, so the text keeps its own size and its frame can be checked
  // against the limit.
  const auto r = layout(HStack(0, {view, Spacer(0)}), {width, 200});
  const LayoutNode* t = r.findKind(NodeKind::Text);
  QVERIFY(t->frame.width() <= width + 0.01);
  QCOMPARE(t->textFit->truncated, truncated);
  // The middle-truncated row is the one starting with "Royal": its ellipsis sits inside and the
  // final "u" survives. The other truncated rows must end with the ellipsis.
  if (truncated && !t->textFit->shownText.startsWith("Royal"))
    QVERIFY(t->textFit->shownText.endsWith(QChar(0x2026)));
  if (t->textFit->shownText.startsWith("Royal")) {
    QVERIFY(t->textFit->shownText.contains(QChar(0x2026)));
    QVERIFY(t->textFit->shownText.endsWith("u"));
  }
  QVERIFY(t->textFit->scale >= minScale - 1e-6 && t->textFit->scale <= 1);
  // A row that permits shrinking must really shrink; otherwise the check would also pass for text
  // that simply fitted at full size.
  if (minScale < 1) QVERIFY(t->textFit->scale < 1);
  QVERIFY(t->textFit->drawing);
}

// A strip scrolled inside a clipped row runs far past it: moving it repaints
// the row's frame, not the strip's whole length.
void TestRender::changesBeyondAClipRepaintOnlyItsFrame() {
  Views pills;
  for (int i = 0; i < 20; ++i) pills.push_back(Color(Qt::red).frame(40, 20));
  // The pills are 20 * 40 + 19 * 8 = 952 points wide in a frame of 100, so most of the strip is
  // hidden. The id given to the scroll view is the one scrollKey uses below to find its offset.
  const View v = ScrollView(Axis::Horizontal, HStack(8, VAlign::Center, pills)).id("strip").frame(100, 30).clipped();
  AnimationStore store;
  LayoutOptions o;
  o.store = &store;
  // Each layout runs between beginFrame and endFrame of the same store, so the offset set between
  // the two calls belongs to the second frame alone. Without the shared store both layouts would
  // be identical and the damage empty.
  auto at = [&](qreal t) {
    store.beginFrame(t);
    LayoutResult r = layout(v, {400, 100}, o);
    store.endFrame();
    return r;
  };
  const LayoutResult before = at(0);
  store.setNumber(scrollKey(QStringLiteral("strip")), 60);
  const LayoutResult after = at(1);
  const QRectF damage = paintDamage(before, after);
  QVERIFY(!damage.isEmpty());
  const QRectF row = after.findKind(NodeKind::Clip)->frame;
  // The margin of 4 points allows for slight growth of the repainted area. It remains far below
  // the 952 points that damage following the strip itself would reach.
  QVERIFY2(row.adjusted(-4, -4, 4, 4).contains(damage), qPrintable(QStringLiteral("%1 wide").arg(damage.width())));
}

// A moving layer (a card scaling and fading in) is drawn by our own pixel loop:
// it must land where the raster engine's smooth drawing puts it, within a few
// levels per channel, and pixel for pixel match its blit exactly.
void TestRender::layersCompositeLikeTheRasterEngine_data() {
  QTest::addColumn<qreal>("scale");
  QTest::addColumn<QPointF>("at");
  QTest::addColumn<qreal>("opacity");
  QTest::addColumn<bool>("clipped");
  QTest::addColumn<int>("tolerance");
  QTest::newRow("pixel for pixel") << 1.0 << QPointF(7, 3) << 1.0 << false << 0;
  QTest::newRow("pixel for pixel, faded") << 1.0 << QPointF(7, 3) << 0.6 << false << 1;
  QTest::newRow("scaled down, faded, clipped") << 0.93 << QPointF(10.3, 4.6) << 0.7 << true << 6;
  QTest::newRow("scaled up") << 1.04 << QPointF(-3.2, 2.1) << 1.0 << false << 6;
  QTest::newRow("nearly settled, faded") << 0.995 << QPointF(0.4, 0.7) << 0.9 << false << 6;
}

void TestRender::layersCompositeLikeTheRasterEngine() {
#if !defined(__SSE2__)
  QSKIP("layers are drawn by the raster engine itself on this target");
#endif
  QFETCH(qreal, scale);
  QFETCH(QPointF, at);
  QFETCH(qreal, opacity);
  QFETCH(bool, clipped);
  QFETCH(int, tolerance);
  QImage layer(90, 60, QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(5, 5, 40, 20), QColor(220, 40, 30));
    p.setBrush(QColor(30, 120, 250, 160));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(30, 15, 50, 40));
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 30, 90, 30), Qt::AlignCenter, QStringLiteral("187/4"));
  }
  // QTransform applies the left factor first, so the layer is scaled and then moved. With 0.93 and
  // an offset of 10.3,4.6 the point 10,10 goes to 19.6,13.9; the other order would scale the
  // offset too.
  const QTransform t = QTransform::fromScale(scale, scale) * QTransform::fromTranslate(at.x(), at.y());
  auto draw = [&](bool ours) {
    QImage img(110, 80, QImage::Format_ARGB32_Premultiplied);
    // The backdrop is itself translucent, so the blending of the destination's alpha is compared
    // along with the colours. An opaque one would hide errors there.
    img.fill(QColor(10, 60, 10, 200));
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (clipped) p.setClipRect(QRectF(12.4, 6.5, 60.2, 40.7));
    if (ours) {
      // compositeOnto receives the transform and opacity as arguments and reports whether it drew.
      // A refusal becomes a null image, which the check after both draws turns into a failure
      // before any pixel is compared.
      if (!detail::compositeOnto(p, layer, t, opacity)) return QImage();
    } else {
      p.setOpacity(opacity);
      p.setTransform(t);
      p.drawImage(QPointF(0, 0), layer);
    }
    // Painting ends before img is returned, since the return value is made before the painter's
    // destructor runs.
    p.end();
    return img;
  };
  const QImage ours = draw(true), theirs = draw(false);
  QVERIFY(!ours.isNull());
  int worst = 0;
  for (int y = 0; y < ours.height(); ++y)
    for (int x = 0; x < ours.width(); ++x) {
      const QRgb a = ours.pixel(x, y), b = theirs.pixel(x, y);
      // The shifts pick out blue, green, red and alpha in turn, and the largest single difference
      // over the whole image decides. One bad pixel on an edge is enough to fail; an average would
      // hide it.
      for (int shift : {0, 8, 16, 24}) worst = std::max(worst, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
    }
  QVERIFY2(worst <= tolerance, qPrintable(QStringLiteral("a channel differs by %1").arg(worst)));
}

// Supplies main and the Qt application object that fonts and painting need. The moc include after
// it is required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestRender)
#include "tst_render.moc"

// Where the first thing a tree paints is opaque, a target is not cleared: only
// an opaque fill painted before anything else, through what changes nothing
// of it, counts, and a curved clip gives up the band of its corners.
void TestRender::firstPaintedOpaqueArea_data() {
  QTest::addColumn<View>("view");
  QTest::addColumn<QRectF>("opaque");
  const View black = Color(Qt::black).frame(100, 50);
  // The 100 by 50 view is centred in the 200 by 100 canvas used by the test, which puts it at
  // 50,25. An empty rectangle in a row means that no area may skip clearing.
  const QRectF frame(50, 25, 100, 50);
  QTest::newRow("opaque colour") << black << frame;
  QTest::newRow("behind its content") << Text("x").frame(100, 50).background(Color(Qt::black)) << frame;
  QTest::newRow("first of a stack") << ZStack({black, Text("x")}) << frame;
  QTest::newRow("after something") << ZStack({Text("x"), black}) << QRectF();
  QTest::newRow("over its content") << Text("x").frame(100, 50).overlay(Color(Qt::black)) << QRectF();
  // Even one level below full alpha lets the old contents of the target show through, so 254 must
  // count as not opaque at all.
  QTest::newRow("translucent") << Color(QColor(0, 0, 0, 254)).frame(100, 50) << QRectF();
  QTest::newRow("gradient") << Color(LinearGradient({Qt::black, Qt::white}, UnitPoint::top(), UnitPoint::bottom())).frame(100, 50) << QRectF();
  QTest::newRow("faded") << black.opacity(0.99) << QRectF();
  QTest::newRow("scaled") << black.scaleEffect(0.5) << QRectF();
  QTest::newRow("clipped to a rectangle") << ZStack({black}).frame(60, 50).clipped() << QRectF(70, 25, 60, 50);
  // Only the bottom corners are round, so a strip of 10 is given up there and the height falls
  // from 50 to 40. With four round corners, as in the next row, the strips come off the left and
  // right instead, 100 - 2 * 10 = 80, and the full height stays.
  QTest::newRow("bottom corners") << black.clipShape(UnevenRoundedRectangle({0, 10, 10, 0})) << QRectF(50, 25, 100, 40);
  QTest::newRow("four corners") << black.clipShape(RoundedRectangle(10)) << QRectF(60, 25, 80, 50);
  QTest::newRow("capsule") << black.clipShape(Capsule()) << QRectF();
}

void TestRender::firstPaintedOpaqueArea() {
  QFETCH(View, view);
  QFETCH(QRectF, opaque);
  const LayoutResult r = layout(view, {200, 100});
  QCOMPARE(detail::opaqueArea(r), opaque);
}
