// The two batters in and the current bowler, batters on the batting team's side.

#include "card/card_sections.h"
#include "card/dismissed_batter.h"
#include "design/cx_colors.h"
#include "design/design_colors.h"
#include "design/logo_url.h"
#include "design/team_colors.h"
#include "match/adaptive_name.h"
#include "design/color.h"
#include "design/typography.h"
#include "ui/image.h"
#include "ui/shape.h"
#include "ui/stack.h"
#include "ui/symbol.h"

namespace tovlin {

namespace {

using Player = FenwaPropsBridge::ActivePlayerDTO;
using OptPlayer = std::optional<Player>;

// One player's numbers in two weights: main is drawn emphasised, secondary lighter beside it and
// left out when empty.
struct Figures {
  QString main;
  QString secondary;
};

// A bowler's text is split at the first bracket: "2/31 (4.0)" gives "2/31" and "(4.0)", and a text
// without a bracket goes wholly into main. A batter's pair is built from numbers, with unset ones
// read as 0, so a batter yet to face shows "0" and "(0)". A dash therefore means there is no
// batter, or no bowler figures, rather than a score of nothing.
Figures figures(const OptPlayer& player, bool isBowler) {
  if (isBowler) {
    const QString text = (player && player->figures ? *player->figures : QStringLiteral("\u2014")).trimmed();
    const qsizetype open = text.indexOf(u'(');
    if (open < 0) return {text, {}};
    return {text.left(open).trimmed(), text.mid(open)};
  }
  if (!player) return {QStringLiteral("\u2014"), {}};
  return {QString::number(player->score.value_or(0)), QStringLiteral("(%1)").arg(player->balls.value_or(0))};
}

// A missing player still yields a full cell, with dashes for name and figures, so the row keeps
// its three columns. The alignment drives the text, the side the photo is on and the frame, and
// these have to agree.
ui::View playerCell(const CardContext& c, const OptPlayer& player, const QString& teamCode, bool isBowler,
                    ui::HAlign align) {
  const Figures fig = figures(player, isBowler);
  const QString name = player ? player->name.value_or(QString()).trimmed() : QString();
  const ui::TextAlignment textAlign =
      align == ui::HAlign::Leading ? ui::TextAlignment::Leading : ui::TextAlignment::Trailing;
  const ui::View text = ui::VStack(
      2, align,
      {cardText(name.isEmpty() ? QStringLiteral("\u2014") : cxAdaptiveName(name, 11), DesignTypography::caption1Regular, c.label3())
           .multilineTextAlignment(textAlign)
           // An eleven-letter name is wider than a third of the notch in the rounded face: shrink a little first.
           .allowsTightening(true)
           .minimumScaleFactor(0.8)
           .id(QStringLiteral("name")),
       ui::HStack(2, ui::VAlign::FirstTextBaseline,
                  {cardText(fig.main, DesignTypography::caption1Emphasized, c.primary()).id(QStringLiteral("figures")),
                   fig.secondary.isEmpty() ? ui::Empty() : cardText(fig.secondary, DesignTypography::caption1Regular, c.label2())})});
  ui::Views parts{text};
  if (player && c.remotePlayerAvatars) {
    const ui::View photo = remoteAvatar(sanitizedLogoURL(player->avatarURL), teamCode).id(QStringLiteral("avatar"));
    if (align == ui::HAlign::Leading)
      parts.insert(parts.begin(), photo);
    else
      parts.push_back(photo);
  }
  const ui::Alignment frame = align == ui::HAlign::Leading ? ui::Leading : ui::Trailing;
  return ui::HStack(6, ui::VAlign::Center, parts).frame({.maxWidth = ui::Infinity, .alignment = frame});
}

}  // namespace

ui::View remoteAvatar(const std::optional<QUrl>& url, const QString& teamCode) {
  const ui::DynamicColor team = liveActivityTeamPrimary(teamCode);
  // A team colour that is fully transparent in its dark variant would leave the disc invisible, so
  // brown takes its place.
  const ui::Paint fill = ui::Paint(team.dark.alpha() == 0 ? DesignColors::Accent::brown : team);
  const ui::View symbol = ui::View(ui::Symbol(QStringLiteral("person.fill")).size(13))
                              .foregroundColor(CXColors::avatarSymbol)
                              .id(QStringLiteral("avatarSymbol"));
  ui::View content = symbol;
  // The image cache answers once per address; while it loads the symbol stands in.
  if (url)
    content = ui::AsyncImage(
        *url, [](const ui::Image& image) -> ui::View { return image.resizable().scaledToFill(); }, symbol);
  // The team disc lies under the content, so it shows around the symbol and through any
  // transparent part of a photo. The photo is scaled to fill, so the circular clip must come after
  // the 24 by 24 frame to cut what overflows.
  return ui::ZStack({ui::Circle().fill(fill), content}).frame(24, 24).clipShape(ui::Circle());
}

ui::View playersRow(const CardContext& outer) {
  const CardContext c = outer.accentGroup();
  // Without a key neither batter is held back. With one, a matching batter is left unset and his
  // cell turns to dashes instead of closing up, so the other two stay where they are. The bowler
  // is never compared with the key.
  const std::optional<QString> key = dismissedBatterKey(c.p);
  OptPlayer striker, nonStriker, bowler;
  if (c.p.activePlayers) {
    const auto& a = *c.p.activePlayers;
    if (!isDismissed(a.onStrike, key)) striker = a.onStrike;
    if (!isDismissed(a.nonStriker, key)) nonStriker = a.nonStriker;
    bowler = a.bowler;
  }
  const QString batting = c.p.battingTeamCode.value_or(QString());
  const QString bowling = c.f.bowlingCode;
  ui::Views cells;
  // The ids follow the role, not the position, so a player's cell keeps its id when the sides swap
  // at a change of innings. The striker comes before the non-striker on either side.
  if (battingSideOnLeft(c.p, c.f.leftCode())) {
    cells = {playerCell(c, striker, batting, false, ui::HAlign::Leading).id(QStringLiteral("striker")),
             playerCell(c, nonStriker, batting, false, ui::HAlign::Leading).id(QStringLiteral("nonStriker")),
             playerCell(c, bowler, bowling, true, ui::HAlign::Trailing).id(QStringLiteral("bowler"))};
  } else {
    cells = {playerCell(c, bowler, bowling, true, ui::HAlign::Leading).id(QStringLiteral("bowler")),
             playerCell(c, striker, batting, false, ui::HAlign::Trailing).id(QStringLiteral("striker")),
             playerCell(c, nonStriker, batting, false, ui::HAlign::Trailing).id(QStringLiteral("nonStriker"))};
  }
  // Widget margins come from the layout, hence 0. In the notch, avatars take width from the names,
  // so the inset drops from 16 to 8 to give some back.
  const qreal inset = c.forHomeWidget() ? 0 : c.isDI() && c.remotePlayerAvatars ? 8 : 16;
  return c.markAccent(
      ui::HStack(8, ui::VAlign::Center, cells).padding(ui::Edge::Horizontal, inset).id(QStringLiteral("playersRow")));
}

}  // namespace tovlin
