// The card's over block: what the match is doing below the scores.

#include "card/card_sections.h"
#include "design/typography.h"
#include "scoreboard/ball_fill.h"
#include "ui/readers.h"
#include "ui/shape.h"
#include "ui/stack.h"
#include "ui/text.h"

namespace tovlin {

namespace {

using Line = FenwaPropsBridge::SuperOverLine;

// Presence decides, not content: an option that is set but holds an empty string still wins. With
// a = "" and b = "Starts soon" the result is "", so the fallback appears only when both options
// are unset.
QString firstOf(const std::optional<QString>& a, const std::optional<QString>& b, const QString& fallback) {
  return a ? *a : b ? *b : fallback;
}

// The id is the ball's position because labels repeat within an over: "1", "1", "4" become 0, 1,
// 2. Unset labels give an empty stack that still carries the currentOver id.
ui::View currentOverStrip(const CardContext& c) {
  ui::Views balls;
  const QStringList labels = c.p.currentOverBallLabels.value_or(QStringList());
  for (qsizetype i = 0; i < labels.size(); ++i) balls.push_back(ballBadge(c, labels[i]).id(QString::number(i)));
  return ui::HStack(4, ui::VAlign::Center, balls).id(QStringLiteral("currentOver"));
}

// Only the last line counts when a side has several. The empty test must come before last(), which
// needs at least one element; without a line the cell shows a dash above an empty string, so it
// keeps its two-row shape.
ui::View superOverCell(const CardContext& c, const QList<Line>& lines) {
  const std::optional<Line> last = lines.isEmpty() ? std::nullopt : std::optional<Line>(lines.last());
  return ui::VStack(2, ui::HAlign::Center,
                    {cardText(last ? last->score : QStringLiteral("\u2014"), DesignTypography::calloutEmphasized,
                              c.primary()),
                     cardText(last ? last->overs : QString(), DesignTypography::caption2Emphasized, c.label2())});
}

// The two texts differ in size, so they align on their baselines rather than on their centres.
ui::View motmFigure(const CardContext& c, const FigureDTO& figure) {
  return ui::HStack(2, ui::VAlign::FirstTextBaseline,
                    {cardText(figure.main, DesignTypography::footnoteEmphasized, c.primary()),
                     cardText(figure.secondary, DesignTypography::caption2Regular, c.label2())});
}

// Figures stack downwards in list order, flush right. An empty list would still build a stack with
// an id, so motmRow tests for that before calling.
ui::View figureColumn(const CardContext& c, const QList<FigureDTO>& figures, const QString& id) {
  ui::Views lines;
  for (const FigureDTO& f : figures) lines.push_back(motmFigure(c, f));
  return ui::VStack(2, ui::HAlign::Trailing, lines).id(id);
}

// Each figure column appears only if its list has entries, and the divider only if both do. A
// player with batting figures alone gets the name and one column with no rule beside it.
ui::View motmRow(const CardContext& c, const QString& name, const QList<FigureDTO>& batting,
                 const QList<FigureDTO>& bowling) {
  return ui::HStack(16, ui::VAlign::Center,
                    {ui::VStack(2, ui::HAlign::Leading,
                                {cardText(QStringLiteral("Player of the Match"), DesignTypography::caption2Regular, c.label3()),
                                 cardText(name, DesignTypography::footnoteEmphasized, c.primary())
                                     .id(QStringLiteral("motmName"))}),
                     ui::Spacer(8),
                     batting.isEmpty() ? ui::Empty() : figureColumn(c, batting, QStringLiteral("battingFigures")),
                     batting.isEmpty() || bowling.isEmpty() ? ui::Empty()
                                                            : cardDivider(c, 24).id(QStringLiteral("figuresDivider")),
                     bowling.isEmpty() ? ui::Empty() : figureColumn(c, bowling, QStringLiteral("bowlingFigures"))})
      .id(QStringLiteral("motm"));
}

}  // namespace

ui::View ballBadge(const CardContext& c, const QString& label) {
  // Ball colours stay in full colour in a tinted widget too.
  const ui::Shape square = ui::RoundedRectangle(3, ui::CornerStyle::Continuous);
  // The text takes the palette's primary directly instead of c.primary(), to go with a fill that
  // ignores the tint. The 16 by 16 frame is a minimum, so a one-letter label sits in a square
  // while a longer one widens the badge. The clip has to follow the background, or the fill would
  // keep square corners.
  return cardText(label, CardTypography::overBall, c.pal.primary)
      .padding(ui::Edge::Horizontal, 3)
      .frame({.minWidth = 16, .minHeight = 16, .alignment = ui::Center})
      .background(ui::Rectangle().fill(ui::Paint(cxBallFill(label))))
      .clipShape(square);
}

// Two contexts are in play: m, the accent group, colours whatever is handed to markAccent, and c
// colours the rest. Keep each pair together when moving a view between them. Each case that draws
// something puts the overBlock id on its outermost view.
ui::View overBlockView(const CardContext& c) {
  const FenwaPropsBridge& p = c.p;
  const bool widget = c.forHomeWidget();
  // A home widget gets 0 because the layouts that fill it already apply the widget's margins; a
  // second inset here would narrow the row.
  const qreal h = widget ? 0 : c.isDI() ? 12 : 16;
  const CardContext m = c.accentGroup();
  switch (cxOverBlockKind(p, c.f)) {
    case OverBlockKind::preGame:
      // The trailing spacer holds the text to the left. Outside a widget the footer brings its own
      // 20 below, which is why layoutE adds no bottom padding before the game.
      return ui::HStack(0, ui::VAlign::Center,
                        {cardText(firstOf(p.preGameFooterText, p.overLeftText, QString()),
                                  DesignTypography::caption1Medium, c.primary())
                             .lineLimit(2),
                         ui::Spacer()})
          .padding(widget ? ui::Edges{} : ui::Edges{8, h, 20, h})
          .id(QStringLiteral("overBlock"));
    case OverBlockKind::result: {
      const QString result = firstOf(p.resultNote, p.overLeftText, QStringLiteral("Match complete"));
      const QString name = p.manOfMatchName.value_or(QString());
      // Spacers on both sides centre the result although the column itself is aligned left. The
      // player row depends on the name alone: figures without a name are not drawn. Only the
      // result text joins the accent group; the player row stays outside it.
      return ui::VStack(12, ui::HAlign::Leading,
                        {ui::HStack(0, ui::VAlign::Center,
                                    {ui::Spacer(),
                                     c.markAccent(cardText(result, DesignTypography::caption1Medium, m.primary()))
                                         .id(QStringLiteral("result")),
                                     ui::Spacer()}),
                         name.isEmpty() ? ui::Empty()
                                        : motmRow(c, name, p.manOfMatchBattingFigures.value_or(QList<FigureDTO>()),
                                                  p.manOfMatchBowlingFigures.value_or(QList<FigureDTO>()))})
          .padding(ui::Edge::Horizontal, h)
          .id(QStringLiteral("overBlock"));
    }
    case OverBlockKind::superOver:
      // The middle text expands to take the width the two score cells and dividers leave, and
      // centres itself there. The whole row is marked as accent at once, so the cells and dividers
      // take m as well.
      return c.markAccent(ui::HStack(8, ui::VAlign::Center,
                                     {superOverCell(m, c.f.left.secondLines).id(QStringLiteral("leftSuperOver")),
                                      cardDivider(m, 22),
                                      cardText(firstOf(p.matchSituation, p.overLeftText, QStringLiteral("Super Over")).trimmed(),
                                               DesignTypography::caption1Medium, m.primary())
                                          .frame({.maxWidth = ui::Infinity, .alignment = ui::Center})
                                          .id(QStringLiteral("superOverText")),
                                      cardDivider(m, 22),
                                      superOverCell(m, c.f.right.secondLines).id(QStringLiteral("rightSuperOver"))}))
          .padding(ui::Edge::Horizontal, h)
          .id(QStringLiteral("overBlock"));
    case OverBlockKind::multiInnings: {
      // Both parts are trimmed before they are tested, so one made of spaces counts as missing and
      // never leaves a stray bullet. "Target 250" and "Day 5" give "Target 250 • Day 5"; if one is
      // missing the other stands alone, and if both are, the text is empty.
      const QString target = p.testTargetLabel.value_or(QString()).trimmed();
      const QString situation = firstOf(p.matchSituation, p.overLeftText, QString()).trimmed();
      const QString text = !target.isEmpty() && !situation.isEmpty() ? target + QStringLiteral(" \u2022 ") + situation
                           : target.isEmpty()                         ? situation
                                                                      : target;
      // The text goes first, but the balls keep their width: a badge cut to an
      // ellipsis says nothing, so a long text takes a second line instead.
      const QColor color = m.primary();
      // The fit needs both the offered width and a text measurer, so one reader is nested in the
      // other. Both lambdas capture by value: they hold no reference to this function's locals or
      // to the context, whenever the readers call them.
      const ui::View fitted = ui::WidthReader([text, color](qreal width) {
        return ui::MeasuringReader([=](ui::TextMeasurer& measurer, const ui::Environment&) {
          return cardFittingText(text, DesignTypography::caption1Medium, color, 0.85, 2, ui::TextAlignment::Leading, width,
                                 measurer)
              .frame({.maxWidth = ui::Infinity, .alignment = ui::Leading});
        });
      });
      // With no text the spacer still pushes the balls to the right edge, so they don't move when
      // a text appears.
      return ui::HStack(8, ui::VAlign::Center,
                        {text.isEmpty() ? ui::Empty()
                                        : c.markAccent(fitted.layoutPriority(2).id(QStringLiteral("multiInningsText"))),
                         ui::Spacer(), currentOverStrip(c).fixedSize()})
          .padding(ui::Edge::Horizontal, h)
          .id(QStringLiteral("overBlock"));
    }
    case OverBlockKind::currentOver:
      // This row has its own inset on the lock screen, 20 instead of the 16 in h; the widget and
      // notch values are the same as in h.
      return ui::HStack(0, ui::VAlign::Center, {ui::Spacer(), currentOverStrip(c), ui::Spacer()})
          .padding(ui::Edge::Horizontal, widget ? 0 : c.isDI() ? 12 : 20)
          .id(QStringLiteral("overBlock"));
    case OverBlockKind::none: break;
  }
  // The none case breaks out to here and returns a view without the overBlock id. The switch has
  // no default, so a compiler that checks enum switches can point out a kind added later.
  return ui::Empty();
}

}  // namespace tovlin
