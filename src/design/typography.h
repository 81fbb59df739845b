#pragma once
// Font tokens, as the view layer's fonts. A token only describes the font;
// which face renders the rounded design or the compressed width is the view layer's choice.

#include "ui/font.h"

namespace tovlin {

enum class TextStyle { largeTitle, title, title2, title3, headline, subheadline, body, callout, footnote, caption, caption2 };

constexpr qreal textStylePointSize(TextStyle style) {
  switch (style) {
    case TextStyle::largeTitle: return 34;
    case TextStyle::title: return 28;
    case TextStyle::title2: return 22;
    case TextStyle::title3: return 20;
    case TextStyle::headline: return 17;
    case TextStyle::subheadline: return 15;
    case TextStyle::body: return 17;
    case TextStyle::callout: return 16;
    case TextStyle::footnote: return 13;
    case TextStyle::caption: return 12;
    case TextStyle::caption2: return 11;
  }
  return 17;
}

// A fixed size from the text style: it does not follow a text-size setting.
constexpr ui::Font dtFont(TextStyle style, ui::FontDesign design, ui::FontWeight weight) {
  return {textStylePointSize(style), weight, design, ui::FontWidth::Standard};
}

namespace DesignTypography {
inline constexpr ui::Font calloutEmphasized = dtFont(TextStyle::callout, ui::FontDesign::Rounded, ui::FontWeight::Semibold);
inline constexpr ui::Font caption1Regular = dtFont(TextStyle::caption, ui::FontDesign::Rounded, ui::FontWeight::Regular);
inline constexpr ui::Font caption1Emphasized = dtFont(TextStyle::caption, ui::FontDesign::Rounded, ui::FontWeight::Semibold);
inline constexpr ui::Font caption2Regular = dtFont(TextStyle::caption2, ui::FontDesign::Rounded, ui::FontWeight::Regular);
inline constexpr ui::Font caption2Emphasized = dtFont(TextStyle::caption2, ui::FontDesign::Rounded, ui::FontWeight::Semibold);
inline constexpr ui::Font caption1Medium = dtFont(TextStyle::caption, ui::FontDesign::Rounded, ui::FontWeight::Medium);
inline constexpr ui::Font footnoteEmphasized = dtFont(TextStyle::footnote, ui::FontDesign::Rounded, ui::FontWeight::Semibold);
inline constexpr ui::Font subheadlineEmphasized = dtFont(TextStyle::subheadline, ui::FontDesign::Rounded, ui::FontWeight::Semibold);
inline constexpr ui::Font scoreXLarge{56, ui::FontWeight::Semibold, ui::FontDesign::Default, ui::FontWidth::Compressed};
inline constexpr ui::Font scoreLarge{40, ui::FontWeight::Semibold, ui::FontDesign::Default, ui::FontWidth::Compressed};
inline constexpr ui::Font scoreMedium{32, ui::FontWeight::Semibold, ui::FontDesign::Default, ui::FontWidth::Compressed};
inline constexpr ui::Font scoreSmall{20, ui::FontWeight::Medium, ui::FontDesign::Default, ui::FontWidth::Compressed};
inline constexpr ui::Font scoreXSmall{16, ui::FontWeight::Medium, ui::FontDesign::Default, ui::FontWidth::Compressed};
}  // namespace DesignTypography

inline constexpr ui::Font kMomentTitleFont{16, ui::FontWeight::Heavy, ui::FontDesign::Rounded, ui::FontWidth::Standard};
inline constexpr ui::Font kMomentSubtitleFont{16, ui::FontWeight::Semibold, ui::FontDesign::Rounded, ui::FontWidth::Standard};

// The closed notch's two wings, sized for the notch's height.
inline constexpr ui::Font kCompactScoreFont{15, ui::FontWeight::Semibold, ui::FontDesign::Default, ui::FontWidth::Compressed};
inline constexpr ui::Font kCompactOversFont{9, ui::FontWeight::Regular, ui::FontDesign::Rounded, ui::FontWidth::Standard};
inline constexpr ui::Font kCompactMonogramFont{11, ui::FontWeight::Bold, ui::FontDesign::Rounded, ui::FontWidth::Standard};
inline constexpr ui::Font kTestStateWordFont{10, ui::FontWeight::Medium, ui::FontDesign::Default, ui::FontWidth::Compressed};
inline constexpr ui::Font kTestStateNumberFont{16, ui::FontWeight::Semibold, ui::FontDesign::Default, ui::FontWidth::Compressed};

// The notch's own lines: the wings' team codes, the opened card's titles and
// notes, and the pills of the other live games.
namespace NotchTypography {
inline constexpr ui::Font code = DesignTypography::footnoteEmphasized;
inline constexpr ui::Font title = DesignTypography::subheadlineEmphasized;
inline constexpr ui::Font note = DesignTypography::caption1Regular;
inline constexpr ui::Font staleNote = dtFont(TextStyle::caption2, ui::FontDesign::Rounded, ui::FontWeight::Medium);
inline constexpr ui::Font crestMonogram{8, ui::FontWeight::Bold, ui::FontDesign::Rounded};
}  // namespace NotchTypography

// The home widget's pill and refresh button.
namespace WidgetTypography {
inline constexpr ui::Font pillSymbol = dtFont(TextStyle::subheadline, ui::FontDesign::Default, ui::FontWeight::Semibold);
inline constexpr ui::Font pillTitle = NotchTypography::code;
inline constexpr ui::Font refreshSymbol = dtFont(TextStyle::caption2, ui::FontDesign::Default, ui::FontWeight::Semibold);
}  // namespace WidgetTypography

// The match card's own sizes; in the opened notch (DI) it is a little smaller.
// Its other lines use the DesignTypography styles.
namespace CardTypography {
inline constexpr ui::Font sideScore{28, ui::FontWeight::Semibold, ui::FontDesign::Default, ui::FontWidth::Compressed};
inline constexpr ui::Font sideScoreDI{24, ui::FontWeight::Semibold, ui::FontDesign::Default, ui::FontWidth::Compressed};
inline constexpr ui::Font superOverScore{22, ui::FontWeight::Semibold, ui::FontDesign::Default, ui::FontWidth::Compressed};
inline constexpr ui::Font superOverScoreDI{18, ui::FontWeight::Semibold, ui::FontDesign::Default, ui::FontWidth::Compressed};
inline constexpr ui::Font codeDI{10, ui::FontWeight::Semibold, ui::FontDesign::Rounded};
inline constexpr ui::Font time{10, ui::FontWeight::Medium, ui::FontDesign::Rounded};
inline constexpr ui::Font overBall{12, ui::FontWeight::Medium, ui::FontDesign::Default, ui::FontWidth::Compressed};
inline constexpr ui::Font momentTitle{16, ui::FontWeight::Heavy, ui::FontDesign::Rounded};
inline constexpr ui::Font momentTitleDI{14, ui::FontWeight::Heavy, ui::FontDesign::Rounded};
inline constexpr ui::Font momentDetail{16, ui::FontWeight::Semibold, ui::FontDesign::Rounded};
inline constexpr ui::Font momentDetailDI{14, ui::FontWeight::Semibold, ui::FontDesign::Rounded};
// A logo's initial, sized to half the logo where it is drawn.
inline constexpr ui::Font monogram{17, ui::FontWeight::Bold, ui::FontDesign::Rounded};
}  // namespace CardTypography

// The multi-innings score block: smaller lines than the limited-overs block,
// so two innings fit in the same height. Both innings share the overs type.
namespace TestScoreTypography {
inline constexpr ui::Font firstInningsScore{17, ui::FontWeight::Semibold, ui::FontDesign::Default, ui::FontWidth::Compressed};
inline constexpr ui::Font firstInningsScoreCompact{14, ui::FontWeight::Semibold, ui::FontDesign::Default, ui::FontWidth::Compressed};
inline constexpr ui::Font currentScore = DesignTypography::scoreLarge;
inline constexpr ui::Font currentScoreCompact{26, ui::FontWeight::Semibold, ui::FontDesign::Default, ui::FontWidth::Compressed};
inline constexpr ui::Font overs{12, ui::FontWeight::Semibold, ui::FontDesign::Rounded, ui::FontWidth::Standard};
inline constexpr ui::Font oversCompact{10, ui::FontWeight::Semibold, ui::FontDesign::Rounded, ui::FontWidth::Standard};
}  // namespace TestScoreTypography

// The icons of the review and injury ball badges, small and large.
inline constexpr ui::Font kBallBadgeIconSmallFont{16, ui::FontWeight::Medium};
inline constexpr ui::Font kBallBadgeIconLargeFont{24, ui::FontWeight::Medium};

}  // namespace tovlin
