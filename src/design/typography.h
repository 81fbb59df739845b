#pragma once
// Font tokens. A token only describes the font; which face renders the rounded
// design or the compressed width is the view layer's choice.

#include <QFont>

namespace tovlin {

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };
enum class FontDesign { standard, rounded };  // "default" is a keyword
enum class FontWidth { standard, compressed };
enum class TextStyle { largeTitle, title, title2, title3, headline, subheadline, body, callout, footnote, caption, caption2 };

struct FontToken {
  qreal size = 17;
  FontWeight weight = FontWeight::regular;
  FontDesign design = FontDesign::standard;
  FontWidth width = FontWidth::standard;
  bool operator==(const FontToken&) const = default;
};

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
constexpr FontToken dtFont(TextStyle style, FontDesign design, FontWeight weight) {
  return {textStylePointSize(style), weight, design, FontWidth::standard};
}

// The matching QFont weight (CSS-like 100-900 scale).
constexpr QFont::Weight qtFontWeight(FontWeight w) {
  switch (w) {
    case FontWeight::ultraLight: return QFont::ExtraLight;
    case FontWeight::thin: return QFont::Thin;
    case FontWeight::light: return QFont::Light;
    case FontWeight::regular: return QFont::Normal;
    case FontWeight::medium: return QFont::Medium;
    case FontWeight::semibold: return QFont::DemiBold;
    case FontWeight::bold: return QFont::Bold;
    case FontWeight::heavy: return QFont::ExtraBold;
    case FontWeight::black: return QFont::Black;
  }
  return QFont::Normal;
}

namespace DesignTypography {
inline constexpr FontToken calloutEmphasized = dtFont(TextStyle::callout, FontDesign::rounded, FontWeight::semibold);
inline constexpr FontToken caption1Regular = dtFont(TextStyle::caption, FontDesign::rounded, FontWeight::regular);
inline constexpr FontToken caption1Emphasized = dtFont(TextStyle::caption, FontDesign::rounded, FontWeight::semibold);
inline constexpr FontToken caption2Regular = dtFont(TextStyle::caption2, FontDesign::rounded, FontWeight::regular);
inline constexpr FontToken caption2Emphasized = dtFont(TextStyle::caption2, FontDesign::rounded, FontWeight::semibold);
inline constexpr FontToken scoreXLarge{56, FontWeight::semibold, FontDesign::standard, FontWidth::compressed};
inline constexpr FontToken scoreLarge{40, FontWeight::semibold, FontDesign::standard, FontWidth::compressed};
inline constexpr FontToken scoreMedium{32, FontWeight::semibold, FontDesign::standard, FontWidth::compressed};
inline constexpr FontToken scoreSmall{20, FontWeight::medium, FontDesign::standard, FontWidth::compressed};
inline constexpr FontToken scoreXSmall{16, FontWeight::medium, FontDesign::standard, FontWidth::compressed};
}  // namespace DesignTypography

inline constexpr FontToken kMomentTitleFont{16, FontWeight::heavy, FontDesign::rounded, FontWidth::standard};
inline constexpr FontToken kMomentSubtitleFont{16, FontWeight::semibold, FontDesign::rounded, FontWidth::standard};

// The closed notch's two wings, sized for the notch's height.
inline constexpr FontToken kCompactScoreFont{15, FontWeight::semibold, FontDesign::standard, FontWidth::compressed};
inline constexpr FontToken kCompactOversFont{9, FontWeight::regular, FontDesign::rounded, FontWidth::standard};
inline constexpr FontToken kCompactMonogramFont{11, FontWeight::bold, FontDesign::rounded, FontWidth::standard};
inline constexpr FontToken kTestStateWordFont{10, FontWeight::medium, FontDesign::standard, FontWidth::compressed};
inline constexpr FontToken kTestStateNumberFont{16, FontWeight::semibold, FontDesign::standard, FontWidth::compressed};

// The multi-innings score block: smaller lines than the limited-overs block,
// so two innings fit in the same height. Both innings share the overs type.
namespace TestScoreTypography {
inline constexpr FontToken firstInningsScore{17, FontWeight::semibold, FontDesign::standard, FontWidth::compressed};
inline constexpr FontToken firstInningsScoreCompact{14, FontWeight::semibold, FontDesign::standard, FontWidth::compressed};
inline constexpr FontToken currentScore = DesignTypography::scoreLarge;
inline constexpr FontToken currentScoreCompact{26, FontWeight::semibold, FontDesign::standard, FontWidth::compressed};
inline constexpr FontToken overs{12, FontWeight::semibold, FontDesign::rounded, FontWidth::standard};
inline constexpr FontToken oversCompact{10, FontWeight::semibold, FontDesign::rounded, FontWidth::standard};
}  // namespace TestScoreTypography

// The icons of the review and injury ball badges, small and large.
inline constexpr FontToken kBallBadgeIconSmallFont{16, FontWeight::medium};
inline constexpr FontToken kBallBadgeIconLargeFont{24, FontWeight::medium};

}  // namespace tovlin
