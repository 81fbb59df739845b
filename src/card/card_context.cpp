#include "card/card_context.h"

#include "design/cx_colors.h"
#include "ui/shape.h"
#include "ui/text.h"

#include <algorithm>

namespace tovlin {

CardContext::CardContext(const FenwaPropsBridge& record, CardMode m, ui::ColorScheme s)
    : p(record), f(record), mode(m), scheme(s), pal(cardPalette(m, s)) {}

QColor widgetAccentTint(WidgetRenderingMode mode) {
  return mode == WidgetRenderingMode::vibrant ? CXColors::white : CXColors::widgetAccent;
}

QColor CardContext::ink(const QColor& c) const {
  if (!inAccentGroup || !tinted()) return c;
  QColor tint = widgetAccentTint(rendering);
  tint.setAlphaF(c.alphaF());
  return tint;
}

CardContext CardContext::accentGroup() const {
  CardContext c = *this;
  c.inAccentGroup = true;
  return c;
}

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
  auto holds = [&](const QString& t, int lines) {
    return !measurer.fit(ui::TextRequest{{{t, font, color}}, lines, minimumScale, true}, width, std::nullopt).truncated;
  };
  if (holds(text, 1)) return line;
  // A word wider than a line would be split inside it: more lines do not help.
  const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const bool wordsFit = std::all_of(words.begin(), words.end(), [&](const QString& w) { return holds(w, 1); });
  int lines = mostLines;
  for (int n = 2; wordsFit && n < mostLines; ++n)
    if (holds(text, n)) {
      lines = n;
      break;
    }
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
