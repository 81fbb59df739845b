/*
 * Builds the context the card's sections share, and the small text and rule views they draw with
 * it. Colours pass through ink, which swaps in the tint for a context made by accentGroup.
 */
#include "card/card_context.h"

#include "design/cx_colors.h"
#include "ui/shape.h"
#include "ui/text.h"


namespace tovlin {

// Facts and palette are worked out once here; changing p, mode or scheme later leaves f and pal as
// they were.
CardContext::CardContext(const FenwaPropsBridge& record, CardMode m, ui::ColorScheme s)
    : p(record), f(record), mode(m), scheme(s), pal(cardPalette(m, s)) {}

QColor widgetAccentTint(WidgetRenderingMode mode) {
  return mode == WidgetRenderingMode::vibrant ? CXColors::white : CXColors::widgetAccent;
}

QColor CardContext::ink(const QColor& c) const {
  if (!inAccentGroup || !tinted()) return c;
  QColor tint = widgetAccentTint(rendering);
  // The alpha is kept, so a label at 0.6 stays fainter than one at 1 although both now share one
  // tint.
  tint.setAlphaF(c.alphaF());
  return tint;
}

CardContext CardContext::accentGroup() const {
  CardContext c = *this;
  c.inAccentGroup = true;
  return c;
}

// This sets the host's marker and no colour; the view must also be drawn with the accentGroup
// context to get the tint.
ui::View CardContext::markAccent(const ui::View& v) const {
  return tinted() ? v.environment<WidgetAccentGroupKey>(true) : v;
}

ui::View cardText(const QString& text, const ui::Font& font, const QColor& color) {
  return ui::View(ui::Text(text).font(font)).foregroundColor(color).lineLimit(1);
}

ui::View cardFittingText(const QString& text, const ui::Font& font, const QColor& color, qreal minimumScale,
                         int mostLines, ui::TextAlignment align, qreal width, ui::TextMeasurer& measurer) {
  const ui::View line = cardText(text, font, color).allowsTightening(true).minimumScaleFactor(minimumScale);
  if (width <= 0) return line;
  // The request repeats the font, scale and tightening of the line above; if they differed, the
  // count would not match what is drawn.
  const ui::TextRequest request{{{text, font, color}}, 1, minimumScale, true};
  const int lines = ui::fewestFittingLines(request, width, mostLines, measurer);
  if (lines == 1) return line;
  // Its own height, so the row's height offer cannot hold it to one line.
  return ui::View(ui::Text(text).font(font))
      .foregroundColor(color)
      .lineLimit(lines)
      .multilineTextAlignment(align)
      .allowsTightening(true)
      .minimumScaleFactor(minimumScale)
      .fixedSize(false, true);
}

ui::View cardDivider(const CardContext& c, qreal height) {
  return ui::Rectangle().fill(c.divider()).frame(1, height);
}

}  // namespace tovlin
