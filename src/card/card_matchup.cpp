// The matchup row: lockups at the outer edges and, between them, the pre-game
// title, the innings of a multi-innings match, or the scores around the note.

#include "card/card_sections.h"
#include "card/match_note.h"
#include "design/contrast.h"
#include "design/cx_colors.h"
#include "design/logo_url.h"
#include "design/team_code.h"
#include "design/team_colors.h"
#include "scoreboard/accent_safe_logo_image.h"
#include "design/color.h"
#include "design/typography.h"
#include "scoreboard/team_logo.h"
#include "ui/image.h"
#include "ui/shape.h"
#include "ui/stack.h"
#include "ui/text.h"

#include <cmath>

namespace tovlin {

namespace {

using Line = FenwaPropsBridge::SuperOverLine;

const ui::Font& scoreFont(const CardContext& c) { return c.isDI() ? CardTypography::sideScoreDI : CardTypography::sideScore; }
qreal scoreSize(const CardContext& c) { return scoreFont(c).size; }
// A logo size in the context switches the notch card to the large lockup; the score columns test
// the same condition so that their rows keep level with it.
bool bigLogos(const CardContext& c) { return c.isDI() && c.diLogoSize.has_value(); }

QString orDash(const std::optional<QString>& s) { return s && !s->isEmpty() ? *s : QStringLiteral("-"); }

// Matches by the record's code and not by left or right, since the visitor may stand on the left.
// No result sends logoBadge on to its usual path.
std::optional<QImage> prefetchedLogo(const CardContext& c, const QString& code) {
  if (!c.forHomeWidget()) return std::nullopt;
  if (code == c.p.localteamCode.value_or(QString())) return c.homeWidgetLocalLogo;
  if (code == c.p.visitorteamCode.value_or(QString())) return c.homeWidgetVisitorLogo;
  return std::nullopt;
}

ui::View lockup(const CardContext& c, const CardSide& side, MatchupVariant variant) {
  // Only the code text joins the accent group; the badge is drawn with the plain context.
  const CardContext marked = c.accentGroup();
  // This form is for show. The badge gets side.code as it stands, which prefetchedLogo compares
  // with the record's codes.
  const QString code = laStripW(side.code);
  if (bigLogos(c)) {
    const qreal n = *c.diLogoSize;
    // The fixed height and the -1 spacing repeat those of the score columns, and the code uses the
    // font of their overs line. With a size of 32, logo and score each take 32 points and the
    // captions below them line up. Change one and the other must follow.
    ui::View logo = logoBadge(c, side.code, n, side.imagePath).frame(std::nullopt, n);
    // The offset follows the score's font size, so a 20-point score would move the logo down by 1
    // point.
    if (variant == MatchupVariant::standard) logo = logo.offset(0, std::round(0.05 * scoreSize(c)));
    return ui::VStack(-1, ui::HAlign::Center,
                      {logo.id(QStringLiteral("logo")),
                       c.markAccent(cardText(code, variant == MatchupVariant::multiInnings ? DesignTypography::caption2Emphasized : DesignTypography::caption1Emphasized, marked.primary()))})
        .fixedSize();
  }
  return ui::VStack(4, ui::HAlign::Center,
                    {logoBadge(c, side.code, c.isDI() ? 20 : 24, side.imagePath).id(QStringLiteral("logo")),
                     c.markAccent(cardText(code, c.isDI() ? CardTypography::codeDI : DesignTypography::caption1Emphasized,
                                           marked.primary()))})
      .fixedSize();
}

ui::View scoreCol(const CardContext& c, const CardSide& side, ui::HAlign align, bool dim) {
  const qreal s = scoreSize(c);
  const QColor color = dim ? c.label2() : c.primary();
  // The score's box is as high as the large logo if there is one, otherwise as high as its font
  // size.
  const qreal box = c.isDI() ? c.diLogoSize.value_or(s) : s;
  const ui::Alignment inBox = bigLogos(c) ? ui::Bottom : ui::Center;
  // Missing overs become a blank, not an empty text, to hold the second line's height and keep the
  // score in place beside the other side's.
  return ui::VStack(bigLogos(c) ? -1 : 0, align,
                    {cardText(orDash(side.score), scoreFont(c), color)
                         .fixedSize(true, false)
                         .frame(std::nullopt, box, inBox)
                         .id(QStringLiteral("score")),
                     cardText(side.overs.value_or(QStringLiteral(" ")), DesignTypography::caption1Emphasized, color)
                         .fixedSize()
                         .id(QStringLiteral("overs"))});
}

ui::View testScoreCol(const CardContext& c, const std::optional<QString>& score, const std::optional<QString>& overs,
                      ui::HAlign align, bool active) {
  const QColor color = active ? c.primary() : c.label3();
  ui::View scoreText = cardText(orDash(score), c.isDI() ? CardTypography::superOverScoreDI : CardTypography::superOverScore, color);
  // Same box as in scoreCol: the score sits at the bottom of a logo-high frame, directly above its
  // overs.
  if (bigLogos(c)) scoreText = scoreText.fixedSize(true, false).frame(std::nullopt, *c.diLogoSize, ui::Bottom);
  return ui::VStack(bigLogos(c) ? -1 : 0, align,
                    {scoreText, cardText(overs.value_or(QStringLiteral(" ")), DesignTypography::caption2Emphasized, color)});
}

// The batting side's latest innings is the active one.
ui::View testTeamScores(const CardContext& c, const CardSide& side, ui::HAlign align) {
  const QString batting = c.p.battingTeamCode.value_or(QString());
  const bool batsNow = !batting.isEmpty() && batting == side.code;
  // The first innings is a column of its own before the second lines. A batting side with two
  // second lines has three columns, and the last alone is active; a side not batting has none
  // active.
  ui::Views cols{testScoreCol(c, side.score, side.overs, align, batsNow && side.secondLines.isEmpty())};
  for (qsizetype i = 0; i < side.secondLines.size(); ++i) {
    const Line& l = side.secondLines[i];
    cols.push_back(testScoreCol(c, l.score, l.overs, align, batsNow && i == side.secondLines.size() - 1));
  }
  // The left side passes Trailing and the right side Leading, so both sets of columns lie against
  // the divider between them.
  const ui::Alignment a = align == ui::HAlign::Trailing ? ui::Trailing : ui::Leading;
  return ui::HStack(c.isDI() ? 5 : 8, ui::VAlign::FirstTextBaseline, cols)
      .frame({.maxWidth = ui::Infinity, .alignment = a});
}

ui::View preGameTitle(const CardContext& c) {
  // A centre text that is present wins even when empty; the names are joined only when it is
  // absent.
  const QString title = c.p.preGameCenterText.value_or(c.p.localteamName.value_or(QString()) + QStringLiteral(" v ") +
                                                       c.p.visitorteamName.value_or(QString()));
  return cardText(title, DesignTypography::footnoteEmphasized, c.primary())
      .lineLimit(2)
      .multilineTextAlignment(ui::TextAlignment::Center)
      .frame({.maxWidth = ui::Infinity, .alignment = ui::Center})
      .id(QStringLiteral("preGameTitle"));
}

}  // namespace

ui::View logoBadge(const CardContext& c, const QString& code, qreal size, const std::optional<QString>& imagePath) {
  // A prefetched image ends the choice here, so a home widget that has one needs neither the
  // address nor a placeholder.
  if (const auto prefetched = prefetchedLogo(c, code)) return accentSafeLogoImage(*prefetched, size);
  const ui::DynamicColor team = liveActivityTeamPrimary(code);
  // The circle serves both placeholders: alone while an address loads, or under the initial, which
  // at half the badge size is 12 points in a 24-point badge.
  const ui::View circle = ui::Circle().fill(team).frame(size, size);
  // With an address the team colour stands in while it loads; without one the initial is shown.
  const ui::View placeholder =
      sanitizedLogoURL(imagePath)
          ? circle
          // White unless the team's colour is too light for it.
          : ui::ZStack({circle, cardText(code.left(1), CardTypography::monogram.withSize(0.5 * size),
                                         readableTextOn(team.resolve(c.scheme)))});
  return teamLogo(code, imagePath, size, placeholder);
}

// The variant picks the middle views and their spacing, then the lockups go on either side. The
// middle is built with the accent context for its colours and marked when the row is put together;
// the lockups get the plain context because they mark their own code text.
ui::View cardMatchup(const CardContext& c) {
  const MatchupVariant variant = cxMatchupVariant(c.f);
  const CardContext m = c.accentGroup();
  const bool widget = c.forHomeWidget();
  ui::Views middle;
  // The padding is horizontal and stays 0 for a widget in every variant, as kWidgetPadding is the
  // inset there.
  qreal spacing = 8, padding = 0;
  switch (variant) {
    case MatchupVariant::preGame:
      middle = {preGameTitle(m)};
      padding = widget ? 0 : 16;
      break;
    case MatchupVariant::multiInnings:
      middle = {testTeamScores(m, c.f.left, ui::HAlign::Trailing), cardDivider(m, c.isDI() ? 30 : 38),
                testTeamScores(m, c.f.right, ui::HAlign::Leading)};
      spacing = c.isDI() ? 6 : 10;
      padding = widget ? 0 : c.isDI() ? 8 : 16;
      break;
    case MatchupVariant::standard:
      // Each score is dimmed by the other side's win, so without a winner both keep the primary
      // colour.
      middle = {scoreCol(m, c.f.left, ui::HAlign::Trailing, c.f.winRight)
                    .frame({.maxWidth = ui::Infinity, .alignment = ui::Trailing})
                    .id(QStringLiteral("leftScore")),
                // The note keeps its words; the scores, fixed in size, share what is left.
                matchNoteView(m).layoutPriority(1),
                scoreCol(m, c.f.right, ui::HAlign::Leading, c.f.winLeft)
                    .frame({.maxWidth = ui::Infinity, .alignment = ui::Leading})
                    .id(QStringLiteral("rightScore"))};
      // A home widget is the narrowest card: at 16 a note would have some 45
      // points between the scores, so it takes the notch's tighter spacing.
      spacing = c.isDI() || (widget && !computeMatchNoteLines(c.p).primary.isEmpty()) ? 8 : 16;
      padding = widget ? 0 : c.isDI() ? 8 : 20;
      break;
  }
  ui::Views row{lockup(c, c.f.left, variant).id(QStringLiteral("leftLockup"))};
  for (const ui::View& v : middle) row.push_back(c.markAccent(v));
  row.push_back(lockup(c, c.f.right, variant).id(QStringLiteral("rightLockup")));
  return ui::HStack(spacing, ui::VAlign::Center, row)
      .padding(ui::Edge::Horizontal, padding)
      .id(QStringLiteral("matchup"));
}

}  // namespace tovlin
