#pragma once
// The environment values the match card reads. The notch host sets the three
// card values (32, 11, true) next to the hug flag of the island views; a
// widget host sets the rendering mode.

#include <QtGlobal>

#include <optional>

namespace tovlin {

// Logo size of the DI lockups; absent: the small lockup.
struct FenwaDILogoSizeKey {
  using Value = std::optional<qreal>;
  static Value defaultValue() { return std::nullopt; }
};

// Row spacing of the DI card; absent: 8.
struct FenwaDIRowSpacingKey {
  using Value = std::optional<qreal>;
  static Value defaultValue() { return std::nullopt; }
};

// Round player photos in the players row.
struct FenwaRemotePlayerAvatarsKey {
  using Value = bool;
  static Value defaultValue() { return false; }
};

// How a home-screen widget is drawn: in full colour, or tinted (accented,
// vibrant) with the background left out and the accent group in one tint.
enum class WidgetRenderingMode { fullColor, accented, vibrant };

struct WidgetRenderingModeKey {
  using Value = WidgetRenderingMode;
  static Value defaultValue() { return WidgetRenderingMode::fullColor; }
};

// Set on the parts of a tinted widget that belong to its accent group, so a
// host can find and tint them; the card already draws them in the tint.
struct WidgetAccentGroupKey {
  using Value = bool;
  static Value defaultValue() { return false; }
};

}  // namespace tovlin
