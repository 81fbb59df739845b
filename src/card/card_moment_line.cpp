// The active moment: its title in heavy capitals on the moment's colour, the detail on the right.

#include "card/card_sections.h"
#include "design/contrast.h"
#include "design/cx_colors.h"
#include "design/team_colors.h"
#include "design/typography.h"
#include "ui/shape.h"
#include "ui/stack.h"

namespace tovlin {

namespace {

QColor momentColor(const CardContext& c) {
  const QString kind = c.p.activeMomentKind.value_or(QString());
  if (kind == u"milestone") return CXColors::mileGold;
  if (kind == u"postGame")
    return liveActivityTeamPrimary(c.p.activeMomentWinnerTeamCode.value_or(c.p.winnerTeamCode.value_or(QString())))
        .resolve(c.scheme);
  return CXColors::red;
}

QString momentDetail(const FenwaPropsBridge& p) {
  QStringList parts;
  for (const auto& s : {p.activeMomentSubtitle, p.activeMomentScoreDetail})
    if (s && !s->isEmpty()) parts << *s;
  return parts.join(QStringLiteral("  "));
}

}  // namespace

ui::View momentLine(const CardContext& outer) {
  const CardContext c = outer.accentGroup();
  const QString detail = momentDetail(c.p);
  QColor fill = momentColor(c);
  // A winner's colour may be too light for white text.
  const QColor ink = c.p.activeMomentKind == QStringLiteral("postGame") && !c.tinted() ? readableTextOn(fill) : c.primary();
  const ui::View title = cardText(c.p.activeMomentTitle.value_or(QString()).toUpper(),
                                  c.isDI() ? CardTypography::momentTitleDI : CardTypography::momentTitle, ink)
                             // A dismissal's full line fills a widget; it shrinks rather than lose its figures.
                             .allowsTightening(true)
                             .minimumScaleFactor(0.75)
                             .id(QStringLiteral("momentTitle"));
  const ui::View content =
      c.p.activeMomentKind == QStringLiteral("wicket") || detail.isEmpty()
          ? title.frame({.maxWidth = ui::Infinity, .alignment = ui::Center})
          : ui::HStack(8, ui::VAlign::Center,
                       {title, ui::Spacer(),
                        cardText(detail, c.isDI() ? CardTypography::momentDetailDI : CardTypography::momentDetail, ink)
                            .allowsTightening(true)
                            .minimumScaleFactor(0.75)
                            .id(QStringLiteral("momentDetail"))});
  // A tinted widget keeps the band as a faint wash of the tint so the tinted text stays readable.
  if (c.tinted()) {
    fill = widgetAccentTint(c.rendering);
    fill.setAlphaF(0.25);
  }
  ui::View line;
  if (c.isDI()) {
    const ui::Shape capsule = ui::Capsule(ui::CornerStyle::Continuous);
    line = content.padding(ui::Edges{4, 14, 4, 14})
               .background(capsule.fill(ui::Paint(fill)))
               .padding(ui::Edge::Horizontal, 12);
  } else {
    line = content.padding(ui::Edges{8, 20, 14, 20}).frame({.maxWidth = ui::Infinity}).background(ui::Paint(fill));
    // Edge to edge of the card as on the lock screen: inside a widget's inset
    // the band would stand as a block with square corners.
    if (c.forHomeWidget())
      line = line.padding(ui::Edges{0, -kWidgetPadding.leading, -kWidgetPadding.bottom, -kWidgetPadding.trailing});
  }
  return c.markAccent(line.id(QStringLiteral("momentLine")));
}

}  // namespace tovlin
