/*
 * Pins the design tokens and the helpers built on them to fixed values, so that a changed constant
 * or rule fails by name. Colours are compared by 8-bit hex, by channel and by scheme; fonts by
 * size, weight, design and width; text helpers by user-visible characters. The contrast checks
 * work together: contrastRatios() fixes the formula on known pairs, and readableText() uses that
 * formula to judge the ink chosen for a fill. The slots share no state and can run in any order.
 */
#include "design/contrast.h"
#include "design/cx_colors.h"
#include "design/design_colors.h"
#include "design/graphemes.h"
#include "design/moment_colors.h"
#include "design/typography.h"

#include <QtTest>

using namespace tovlin;

class TstDesignTokens : public QObject {
  Q_OBJECT

 private slots:
  // The 8-bit form of each token is what designers quote; a typo in a component shows here.
  void colorsMatchTheirHex_data() {
    QTest::addColumn<QColor>("color");
    // The rows can stream plain literals into this column because QtTest turns a const char
    // pointer into a QString.
    QTest::addColumn<QString>("hex");
    QTest::newRow("labels.primary light") << DesignColors::Labels::primary.light << "#161616";
    QTest::newRow("labels.secondary dark") << DesignColors::Labels::secondary.dark << "#dcdcdc";
    QTest::newRow("solid.secondary dark") << DesignColors::BackgroundsSolid::secondary.dark << "#121212";
    QTest::newRow("accent.red light") << DesignColors::Accent::red.light << "#ff383c";
    QTest::newRow("accent.red dark") << DesignColors::Accent::red.dark << "#ff4245";
    QTest::newRow("accent.mint dark") << DesignColors::Accent::mint.dark << "#00dac3";
    QTest::newRow("accent.purple dark") << DesignColors::Accent::purple.dark << "#db34f2";
    QTest::newRow("accent.gold dark") << DesignColors::Accent::gold.dark << "#c5940f";
    QTest::newRow("team.kkr dark") << DesignColors::Team::kkr.dark << "#591cb5";
    QTest::newRow("team.nzl dark") << DesignColors::Team::nzl.dark << "#149eab";
    QTest::newRow("team.tha") << DesignColors::Team::tha.light << "#2d2a4a";
    QTest::newRow("cx.label2") << CXColors::label2 << "#dbdbdb";
    QTest::newRow("cx.ballBrown") << CXColors::ballBrown << "#ac7f5e";
    QTest::newRow("cxLight.label3") << CXColorsLight::label3 << "#464646";
    QTest::newRow("lock screen card") << kLockScreenCardBackground << "#1c1c1f";
    QTest::newRow("milestone bottom") << kMomentMilestoneGradientBottom << "#5f4707";
  }
  void colorsMatchTheirHex() {
    QFETCH(QColor, color);
    QFETCH(QString, hex);
    // name() gives lower-case #rrggbb, so the table is written in lower case. It leaves alpha out,
    // which is why opacity is checked separately.
    QCOMPARE(color.name(), hex);
    QCOMPARE(color.alpha(), 255);
  }

  void constantColorsEqualRuntimeOnes() {
    QCOMPARE(rgbF(0.25, 0.5, 1, 0.75), QColor::fromRgbF(0.25f, 0.5f, 1.f, 0.75f));
    // QColor stores 16 bits a channel: 0.2 becomes 13107 of 65535, which reads back as 0.2 with no
    // rounding loss.
    QCOMPARE(CXColors::ballGrey.alphaF(), 0.2f);
    QCOMPARE(CXColorsLight::divider, CXColors::divider);
  }

  void semanticColorResolvesByScheme() {
    const auto& c = DesignColors::BackgroundsTransparent::primary;
    QCOMPARE(c.resolve(ui::ColorScheme::Light), c.light);
    QCOMPARE(c.resolve(ui::ColorScheme::Dark), c.dark);
    // Without this difference, a resolve() that mixed up the two schemes would still pass the
    // comparisons above.
    QVERIFY(c.light != c.dark);
    QCOMPARE(clearColor().light.alpha(), 0);
  }

  void readableText_data() {
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<bool>("white");
    // White stays wherever it already reads; light fills get the dark label.
    QTest::newRow("black") << QColor(Qt::black) << true;
    QTest::newRow("accent blue") << DesignColors::Accent::blue.dark << true;
    QTest::newRow("accent red") << DesignColors::Accent::red.light << true;
    QTest::newRow("accent brown dark") << DesignColors::Accent::brown.dark << true;
    QTest::newRow("accent mint") << DesignColors::Accent::mint.light << false;
    // White on this yellow reaches a contrast of only about 1.5 to 1, so the dark label has to be
    // chosen.
    QTest::newRow("yellow team") << QColor(0xFF, 0xCD, 0x00) << false;
    QTest::newRow("white surface") << QColor(Qt::white) << false;
  }
  void readableText() {
    QFETCH(QColor, fill);
    QFETCH(bool, white);
    const QColor ink = readableTextOn(fill);
    QCOMPARE(ink == QColor(Qt::white), white);
    // The choice of ink is not enough by itself: the dark label must reach the minimum on its fill
    // just as white must.
    QVERIFY2(contrastRatio(ink, fill) >= kMinimumTextContrast, qPrintable(QString::number(contrastRatio(ink, fill))));
  }

  void contrastRatios() {
    // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance, so black and white
    // give 1.05 / 0.05 = 21 in either order and equal colours give 1.
    QCOMPARE(contrastRatio(Qt::black, Qt::white), 21.0);
    QCOMPARE(contrastRatio(Qt::white, Qt::black), 21.0);
    QCOMPARE(contrastRatio(QColor(0x77, 0x77, 0x77), QColor(0x77, 0x77, 0x77)), 1.0);
    // This grey has a luminance of about 0.181, and 1.05 / 0.231 is about 4.54. The tolerance
    // covers the rounding of that figure.
    QVERIFY(std::abs(contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white) - 4.54) < 0.01);
  }

  void dtFontSizes_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<qreal>("size");
    QTest::newRow("largeTitle") << int(TextStyle::largeTitle) << 34.0;
    QTest::newRow("title2") << int(TextStyle::title2) << 22.0;
    QTest::newRow("subheadline") << int(TextStyle::subheadline) << 15.0;
    QTest::newRow("callout") << int(TextStyle::callout) << 16.0;
    QTest::newRow("footnote") << int(TextStyle::footnote) << 13.0;
    QTest::newRow("caption2") << int(TextStyle::caption2) << 11.0;
  }
  void dtFontSizes() {
    QFETCH(int, style);
    QFETCH(qreal, size);
    // The style decides only the size; the design and the weight must come through as passed in.
    const ui::Font f = dtFont(TextStyle(style), ui::FontDesign::Rounded, ui::FontWeight::Bold);
    QCOMPARE(f.size, size);
    QCOMPARE(f.weight, ui::FontWeight::Bold);
    QCOMPARE(f.design, ui::FontDesign::Rounded);
  }

  void typographyTokens() {
    // The parentheses around the braced font keep its commas from being read as separate macro
    // arguments.
    QCOMPARE(DesignTypography::calloutEmphasized, (ui::Font{16, ui::FontWeight::Semibold, ui::FontDesign::Rounded, ui::FontWidth::Standard}));
    QCOMPARE(DesignTypography::caption2Regular.size, 11.0);
    QCOMPARE(DesignTypography::scoreSmall, (ui::Font{20, ui::FontWeight::Medium, ui::FontDesign::Default, ui::FontWidth::Compressed}));
    QCOMPARE(kMomentTitleFont.weight, ui::FontWeight::Heavy);
    // A token's weight is on QFont's scale, so a semibold token renders DemiBold.
    QCOMPARE(QFont::Weight(int(kMomentSubtitleFont.weight)), QFont::DemiBold);
  }

  void graphemes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("firstTwo");
    QTest::newRow("ascii") << "Kohli" << 5 << "Ko";
    // The accent is a code point of its own but joins the e before it: seven code points, six
    // visible characters.
    QTest::newRow("combining accent") << QString::fromUtf8("Jose\u0301 X") << 6 << "Jo";
    // Two regional indicators make one flag, so flag and second emoji count as 2 although the
    // string holds six UTF-16 units. A prefix of two must therefore return all of it.
    QTest::newRow("emoji flag") << QString::fromUtf8("\U0001F1EE\U0001F1F3\U0001F3CF") << 2
                                << QString::fromUtf8("\U0001F1EE\U0001F1F3\U0001F3CF");
    QTest::newRow("empty") << "" << 0 << "";
  }
  void graphemes() {
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, firstTwo);
    QCOMPARE(graphemeCount(text), count);
    QCOMPARE(graphemePrefix(text, 2), firstTwo);
  }
};

// Colour and font values need no window system, so a core application is enough.
QTEST_GUILESS_MAIN(TstDesignTokens)
#include "tst_design_tokens.moc"
