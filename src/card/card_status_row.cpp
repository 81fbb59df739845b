// The card's first row: match label, then the widget's time text, the badge and
// the widget's refresh button.

#include "card/card_sections.h"
#include "card/status_badge.h"
#include "design/typography.h"
#include "ui/shape.h"
#include "ui/stack.h"

namespace tovlin {

// The row is built in drawing order: the label, a spacer that pushes the rest to the right, then
// whichever of time, badge and button apply.
ui::View cardStatusRow(const CardContext& outer, const ui::View& refreshButton) {
  const CardContext c = outer.accentGroup();
  ui::Views row{
      cardText(cxMatchLabel(c.p), DesignTypography::caption1Medium, c.label2())
          .minimumScaleFactor(0.85)
          .id(QStringLiteral("matchLabel")),
      ui::Spacer(),
  };
  if (c.forHomeWidget()) {
    // The card's body fills c.time only for a home widget, so this call has to stay inside the
    // widget test.
    if (const auto time = cxStatusTimeText(c.p, c.f, c.time)) {
      ui::View text = cardText(time->text, CardTypography::time, c.label3());
      // An elapsed time changes length as it runs; the fixed width of 40 keeps its neighbours
      // still, and the text shrinks to fit.
      if (time->elapsed) text = text.minimumScaleFactor(0.7).frame(40, std::nullopt, ui::Trailing);
      row.push_back(text.id(QStringLiteral("timeText")));
    }
  }
  if (const auto badge = cxBadge(c.p, c.f, c.mode, c.pal)) {
    // Dot and text share one colour, passed through ink() so that both follow the rendering mode
    // together.
    const QColor color = c.ink(badge->color);
    row.push_back(ui::HStack(4, ui::VAlign::Center,
                             {badge->isLive ? ui::Circle().fill(ui::Paint(color)).frame(6, 6).id(QStringLiteral("liveDot"))
                                            : ui::Empty(),
                              cardText(badge->text, DesignTypography::caption1Medium, color)})
                      .id(QStringLiteral("badge")));
  }
  if (c.forHomeWidget() && !refreshButton.isEmpty()) row.push_back(refreshButton.id(QStringLiteral("refreshButton")));

  const qreal horizontal = c.forHomeWidget() ? 0 : c.isDI() ? 8 : 20;
  // In the notch the row's box shrinks so it rises into the band beside the notch.
  const qreal vertical = c.isDI() ? -16 : 0;
  const qreal top = c.mode == CardMode::lock && !c.f.isDataRichLive ? 12 : 0;
  return c.markAccent(ui::HStack(4, ui::VAlign::Center, row)
                          .padding(ui::Edge::Horizontal, horizontal)
                          .padding(ui::Edge::Vertical, vertical)
                          .padding(ui::Edge::Top, top)
                          .id(QStringLiteral("statusRow")));
}

}  // namespace tovlin
