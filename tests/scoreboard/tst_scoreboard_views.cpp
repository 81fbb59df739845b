// The badge, strip and score views as laid-out rectangles. Text uses fixed
// glyph metrics (a character is half its font size wide); colours are read
// from the environment at the text node, backgrounds from a rendered pixel.

#include "design/design_colors.h"
#include "design/team_tables.h"
#include "scoreboard/ball_badge_strip_item.h"
#include "scoreboard/ball_classification.h"
#include "scoreboard/ball_badge_wrapping_layout.h"
#include "scoreboard/ball_by_ball_scoring.h"
#include "design/color.h"
#include "design/typography.h"
#include "scoreboard/fenwa_test_score_block.h"
#include "scoreboard/flexible_ball_by_ball_badge_strip.h"
#include "scoreboard/la_team_lock_up.h"
#include "scoreboard/live_activity_compact_key.h"
#include "scoreboard/score_block.h"
#include "scoreboard/scoreboard_number.h"
#include "scoreboard/super_over_block.h"
#include "support/layout_probes.h"
#include "design/contrast.h"
#include "ui/animation_store.h"

#include <QtTest>

using namespace tovlin;
using namespace tovlin::test;
using ui::NodeKind;

// Lets a light and dark colour pair travel through the background column of badgeColours_data.
Q_DECLARE_METATYPE(tovlin::ui::DynamicColor)

namespace {

// Common entry for the layout checks. The default canvas is roomy enough not to squeeze a single
// badge, and the dark environment is why most expectations below read the dark half of a colour.
// Tests of narrow slots or the light scheme pass their own values.
ui::LayoutResult lay(const ui::View& v, QSizeF canvas = {400, 200}, const ui::Environment& env = kDark) {
  return fakeLayout(v, canvas, env);
}

// Compares each channel separately, alpha included, so a translucent fill does not match an opaque
// one of the same hue. The small tolerance absorbs rounding in 8-bit rendering; samples taken on
// an edge pass a larger one.
bool near(QColor a, QColor b, int tolerance = 3) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// The colour a badge paints at a point (in points), un-premultiplied.
QColor badgePixel(const ui::View& badge, QPointF at) {
  // The badge is pinned to the top left of a fixed 60 by 32 frame so that point coordinates start
  // at its own corner. Rendering at scale 2 means that point (10, 1) is read from pixel (20, 2),
  // and a quarter point rounds down to pixel 0.
  const QImage img = ui::renderToImage(badge.frame(60, 32, ui::TopLeading), {60, 32}, 2, kDark);
  return img.pixelColor(int(at.x() * 2), int(at.y() * 2));
}

// Every item is a single, so all badges have equal width and differ by id alone. The ids run from
// 0 to n - 1 and are how the strip tests find a badge, as "0" or "5".
QList<BallBadgeStripItem> digits(int n) {
  QList<BallBadgeStripItem> items;
  for (int i = 0; i < n; ++i) items.append({i, BallByBallValueType::run1, std::nullopt});
  return items;
}

// Leaves the size and spacing at their defaults, which the expectations below take as small badges
// with gaps of 4.
FlexibleBallByBallBadgeStrip overStrip(QList<BallBadgeStripItem> items) {
  FlexibleBallByBallBadgeStrip s;
  s.items = std::move(items);
  return s;
}

}  // namespace

// Each test builds a view from plain values and inspects the laid-out tree or the rendered pixels.
// Nodes are found by id, by text or by kind, so those ids are part of what the views must keep.
// Sizes follow from the fixed glyph metrics and do not depend on installed fonts.
class TestScoreboardViews : public QObject {
  Q_OBJECT

 private slots:
  void badgeSize_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("size");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("height");
    // scoreXSmall is 16 pt: a character is 8 wide, plus 6 padding a side.
    QTest::addRow("s digit") << "4" << int(BallByBallScoringSize::s) << 20.0 << 20.0;
    // Three characters take 24, plus 12 of padding, for 36. A single digit needs 8 + 12 = 20,
    // exactly the height, and an empty label would come to 12 but is held at 20 so the badge never
    // gets narrower than it is tall.
    QTest::addRow("s W+4") << "W+4" << int(BallByBallScoringSize::s) << 36.0 << 20.0;
    QTest::addRow("s empty label") << "" << int(BallByBallScoringSize::s) << 20.0 << 20.0;
    // scoreSmall is 20 pt: 10 a character, 8 padding a side.
    QTest::addRow("l digit") << "6" << int(BallByBallScoringSize::l) << 32.0 << 32.0;
    // Four characters take 40 plus 16 of padding. A single large digit would need 26 and is
    // widened to the 32-point height instead.
    QTest::addRow("l Nb+1") << "Nb+1" << int(BallByBallScoringSize::l) << 56.0 << 32.0;
  }
  void badgeSize() {
    QFETCH(QString, label);
    QFETCH(int, size);
    QFETCH(qreal, width);
    QFETCH(qreal, height);
    const auto [type, text] = ballTypeAndOverride(label);
    // Offered less than it needs, a badge keeps its width.
    const auto r = lay(BallByBallScoring{type, BallByBallScoringSize(size), text}.body(), {10, 100});
    QCOMPARE(r.frame.size(), QSizeF(width, height));
  }

  void iconBadges() {
    // Without an override these two types have no text to show, so a symbol fills a square badge.
    // Giving a text swaps the symbol out completely and the width follows the text again: three
    // characters of 8 plus 12 is 36.
    for (auto type : {BallByBallValueType::injury, BallByBallValueType::drs}) {
      const auto r = lay(BallByBallScoring{type, BallByBallScoringSize::s, std::nullopt}.body());
      QVERIFY(r.findKind(NodeKind::Symbol));
      QVERIFY(!r.findKind(NodeKind::Text));
      QCOMPARE(r.frame.size(), QSizeF(20, 20));
      // With a text they read like any other badge, in a colour that reads on
      // their fill in either scheme (dark on mint; on the light scheme's white).
      for (const auto scheme : {ui::ColorScheme::Dark, ui::ColorScheme::Light}) {
        const auto t = lay(BallByBallScoring{type, BallByBallScoringSize::s, QStringLiteral("DRS")}.body(), {400, 200},
                           ui::Environment().withColorScheme(scheme));
        QVERIFY(!t.findKind(NodeKind::Symbol));
        const ui::DynamicColor fill =
            type == BallByBallValueType::drs ? DesignColors::Accent::mint : DesignColors::BackgroundsSolid::secondary;
        const QColor back = fill.resolve(scheme == ui::ColorScheme::Dark ? ui::ColorScheme::Dark : ui::ColorScheme::Light);
        // Checks the contrast ratio and not a fixed colour, because the readable choice depends on
        // the fill. A text colour picked for one scheme could vanish on the fill of the other.
        QVERIFY(contrastRatio(textColor(t.findText("DRS")), back) >= kMinimumTextContrast);
        QCOMPARE(t.child(0).frame.width(), 36.0);
      }
    }
  }

  void badgeColours_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<ui::DynamicColor>("background");
    QTest::addColumn<bool>("whiteText");
    QTest::addRow("dot") << "0" << DesignColors::BackgroundsTransparent::primary << false;
    QTest::addRow("single") << "1" << DesignColors::BackgroundsTransparent::primary << false;
    QTest::addRow("five") << "5" << DesignColors::BackgroundsTransparent::primary << false;
    QTest::addRow("four") << "4" << DesignColors::Accent::blue << true;
    QTest::addRow("six") << "6" << DesignColors::Accent::purple << true;
    QTest::addRow("wicket") << "W" << DesignColors::Accent::red << true;
    QTest::addRow("wicket and runs") << "W+2" << DesignColors::Accent::red << true;
    // The badge paints leg byes brown because they classify as extras. The square marker's fill
    // for the same "lb" is grey, so the two must not be merged into one colour rule.
    QTest::addRow("leg bye") << "lb" << DesignColors::Accent::brown << true;
    QTest::addRow("no ball") << "Nb+4" << DesignColors::Accent::brown << true;
    // Unknown labels fall back to the dot ball type but keep their own text, so they look like a
    // plain run and still show what was received.
    QTest::addRow("unrecognised") << "x" << DesignColors::BackgroundsTransparent::primary << false;
    QTest::addRow("seven") << "7" << DesignColors::BackgroundsTransparent::primary << false;
  }
  void badgeColours() {
    QFETCH(QString, label);
    QFETCH(ui::DynamicColor, background);
    QFETCH(bool, whiteText);
    const auto [type, text] = ballTypeAndOverride(label);
    const ui::View badge = BallByBallScoring{type, BallByBallScoringSize::s, text}.body();
    const auto r = lay(badge);
    // Finding the text by the full label also proves that an override such as "W+2" is shown
    // whole. Colours come from the type, so "W+2" matches a plain "W".
    QCOMPARE(textColor(r.findText(label)),
             whiteText ? QColor(Qt::white) : DesignColors::Labels::primary.resolve(ui::ColorScheme::Dark));
    // Above the text, inside the rounded corners.
    const QColor pixel = badgePixel(badge, {10, 1});
    QVERIFY2(near(pixel, background.dark), qPrintable(pixel.name(QColor::HexArgb)));
  }

  void specialBackgrounds() {
    const ui::View milestone = BallByBallScoring{BallByBallValueType::milestone, BallByBallScoringSize::s, {}}.body();
    QVERIFY(lay(milestone).findText("100"));
    // Both samples share the same x and sit half a point inside the top and bottom edges, clear of
    // the digits. Comparing the red channel checks the direction of the gradient without fixing
    // its exact stops.
    QColor top = badgePixel(milestone, {10, 0.5}), bottom = badgePixel(milestone, {10, 19.5});
    QVERIFY2(top.red() > bottom.red() + 60, "the gold gradient darkens downwards");

    const ui::View injury = BallByBallScoring{BallByBallValueType::injury, BallByBallScoringSize::s, {}}.body();
    // The first sample is on the topmost pixel row, where the thin red outline blends with its
    // surroundings, hence the tolerance of 40. The second lies well inside the left edge and must
    // show the plain fill.
    QVERIFY(near(badgePixel(injury, {10, 0.25}), DesignColors::Accent::red.dark, 40));
    QVERIFY(near(badgePixel(injury, {3, 10}), DesignColors::BackgroundsSolid::secondary.dark));

    const ui::View drs = BallByBallScoring{BallByBallValueType::drs, BallByBallScoringSize::s, {}}.body();
    QVERIFY(near(badgePixel(drs, {10, 1}), DesignColors::Accent::mint.dark));
    // Light scheme takes the light value.
    const QImage light = ui::renderToImage(drs, {20, 20}, 2, ui::Environment().withColorScheme(ui::ColorScheme::Light));
    // Pixel (20, 2) is point (10, 1) at scale 2, the same spot as the dark sample above.
    QVERIFY(near(light.pixelColor(20, 2), DesignColors::Accent::mint.light));
  }

  // Six one-character badges: estimated (6 × 24.8 + 5 × 4) × 1.02.
  void stripForms_data() {
    QTest::addColumn<qreal>("slot");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<qreal>("height");
    // The estimate is 172.176, wider than the 140 points that six 20-point badges and five gaps
    // take when drawn. The choice between the three forms depends on the estimate, so the slots
    // are derived from it.
    const qreal natural = (6 * 24.8 + 5 * 4) * 1.02;
    QTest::addRow("fits") << 300.0 << 1.0 << 20.0;
    // The slot is about 137.7, so the row shrinks to 1 / 1.25 = 0.8 and its height to 16. The next
    // row shrinks to exactly 0.72, the smallest scale still used before wrapping.
    QTest::addRow("1.25 x the slot") << natural / 1.25 << 0.8 << 16.0;
    QTest::addRow("at the lower limit") << natural * 0.72 << 0.72 << 0.72 * 20;
    // Wrapped: four 20-point badges a line (4 × 20 + 3 × 4 = 92), then two.
    QTest::addRow("1.5 x the slot") << natural / 1.5 << 1.0 << 44.0;
  }
  void stripForms() {
    QFETCH(qreal, slot);
    QFETCH(qreal, scale);
    QFETCH(qreal, height);
    const auto strip = overStrip(digits(6));
    QCOMPARE(strip.naturalWidth(), (6 * 24.8 + 5 * 4) * 1.02);
    const auto r = lay(ui::HStack(0, ui::VAlign::Top, {strip.body()}).frame(slot, std::nullopt, ui::TopLeading),
                       {slot, 200});
    QCOMPARE(r.frame.height(), height);
    // Positions are taken relative to the strip's own frame, because the frame is shorter than the
    // canvas and need not start at its top.
    const QPointF origin = r.frame.topLeft();
    const QRectF first = r.shapePath("0").boundingRect().translated(-origin);
    const QRectF last = r.shapePath("5").boundingRect().translated(-origin);
    // The drawn width must shrink along with the height, which shows that the row is scaled as a
    // whole and not clipped or squeezed.
    QVERIFY(qAbs(first.width() - 20 * scale) < 1e-6);
    // A row clusters at the trailing edge; wrapped lines start at the leading one. Both top-aligned.
    if (height != 44.0) QVERIFY(qAbs(last.right() - slot) < 1e-6);
    QVERIFY(qAbs(first.top()) < 1e-6);
    if (height == 44.0) {
      QCOMPARE(last.top(), 24.0);                  // second line, 4 below the first
      QCOMPARE(frameOf(r, "1").left(), frameOf(r, "0").right() + 4);
      QCOMPARE(frameOf(r, "4").left(), frameOf(r, "0").left());
    }
  }

  void stripBeforeMeasurement() {
    // The form cannot be chosen until a width is known. Reserving the badge height meanwhile keeps
    // the surrounding layout from jumping once the badges appear.
    const auto strip = overStrip(digits(3));
    // Offered no width it is an invisible box of badge height.
    QCOMPARE(ui::sizeThatFits(strip.body(), {std::nullopt, std::nullopt}).height(), 20.0);
    QCOMPARE(ui::sizeThatFits(strip.body(), {0.0, std::nullopt}).height(), 20.0);
    const auto r = lay(strip.body().frame(0, std::nullopt), {0, 100});
    QVERIFY(!r.findKind(NodeKind::Text));
    // The large size's placeholder is taller.
    auto large = strip;
    large.size = BallByBallScoringSize::l;
    QCOMPARE(ui::sizeThatFits(large.body(), {0.0, std::nullopt}).height(), 32.0);
  }

  void emptyStripTakesTheWidth() {
    // With no items the strip still claims what its neighbour leaves, 200 - 30 = 170, so it keeps
    // pushing other content aside as a filled strip would.
    const auto r = lay(ui::HStack(0, {ui::Color(Qt::red).frame(30, 10), overStrip({}).body()}), {200, 50});
    QCOMPARE(r.child(1).frame.width(), 170.0);
    QVERIFY(!r.findKind(NodeKind::Text));
  }

  void wrappingMeasure_data() {
    QTest::addColumn<std::optional<qreal>>("proposed");
    QTest::addColumn<QSizeF>("size");
    // Widths that cannot be wrapped against all count as unlimited: the three boxes stay on one
    // line and the reported width is 10000. Zero belongs to this group and does not mean one box a
    // line.
    QTest::addRow("none") << std::optional<qreal>() << QSizeF(10000, 20);
    QTest::addRow("zero") << std::optional<qreal>(0.0) << QSizeF(10000, 20);
    QTest::addRow("infinite") << std::optional<qreal>(ui::Infinity) << QSizeF(10000, 20);
    QTest::addRow("not a number") << std::optional<qreal>(std::nan("")) << QSizeF(10000, 20);
    // Two boxes take 30 + 4 + 30 = 64 and fit in 70, while a third would need 98. Two lines of 20
    // with a gap of 4 make 44. At 35 each box has its own line: 3 × 20 + 2 × 4 = 68.
    QTest::addRow("two lines") << std::optional<qreal>(70.0) << QSizeF(70, 44);
    QTest::addRow("one a line") << std::optional<qreal>(35.0) << QSizeF(35, 68);
  }
  void wrappingMeasure() {
    QFETCH(std::optional<qreal>, proposed);
    QFETCH(QSizeF, size);
    const ui::View v = ballBadgeWrappingView(4, 4, {ui::Color(Qt::red).frame(30, 20), ui::Color(Qt::red).frame(30, 20),
                                                    ui::Color(Qt::red).frame(30, 20)});
    QCOMPARE(ui::sizeThatFits(v, {proposed, std::nullopt}), size);
    // With no children the answer is zero in both directions, whatever is proposed, so the 10000
    // fallback must not leak out of an empty strip.
    QCOMPARE(ui::sizeThatFits(ballBadgeWrappingView(4, 4, {}), {proposed, std::nullopt}), QSizeF(0, 0));
  }

  void wrappingPlacementTolerance() {
    // 50 + 50 = 100 overruns a 99.7 line: measured as two lines, placed as one.
    const ui::View v =
        ballBadgeWrappingView(0, 4, {ui::Color(Qt::red).frame(50, 20).id("a"), ui::Color(Qt::red).frame(50, 20).id("b")});
    // Measuring is strict while placing forgives a small overrun. Here the overrun is 0.3 and is
    // forgiven; at 98.9 it is 1.1 and the second box moves down by 20 + 4. Making both steps
    // equally strict would change one of these results.
    QCOMPARE(ui::sizeThatFits(v, {99.7, std::nullopt}).height(), 44.0);
    const auto r = lay(v.frame(99.7, 44, ui::TopLeading), {99.7, 44});
    QCOMPARE(frameOf(r, "b").top(), frameOf(r, "a").top());
    // A whole point over wraps.
    const auto w = lay(v.frame(98.9, 44, ui::TopLeading), {98.9, 44});
    QCOMPARE(frameOf(w, "b").top(), frameOf(w, "a").top() + 24);
  }

  void wrappingOverwideChild() {
    const ui::View v = ballBadgeWrappingView(4, 4, {ui::Color(Qt::red).frame(30, 20).id("a"),
                                                    ui::Color(Qt::red).frame(120, 20).id("wide")});
    const auto r = lay(v.frame(60, 44, ui::TopLeading), {60, 44});
    // A child wider than the line starts a line of its own and keeps its full width, running 60
    // points past the 60-point slot.
    QCOMPARE(frameOf(r, "wide").topLeft(), QPointF(0, 24));
    QCOMPARE(frameOf(r, "wide").width(), 120.0);
  }

  void numberPopsOncePerChange() {
    ui::AnimationStore store;
    QStringList shown;
    // Plays one frame at a given time in seconds and returns the scale of the pop node. The store
    // outlives the calls and remembers the previous value, so times must increase and each layout
    // has to sit between beginFrame and endFrame. The visible texts are left in shown for the
    // checks that follow a call.
    auto frame = [&](qreal t, const QString& value) {
      store.beginFrame(t);
      ui::LayoutOptions o;
      o.environment = kDark;
      o.store = &store;
      static ui::FakeTextMeasurer m;
      o.measurer = &m;
      // The id stays "runs" while the value changes, so the store sees one number being updated
      // and not a new number appearing.
      const auto r = ui::layout(ScoreboardNumber{value, DesignTypography::scoreLarge, DesignColors::Labels::primary}
                                    .body()
                                    .id("runs"),
                                {200, 100}, o);
      store.endFrame();
      shown = texts(r);
      return r.findKind(NodeKind::Pop)->value;
    };
    QCOMPARE(frame(0, "187/4"), 1.0);       // first appearance
    QCOMPARE(frame(0.5, "187/4"), 1.0);     // unchanged rebuild
    // The pop starts at full scale in the very frame that brings the new value, then eases back. A
    // first appearance and a rebuild with the same value stay at 1.
    QCOMPARE(frame(1.0, "188/4"), kScoreboardNumberPopScale);
    const qreal mid = frame(1.05, "188/4");
    QVERIFY(mid < kScoreboardNumberPopScale && mid != 1.0);
    // The old number fades out under the new one.
    QCOMPARE(shown, (QStringList{"188/4", "187/4"}));
    // Two seconds after the change the spring has settled to within a thousandth and the old text
    // is gone from the tree.
    QVERIFY(qAbs(frame(3.0, "188/4") - 1.0) < 1e-3);
    QCOMPARE(shown, QStringList{"188/4"});
    QCOMPARE(frame(3.5, "188/4"), 1.0);
    QCOMPARE(frame(4.0, "189/4"), kScoreboardNumberPopScale);
  }

  void scoreBlockSuperOvers() {
    ScoreBlock b{ScoreBlockTeamSide::left, "176/8", "20"};
    // A list that is present but empty must add no super over section, just like having no list.
    b.superOverRows = QList<SuperOverRow>{};
    QVERIFY(!lay(b.body()).findId("superOvers"));
    b.superOverRows = QList<SuperOverRow>{SuperOverRow("14/1", "1.0"), SuperOverRow("8/0", "1.0")};
    const auto r = lay(b.body());
    // Rows stack below the overs in the order given. The small allowance covers floating-point
    // error where two edges touch.
    const QRectF overs = frameOf(r, "overs"), first = r.findText("14/1")->frame, second = r.findText("8/0")->frame;
    QVERIFY(first.top() >= overs.bottom() - 1e-6);
    QVERIFY(second.top() >= first.bottom() - 1e-6);
    // A left block hugs its trailing edge.
    QCOMPARE(frameOf(r, "score").right(), r.frame.right());
  }

  void scoreBlockWidthAndHug_data() {
    QTest::addColumn<bool>("compact");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("centred");
    QTest::addColumn<qreal>("width");
    // The width depends on compactness and size and not on the score, so blocks stay aligned as
    // the text grows. Content hugs the inner edge, right for a left block and left for a right
    // one, unless it is centred.
    QTest::addRow("compact left") << true << int(ScoreBlockSize::defaultSize) << int(ScoreBlockTeamSide::left) << false << 64.0;
    QTest::addRow("default right") << false << int(ScoreBlockSize::defaultSize) << int(ScoreBlockTeamSide::right) << false << 84.0;
    QTest::addRow("large centred") << false << int(ScoreBlockSize::large) << int(ScoreBlockTeamSide::left) << true << 130.0;
  }
  void scoreBlockWidthAndHug() {
    QFETCH(bool, compact);
    QFETCH(int, size);
    QFETCH(int, side);
    QFETCH(bool, centred);
    QFETCH(qreal, width);
    ScoreBlock b{ScoreBlockTeamSide(side), "9/0", "0.4"};
    b.size = ScoreBlockSize(size);
    b.compact = compact;
    b.centerContent = centred;
    const auto r = lay(b.body());
    const QRectF block = r.frame, score = frameOf(r, "score");
    QCOMPARE(block.width(), width);
    if (centred) QCOMPARE(score.center().x(), block.center().x());
    else if (side == int(ScoreBlockTeamSide::right)) QCOMPARE(score.left(), block.left());
    else QCOMPARE(score.right(), block.right());
  }

  void battingMarker_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("shown");
    QTest::addRow("large right") << int(ScoreBlockSize::large) << false << int(ScoreBlockTeamSide::right) << true;
    QTest::addRow("large left") << int(ScoreBlockSize::large) << false << int(ScoreBlockTeamSide::left) << true;
    // The marker needs the large size and a block that is not compact. Being large is not enough
    // by itself, and a default block that is batting shows nothing.
    QTest::addRow("large compact") << int(ScoreBlockSize::large) << true << int(ScoreBlockTeamSide::right) << false;
    QTest::addRow("default") << int(ScoreBlockSize::defaultSize) << false << int(ScoreBlockTeamSide::right) << false;
  }
  void battingMarker() {
    QFETCH(int, size);
    QFETCH(bool, compact);
    QFETCH(int, side);
    QFETCH(bool, shown);
    ScoreBlock b{ScoreBlockTeamSide(side), "187/4", "20"};
    b.size = ScoreBlockSize(size);
    b.compact = compact;
    b.isBatting = true;
    b.centerContent = true;  // the marker still sits at the side corner
    const auto r = lay(b.body());
    QCOMPARE(r.findId("battingMarker") != nullptr, shown);
    if (!shown) return;
    const QRectF block = r.frame, marker = r.shapePath("battingMarker").boundingRect();
    QCOMPARE(marker.size(), QSizeF(16, 16));
    // The marker hangs a fixed distance below the top edge and stays at the inner corner: leading
    // for a right block, trailing for a left one. Centring the score does not move it.
    QCOMPARE(marker.top(), block.top() + kBattingMarkerDrop);
    if (side == int(ScoreBlockTeamSide::right)) QCOMPARE(marker.left(), block.left());
    else QCOMPARE(marker.right(), block.right());
  }

  void appearanceColours() {
    // Score and overs share one colour, which grows fainter from active to lost to lost in a super
    // over.
    for (auto [appearance, colour] : {std::pair{ScoreBlockAppearance::active, DesignColors::Labels::primary},
                                      std::pair{ScoreBlockAppearance::lost, DesignColors::Labels::secondary},
                                      std::pair{ScoreBlockAppearance::lostSuperOver, DesignColors::Labels::tertiary}}) {
      const auto r = lay(ScoreBlock{ScoreBlockTeamSide::left, "99", "12.1", appearance}.body());
      QCOMPARE(textColor(r.findText("99")), colour.dark);
      QCOMPARE(textColor(r.findText("12.1")), colour.dark);
    }
  }

  void superOverNoteShowsOnlyTheNote() {
    // A note replaces the score of its row instead of being added beside it, and the width passed
    // in is kept even though the note is longer than a score.
    const auto r = lay(SuperOverBlock{{SuperOverRow("14/1", "1.0", QStringLiteral("Won the super over"))},
                                      ui::HAlign::Trailing, DesignColors::Labels::primary, 84}
                           .body());
    QVERIFY(r.findText("Won the super over"));
    QVERIFY(!r.findText("14/1"));
    QCOMPARE(r.frame.width(), 84.0);
    // Fresh identities every time the rows are made.
    QVERIFY(SuperOverRow("1", "1").id != SuperOverRow("1", "1").id);
  }

  void testScoreBlock() {
    // Starts inactive, compact and without a first innings. The missing innings takes no space, so
    // the score sits at the very top, and an inactive block uses the tertiary colour and the
    // narrower 72-point width.
    FenwaTestScoreBlock b{std::nullopt, "266/5", "78", ScoreBlockTeamSide::right, false, true};
    auto r = lay(b.body());
    QVERIFY(!r.findId("firstInnings"));
    QCOMPARE(frameOf(r, "score").top(), r.frame.top());
    QCOMPARE(textColor(r.findText("266/5")), DesignColors::Labels::tertiary.dark);
    QCOMPARE(r.frame.width(), 72.0);
    QCOMPARE(frameOf(r, "score").left(), r.frame.left());

    b.firstInnings = FenwaTestScoreBlock::Innings{"389", "112.3"};
    b.isActive = true;
    b.compact = false;
    r = lay(b.body());
    // An earlier innings is stacked above the current one and leaves the current score's text
    // unchanged. Turning compact off widens the block from 72 to 96.
    QVERIFY(frameOf(r, "firstInnings").bottom() <= frameOf(r, "score").top());
    QCOMPARE(textColor(r.findText("266/5")), DesignColors::Labels::primary.dark);
    QCOMPARE(r.frame.width(), 96.0);
  }

  void lockUpLogo() {
    // A cached logo wins, even without an image path.
    QImage logo(8, 8, QImage::Format_ARGB32);
    logo.fill(Qt::blue);
    // The cache key is upper case and has no suffix, while the view is given "ind-w", so the
    // lookup has to normalise the code before it can match.
    gLALogoImageCache.insert("IND", logo);
    auto r = lay(LATeamLockUp{"ind-w", std::nullopt}.body());
    QVERIFY(r.findKind(NodeKind::Image));
    QVERIFY(r.findText("ind"));  // the display code keeps its letter case
    QCOMPARE(frameOf(r, "logo").size(), QSizeF(44, 44));
    // The cache is global and outlives this test, so the entry is removed to keep it from
    // affecting later layouts.
    gLALogoImageCache.clear();

    // Nothing usable: the three-letter monogram of the raw code.
    r = lay(LATeamLockUp{"SAU19", QStringLiteral("   ")}.body().environment<LiveActivityCompactKey>(true));
    QVERIFY(!r.findKind(NodeKind::Image));
    QVERIFY(r.findText("SAU"));
    QVERIFY(r.findText("SA"));
    QCOMPARE(frameOf(r, "logo").size(), QSizeF(32, 32));
  }
};

// Several tests render images, so this runner uses the main that sets up a GUI application when Qt
// GUI is in use.
QTEST_MAIN(TestScoreboardViews)
#include "tst_scoreboard_views.moc"
