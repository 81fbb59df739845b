#include "island/di_compact_pill.h"

#include "design/contrast.h"
#include "design/cx_colors.h"
#include "design/graphemes.h"
#include "design/team_colors.h"
#include "design/typography.h"
#include "design/color.h"
#include "scoreboard/team_logo.h"
#include "ui/shape.h"
#include "ui/stack.h"
#include "ui/text.h"

namespace tovlin {

namespace {

constexpr qreal kPillSpacing = 4;
constexpr qreal kPillSidePadding = 5;
// A long score ("1234/10", "412/8d") shrinks to fit its wing before anything is cut.
constexpr qreal kPillMinimumScale = 0.5;

}  // namespace

ui::View compactMonogram(const QString& code) {
  // The wings sit on black whatever the scheme, so always the dark value; the
  // initial is white unless the team colour is too light for it (a yellow).
  const QColor fill = liveActivityTeamPrimary(code).dark;
  return ui::ZStack({ui::Circle().fill(fill),
                     ui::View(ui::Text(graphemePrefix(code, 1)).font(kCompactMonogramFont))
                         .foregroundColor(readableTextOn(fill))
                         .lineLimit(1)});
}

QString DICompactPill::scoreText() const {
  return score && !score->isEmpty() ? *score : QStringLiteral("-");
}

QString DICompactPill::oversText() const {
  QString o = overs.value_or(QString());
  o.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
  return o;
}

ui::View DICompactPill::body() const {
  const ui::View logo =
      teamLogo(code, imagePath, kCompactLogoSize, compactMonogram(code)).id(QStringLiteral("logo"));
  const ui::View numbers = ui::VStack(
      0, ui::HAlign::Center,
      {ui::View(ui::Text(scoreText()).font(kCompactScoreFont))
           .foregroundColor(CXColors::white)
           .lineLimit(1)
           .minimumScaleFactor(kPillMinimumScale)
           .id(QStringLiteral("score")),
       ui::View(ui::Text(oversText()).font(kCompactOversFont))
           .foregroundColor(CXColors::label2)
           .lineLimit(1)
           .minimumScaleFactor(kPillMinimumScale)
           .id(QStringLiteral("overs"))});
  return ui::HStack(kPillSpacing, ui::VAlign::Center, {leading ? logo : ui::Empty(), numbers, leading ? ui::Empty() : logo})
      .padding(ui::Edge::Horizontal, kPillSidePadding);
}

}  // namespace tovlin
