/*
 * Lays out the two team lock-ups around a centre that is either the pre-game text or two score
 * blocks with a divider between them. ScoreRowSides, built from the attributes and the state,
 * supplies each side's code, score, overs and extra lines. Those lines hold a further innings in a
 * multi-innings match and super-over rows in other matches, so the match type is checked before
 * they are used. The body runs in a measuring reader because the single-innings blocks share their
 * text scales before they are drawn.
 */
#include "island/fenwa_lock_screen_score_row.h"

#include "design/design_colors.h"
#include "design/typography.h"
#include "island/score_row_sides.h"
#include "match/status_rules.h"
#include "design/color.h"
#include "scoreboard/la_team_lock_up.h"
#include "scoreboard/live_activity_compact_key.h"
#include "scoreboard/score_block.h"
#include "ui/readers.h"
#include "ui/shape.h"
#include "ui/stack.h"
#include "ui/text.h"

namespace tovlin {

namespace {

const QString kEnDash = QStringLiteral("\u2013");
// A space, not an empty string, so that a line with nothing to show still takes up its height.
const QString kBlank = QStringLiteral(" ");
constexpr qreal kDividerWidth = 0.5;

// An empty list becomes nullopt as well, so a block that gets rows has at least one.
std::optional<QList<SuperOverRow>> superOverRows(
    const std::optional<QList<FenwaLiveActivityAttributes::SuperOverScoreLine>>& lines) {
  if (!lines || lines->isEmpty()) return std::nullopt;
  QList<SuperOverRow> rows;
  for (const auto& l : *lines) rows.append(SuperOverRow(l.score, l.overs));
  return rows;
}

}  // namespace

QString FenwaLockScreenScoreRow::preGameText() const {
  const QString centre = state.preGameCenterText.value_or(QString()).trimmed();
  // Given text wins over the team names, but whitespace alone counts as none. The match is
  // case-sensitive, so " VS " does not break the line.
  if (!centre.isEmpty()) return QString(centre).replace(QStringLiteral(" vs "), QStringLiteral(" vs\n"));
  // A missing name leaves no empty line, so "vs" stays level with the logos.
  const QString local = attributes.localteamName.trimmed(), visitor = attributes.visitorteamName.trimmed();
  if (local.isEmpty() && visitor.isEmpty()) return QStringLiteral("vs");
  if (local.isEmpty()) return QStringLiteral("vs ") + visitor;
  if (visitor.isEmpty()) return local + QStringLiteral(" vs");
  return local + QStringLiteral(" vs\n") + visitor;
}

// Sorts one side's figures into a first and a current innings. With a score of 320 and a first
// line of 150, firstInnings shows 320 and the current score 150. With no lines on either side, 320
// stays the current score and firstInnings is left unset here.
FenwaTestScoreBlock FenwaLockScreenScoreRow::testBlock(ScoreBlockTeamSide side, bool compact) const {
  const ScoreRowSides sides(attributes, state);
  const ScoreRowSide& me = side == ScoreBlockTeamSide::left ? sides.left : sides.right;
  const ScoreRowSide& other = side == ScoreBlockTeamSide::left ? sides.right : sides.left;
  const QString score = me.score.value_or(kEnDash);
  const QString overs = me.overs.value_or(kBlank);
  const bool finished = state.matchState() == LiveActivityMatchState::finished;
  // An empty batting code would equal an empty team code, so it is ruled out before the
  // comparison.
  const bool batting = state.battingTeamCode && !state.battingTeamCode->isEmpty() && *state.battingTeamCode == me.code;

  FenwaTestScoreBlock block;
  block.teamSide = side;
  block.compact = compact;
  // After the finish both sides count as active; until then it takes a match with the batting
  // code.
  block.isActive = finished || batting;
  block.currentScore = score;
  block.currentOvers = overs;
  // Lines on one side are enough to give both blocks a first-innings line, which keeps their rows
  // level.
  if (!cxIsMultiInnings(state.matchType) || (!me.hasLines() && !other.hasLines())) return block;

  // Here the other side has lines and this one has none. After the finish its single score stays
  // the current one; before that the score moves up to the first line and a dash takes its place.
  if (!me.hasLines()) {
    if (finished) {
      // A blank first line keeps both sides level.
      block.firstInnings = FenwaTestScoreBlock::Innings{kBlank, kBlank};
    } else {
      // This side has not started its next innings yet.
      block.firstInnings = FenwaTestScoreBlock::Innings{score, overs};
      block.currentScore = kEnDash;
      block.currentOvers = kBlank;
    }
    return block;
  }
  // first() needs a non-empty list, which is why the case without lines has returned by now. Later
  // lines are not read.
  const auto& firstRow = me.lines->first();
  block.firstInnings = FenwaTestScoreBlock::Innings{score, overs};
  block.currentScore = firstRow.score;
  block.currentOvers = firstRow.overs;
  // Overs of "12.3" with the label "Need 40" read "12.3 • Need 40". The label is added on this
  // path alone, once the batting side has a line of its own.
  if (batting && state.testTargetLabel && !state.testTargetLabel->isEmpty())
    block.currentOvers += QStringLiteral(" • ") + *state.testTargetLabel;
  return block;
}

// The divider follows the taller of the two blocks: in a multi-innings match one side with lines
// is enough, while other matches go by the super-over layout.
qreal FenwaLockScreenScoreRow::dividerHeight(bool compact) const {
  const ScoreRowSides sides(attributes, state);
  const bool tall = cxIsMultiInnings(state.matchType) ? (sides.left.hasLines() || sides.right.hasLines())
                                                       : sides.showsSuperOverLayout;
  if (tall) return compact ? 48 : 64;
  return compact ? 24 : 36;
}

ui::View FenwaLockScreenScoreRow::body() const {
  const FenwaLockScreenScoreRow row = *this;
  return ui::MeasuringReader([row](ui::TextMeasurer& measurer, const ui::Environment& env) {
    const bool compact = env.get<LiveActivityCompactKey>();
    const ScoreRowSides sides(row.attributes, row.state);

    ui::View centre;
    if (row.state.matchState() == LiveActivityMatchState::preGame) {
      // The text may wrap to two lines and takes the height it needs, while its width follows the
      // space between the lock-ups.
      centre = ui::View(ui::Text(row.preGameText()).font(DesignTypography::calloutEmphasized))
                   .foregroundColor(DesignColors::Labels::primary)
                   .multilineTextAlignment(ui::TextAlignment::Center)
                   .lineLimit(2)
                   .minimumScaleFactor(0.8)
                   .fixedSize(false, true)
                   .frame({.maxWidth = ui::Infinity})
                   .id(QStringLiteral("preGame"));
    } else {
      const ui::View divider = ui::Rectangle()
                                   .fill(DesignColors::BackgroundsTransparent::primary)
                                   .frame(kDividerWidth, row.dividerHeight(compact))
                                   .id(QStringLiteral("divider"));
      ui::View left, right;
      if (cxIsMultiInnings(row.state.matchType)) {
        left = row.testBlock(ScoreBlockTeamSide::left, compact);
        right = row.testBlock(ScoreBlockTeamSide::right, compact);
      } else {
        auto block = [&](const ScoreRowSide& side, ScoreBlockTeamSide teamSide) {
          ScoreBlock b;
          b.teamSide = teamSide;
          b.score = side.score.value_or(kEnDash);
          b.overs = side.overs.value_or(kBlank);
          b.superOverRows = superOverRows(side.lines);
          // The super-over layout is a property of the whole row, so both blocks turn compact
          // together, even on the full card.
          b.compact = compact || sides.showsSuperOverLayout;
          return b;
        };
        // shareScales gets both blocks by pointer and has to run before body(), since a view built
        // earlier would miss the shared scales.
        ScoreBlock l = block(sides.left, ScoreBlockTeamSide::left), r = block(sides.right, ScoreBlockTeamSide::right);
        shareScales({&l, &r}, measurer);
        left = l.body();
        right = r.body();
      }
      // Both sides may grow without limit, so they split the free width evenly and the divider
      // stays in the middle.
      centre = ui::HStack(16, ui::VAlign::Center,
                          {left.frame({.maxWidth = ui::Infinity}).id(QStringLiteral("left")), divider,
                           right.frame({.maxWidth = ui::Infinity}).id(QStringLiteral("right"))})
                   .frame({.maxWidth = ui::Infinity});
    }

    // With super-over rows the lock-ups align to the top of the taller blocks instead of their
    // centre. In compact form the row also holds its natural height.
    return ui::HStack(compact ? 4 : 8, sides.showsSuperOverLayout ? ui::VAlign::Top : ui::VAlign::Center,
                      {LATeamLockUp{sides.left.code, sides.left.imagePath}.body().id(QStringLiteral("leftTeam")),
                       centre,
                       LATeamLockUp{sides.right.code, sides.right.imagePath}.body().id(QStringLiteral("rightTeam"))})
        .fixedSize(false, compact);
  });
}

}  // namespace tovlin
