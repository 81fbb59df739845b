#pragma once
// Everything a section of the match card is a function of: the record, what
// the card derives from it, the mode, the palette and the environment values,
// gathered once per card so every section reads the same.

#include "card/card_environment.h"
#include "card/card_facts.h"
#include "card/card_palette.h"
#include "match/local_time_context.h"
#include "ui/font.h"
#include "ui/text_measurer.h"
#include "ui/view.h"

#include <QColor>
#include <QImage>

#include <optional>

namespace tovlin {

// The corner of the card outside the notch (lock screen, home widget).
inline constexpr qreal kCardCornerRadius = 24;
// What stands behind a tinted widget, which draws no background of its own:
// the platform's tinted container, here where no platform draws one (the
// desktop window, the render tool).
inline const QColor kTintedWidgetContainer{58, 58, 60};
// A home widget's content inset from its edges.
inline constexpr ui::Edges kWidgetPadding{.top = 12, .leading = 24, .bottom = 12, .trailing = 24};

struct CardContext {
  FenwaPropsBridge p;
  FenwaCardFacts f;
  CardMode mode = CardMode::di;
  ui::ColorScheme scheme = ui::ColorScheme::Dark;
  CardPalette pal;
  WidgetRenderingMode rendering = WidgetRenderingMode::fullColor;
  bool remotePlayerAvatars = false;
  std::optional<qreal> diRowSpacing;
  std::optional<qreal> diLogoSize;
  std::optional<QImage> homeWidgetLocalLogo;
  std::optional<QImage> homeWidgetVisitorLogo;
  // Read only in a home widget, the one mode that shows the time.
  LocalTimeContext time;
  // Inside a part marked for the widget's accent group.
  bool inAccentGroup = false;

  CardContext(const FenwaPropsBridge& record, CardMode m, ui::ColorScheme s);

  bool isDI() const { return mode == CardMode::di; }
  bool forHomeWidget() const { return mode == CardMode::widget; }
  // A tinted widget: accent-group parts in one tint, no background.
  bool tinted() const { return forHomeWidget() && rendering != WidgetRenderingMode::fullColor; }

  // A colour as drawn here: the tint inside a tinted widget's accent group.
  QColor ink(const QColor& c) const;
  QColor primary() const { return ink(pal.primary); }
  QColor label2() const { return ink(pal.label2); }
  QColor label3() const { return ink(pal.label3); }
  QColor divider() const { return ink(pal.divider); }

  // The same context inside the accent group, and the marker for the view drawn with it.
  CardContext accentGroup() const;
  ui::View markAccent(const ui::View& v) const;
};

// The one tint of a tinted widget.
QColor widgetAccentTint(WidgetRenderingMode mode);

// One line of text in a font and colour.
ui::View cardText(const QString& text, const ui::Font& font, const QColor& color);
// One line while it fits `width`, shrinking down to `minimumScale`; past that
// the fewest lines, up to `mostLines`, that hold it whole (aligned by `align`,
// at its own height), since a cut figure is worse than a taller row. A width
// of 0 (an ideal-size query) gives the one line.
ui::View cardFittingText(const QString& text, const ui::Font& font, const QColor& color, qreal minimumScale,
                         int mostLines, ui::TextAlignment align, qreal width, ui::TextMeasurer& measurer);
// A 1-point rule of the palette's divider colour.
ui::View cardDivider(const CardContext& c, qreal height);

}  // namespace tovlin
