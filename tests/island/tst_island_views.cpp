// The island views as laid-out rectangles and texts: the closed notch's wings,
// the live-activity card's rows, the over block, the moment banner and the
// expanded chooser. Text uses fixed glyph metrics (half the font size a character).

#include "design/design_colors.h"
#include "design/moment_colors.h"
#include "design/team_colors.h"
#include "design/team_tables.h"
#include "island/di_compact_pill.h"
#include "island/fenwa_di_compact_leading.h"
#include "island/fenwa_di_compact_trailing.h"
#include "notch/fenwa_di_expanded.h"
#include "island/fenwa_di_hug_content_key.h"
#include "island/fenwa_expanded_island_content.h"
#include "island/fenwa_live_activity_content.h"
#include "island/fenwa_lock_screen_score_row.h"
#include "island/fenwa_lock_screen_top_row.h"
#include "island/fenwa_moment_view.h"
#include "island/fenwa_over_block.h"
#include "island/local_time_context_key.h"
#include "design/color.h"
#include "design/typography.h"
#include "scoreboard/live_activity_compact_key.h"
#include "support/layout_probes.h"
#include "design/contrast.h"
#include "island/di_compact_pill.h"

#include <QtTest>

using namespace tovlin;
using namespace tovlin::test;
using ui::NodeKind;
using State = FenwaLiveActivityAttributes::ContentState;
using Line = FenwaLiveActivityAttributes::SuperOverScoreLine;
using Lines = std::optional<QList<Line>>;

// The tables below have optional columns, and QVariant can carry these types only once they are
// declared. Lines also serves to spell a type with nested template arguments as one name.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(Lines)

namespace {

// Lays a view out with the compact flag set from outside. Most tests want the compact form, so
// that is the default; tests of views that set the flag themselves, or of the regular form, pass
// false.
ui::LayoutResult lay(const ui::View& v, QSizeF canvas = {360, 300}, bool compact = true) {
  return fakeLayout(v.environment<LiveActivityCompactKey>(compact), canvas);
}

// India is the local side and Australia the visitor in most tests. Tests that need other codes or
// names change their own copy.
FenwaLiveActivityAttributes attrs() {
  FenwaLiveActivityAttributes a;
  a.localteamCode = "IND";
  a.visitorteamCode = "AUS";
  a.localteamName = "India";
  a.visitorteamName = "Australia";
  a.matchLabel = "2nd T20I";
  return a;
}

// A match in play with different figures for the two sides, so that a score found in a layout
// tells whose it is: 142/3 is local, 187/4 is the visitor's. Who batted first is left unset, and
// tests that depend on it set it.
State live(const QString& status = "2nd Innings") {
  State s;
  s.status = status;
  s.localteamScore = "142/3";
  s.localteamOvers = "15.2";
  s.visitorteamScore = "187/4";
  s.visitorteamOvers = "20";
  return s;
}

// A fixed evening in a fixed place, so start times read the same anywhere.
LocalTimeContext evening() {
  // With the clock at 18:00 UTC on 4 January 2030, a start at 19:30Z falls on the same day and
  // reads "Today, 7:30 PM". The US locale supplies the 12-hour form.
  return {QDateTime(QDate(2030, 1, 4), QTime(18, 0), QTimeZone::utc()), QTimeZone::utc(), QLocale(QLocale::English, QLocale::UnitedStates)};
}

}  // namespace

// Most slots build a state, lay the view out and look nodes up by id or by text. Positions are
// compared between nodes of one layout, so the checks hold wherever the whole view is placed.
class TestIslandViews : public QObject {
  Q_OBJECT

 private slots:
  void compactPillTexts_data() {
    QTest::addColumn<std::optional<QString>>("score");
    QTest::addColumn<std::optional<QString>>("overs");
    QTest::addColumn<QString>("shownScore");
    QTest::addColumn<QString>("shownOvers");
    QTest::addRow("plain") << std::optional<QString>("187/4") << std::optional<QString>("20") << "187/4" << "20";
    // The brackets around the overs belong to the incoming text and must not be drawn.
    QTest::addRow("parenthesised overs") << std::optional<QString>("142/3") << std::optional<QString>("(12.4)") << "142/3"
                                         << "12.4";
    QTest::addRow("no score") << std::optional<QString>() << std::optional<QString>() << "-" << "";
    QTest::addRow("empty score") << std::optional<QString>("") << std::optional<QString>("(0)") << "-" << "0";
  }
  void compactPillTexts() {
    QFETCH(std::optional<QString>, score);
    QFETCH(std::optional<QString>, overs);
    QFETCH(QString, shownScore);
    QFETCH(QString, shownOvers);
    // The last argument picks the side of the island. With true the logo leads; with false the
    // pill is mirrored, which the second layout below checks.
    const auto r = lay(DICompactPill{"IND", std::nullopt, score, overs, true});
    QCOMPARE(r.findId("score")->leaf().text, shownScore);
    QCOMPARE(r.findId("overs")->leaf().text, shownOvers);
    // The logo is on the outer side, 22 points square, inside 5 points of padding.
    QCOMPARE(frameOf(r, "logo").size(), QSizeF(22, 22));
    QCOMPARE(frameOf(r, "logo").left(), r.frame.left() + 5);
    const auto t = lay(DICompactPill{"IND", std::nullopt, score, overs, false});
    QCOMPARE(frameOf(t, "logo").right(), t.frame.right() - 5);
    // In the mirrored pill the score has to end before the logo starts, so the two may touch but
    // never overlap.
    QVERIFY(frameOf(t, "score").right() <= frameOf(t, "logo").left());
  }

  void compactMonogramAndCache() {
    // A logo path holding only a space counts as no path, so the first letter of the code is drawn
    // and no image node exists.
    const auto r = lay(DICompactPill{"AUS", QStringLiteral(" "), "187/4", "20", true});
    QVERIFY(r.findText("A"));
    QVERIFY(!r.findKind(NodeKind::Image));
    // Cached under the stripped, upper-cased code, even without a path.
    QImage logo(4, 4, QImage::Format_ARGB32);
    logo.fill(Qt::yellow);
    gLALogoImageCache.insert("AUS", logo);
    const auto c = lay(DICompactPill{"aus-w", std::nullopt, "187/4", "20", true});
    // The cache is global and a failing QVERIFY leaves the slot at once. Clearing before the
    // checks keeps the image from reaching later tests.
    gLALogoImageCache.clear();
    QVERIFY(c.findKind(NodeKind::Image));
    QVERIFY(!c.findText("a"));
  }

  void compactWings() {
    // The local side batted first and made 389, and the visitors are batting at 301. The 88 in the
    // situation text is the difference of the two.
    FenwaPropsBridge p;
    p.localteamCode = "ENG";
    p.visitorteamCode = "IND";
    p.localteamScore = "389";
    p.visitorteamScore = "301";
    p.visitorteamOvers = "96.1";
    p.battingTeamCode = "IND";
    p.battingFirstTeamCode = "ENG";
    p.matchType = "Test";
    p.matchSituation = "India trail by 88 runs";
    // Multi-day: the batting side on the left, the state pill on the right.
    QCOMPARE(texts(lay(FenwaDICompactLeading{p})), (QStringList{"I", "301", "96.1"}));
    // For a multi-day match the right wing shows the state of the match in two parts, the word and
    // the number, in place of the second team.
    QCOMPARE(texts(lay(FenwaDICompactTrailing{p})), (QStringList{"TRAIL", "88"}));
    // Limited overs: left team and right team.
    p.matchType = "T20I";
    QCOMPARE(texts(lay(FenwaDICompactLeading{p})), (QStringList{"E", "389", ""}));
    // The right wing mirrors the left one: score, overs, then the initial on the outer edge.
    QCOMPARE(texts(lay(FenwaDICompactTrailing{p})), (QStringList{"301", "96.1", "I"}));
    // The empty record still draws two placeholder pills.
    QCOMPARE(texts(lay(FenwaDICompactLeading{FenwaPropsBridge::empty()})), (QStringList{"", "-", ""}));
  }

  void topRowStatus_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<std::optional<QString>>("start");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("red");
    QTest::addRow("innings break") << "Innings Break" << std::optional<QString>() << "Innings Break" << false;
    // The day that follows the hyphen is kept, but joined with a comma.
    QTest::addRow("stumps with a day") << "Stumps - Day 3" << std::optional<QString>() << "Stumps, Day 3" << false;
    QTest::addRow("live") << "1st Innings" << std::optional<QString>() << "LIVE" << true;
    // Live is the fallback: a status outside the known ones is shown as LIVE with the red dot, not
    // by its own text.
    QTest::addRow("unknown status is live") << "Super Over" << std::optional<QString>() << "LIVE" << true;
    QTest::addRow("start time") << "NS" << std::optional<QString>("2030-01-04T19:30:00Z") << "Today, 7:30 PM" << false;
    // A start time that cannot be parsed must not show up as raw text, so a general phrase takes
    // its place.
    QTest::addRow("unreadable start") << "NS" << std::optional<QString>("soon") << "Starting Soon" << false;
    QTest::addRow("no start") << "Toss" << std::optional<QString>() << "Toss" << false;
    // The start time matters only before play. Once the match is finished the status wins, even
    // with a valid time present.
    QTest::addRow("finished") << "Finished" << std::optional<QString>("2030-01-04T19:30:00Z") << "Finished" << false;
  }
  void topRowStatus() {
    QFETCH(QString, status);
    QFETCH(std::optional<QString>, start);
    QFETCH(QString, shown);
    QFETCH(bool, red);
    auto a = attrs();
    a.scheduledStartAt = start;
    // The clock, zone and locale go in through the environment, so the row does not depend on the
    // machine that runs the test.
    const ui::View row = FenwaLockScreenTopRow{live(status), a}.body().environment<LocalTimeContextKey>(evening());
    const auto r = lay(row);
    const ui::LayoutNode* text = r.findText(shown);
    QVERIFY2(text, qPrintable(texts(r).join('|')));
    QCOMPARE(textColor(text), red ? DesignColors::Accent::red.dark : DesignColors::Labels::secondary.dark);
    // The dot and the red colour belong together: a status has both or neither.
    QCOMPARE(r.findId("liveDot") != nullptr, red);
    // The status sits at the trailing edge.
    QCOMPARE(frameOf(r, "status").right(), r.frame.right());
  }

  void metaLabel() {
    auto s = live();
    QCOMPARE((FenwaLockScreenTopRow{s, attrs()}.metaLabel()), QString("2nd T20I"));
    s.testDaySession = "";
    QCOMPARE((FenwaLockScreenTopRow{s, attrs()}.metaLabel()), QString("2nd T20I"));
    s.testDaySession = "Day 2, Session 3";
    // The session is added to the match label after a bullet, and only when there is one.
    QCOMPARE((FenwaLockScreenTopRow{s, attrs()}.metaLabel()), QString("2nd T20I • Day 2, Session 3"));
  }

  // The side that batted first goes on the left. When that is unknown the local side does, so the
  // order is always defined.
  void scoreRowSides_data() {
    QTest::addColumn<std::optional<QString>>("battingFirst");
    QTest::addColumn<QString>("leftCode");
    QTest::addColumn<QString>("leftScore");
    QTest::addRow("visitor batted first") << std::optional<QString>("AUS") << "AUS" << "187/4";
    QTest::addRow("local batted first") << std::optional<QString>("IND") << "IND" << "142/3";
    QTest::addRow("unknown") << std::optional<QString>() << "IND" << "142/3";
    QTest::addRow("empty") << std::optional<QString>("") << "IND" << "142/3";
  }
  void scoreRowSides() {
    QFETCH(std::optional<QString>, battingFirst);
    QFETCH(QString, leftCode);
    QFETCH(QString, leftScore);
    auto s = live();
    s.battingFirstTeamCode = battingFirst;
    const auto r = lay(FenwaLockScreenScoreRow{attrs(), s});
    // The lookup starts from the node of one side, because both codes and both scores are
    // somewhere in the row and a search from the root would not show a swap.
    QVERIFY(r.findId("leftTeam")->findText(leftCode));
    QVERIFY(r.findId("left")->findText(leftScore));
    QVERIFY(frameOf(r, "leftTeam").right() <= frameOf(r, "left").left());
  }

  void scoreRowMissingScores() {
    auto s = live();
    // With no side marked as batting first, the visitor is on the right, so that block is the one
    // to show placeholders: an en dash for the score and a single space for the overs.
    s.visitorteamScore.reset();
    s.visitorteamOvers.reset();
    const auto r = lay(FenwaLockScreenScoreRow{attrs(), s});
    QVERIFY(r.findId("right")->findText(QStringLiteral("\u2013")));
    QVERIFY(r.findId("right")->findText(" "));
  }

  void monogramInitialsRead() {
    // White where it reads (India's blue), the dark label on a yellow (Australia, Chennai).
    for (const auto& [code, white] : {std::pair{"AUS", false}, {"CSK", false}, {"IND", true}, {"ENG", true}}) {
      // The dark variant is the fill to compare with, since the layouts here resolve colours for
      // the dark scheme.
      const QColor fill = liveActivityTeamPrimary(code).dark;
      const auto r = lay(compactMonogram(code).frame(22, 22));
      const QColor ink = textColor(r.findText(QString(code).left(1)));
      QVERIFY2(contrastRatio(ink, fill) >= kMinimumTextContrast, code);
      QCOMPARE(ink == QColor(Qt::white), white);
    }
  }

  // A long score has to shrink to fit its block. If each side shrank by itself, 97/3 would stand
  // larger than 151/6 beside it, so the pair has to settle on one scale.
  void sideBySideScoresShareOneScale_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("compact");
    QTest::addRow("uneven compact") << "97/3" << "151/6" << true;
    QTest::addRow("long compact") << "412/8d" << "1234/10" << true;
    QTest::addRow("long") << "412/8d" << "1234/10" << false;
    QTest::addRow("both short") << "97/3" << "9/0" << false;
  }
  void sideBySideScoresShareOneScale() {
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(bool, compact);
    auto s = live();
    s.battingFirstTeamCode = "IND";
    s.localteamScore = left;
    s.visitorteamScore = right;
    // Real glyph widths: whether a score overflows its block is the point here.
    const auto r = ui::layout(FenwaLockScreenScoreRow{attrs(), s}.body().environment<LiveActivityCompactKey>(compact),
                              QSizeF(360, 300), ui::defaultTextMeasurer(), kDark);
    const ui::LayoutNode* l = r.findId("left")->findId("score");
    const ui::LayoutNode* rt = r.findId("right")->findId("score");
    QVERIFY(l && rt);
    // Both scores are single lines in the same font, so equal heights mean equal scales.
    QCOMPARE(l->frame.height(), rt->frame.height());
    // And neither is cut: both show their whole text.
    for (const ui::LayoutNode* n : {l, rt}) {
      const ui::LayoutNode* t = n->findKind(NodeKind::Text);
      QVERIFY(t && !t->textFit->truncated);
    }
  }

  void preGameText_data() {
    QTest::addColumn<std::optional<QString>>("centre");
    QTest::addColumn<QString>("shown");
    // Without centre text the line is built from the team names and broken after "vs", which puts
    // the second name on its own line.
    QTest::addRow("no centre text") << std::optional<QString>() << "India vs\nAustralia";
    QTest::addRow("blank centre text") << std::optional<QString>(" \n ") << "India vs\nAustralia";
    // Text from outside is trimmed and broken at the same place as the text built from the names.
    QTest::addRow("centre text") << std::optional<QString>(" New Zealand vs Pakistan ") << "New Zealand vs\nPakistan";
    QTest::addRow("no vs") << std::optional<QString>("Final") << "Final";
    QTest::addRow("no names") << std::optional<QString>() << "vs";
  }
  void preGameText() {
    QFETCH(std::optional<QString>, centre);
    QFETCH(QString, shown);
    // The status NS switches the row to its form before the start, where the text between the
    // teams replaces the divider.
    auto s = live("NS");
    s.preGameCenterText = centre;
    FenwaLiveActivityAttributes a = attrs();
    // The expected text doubles as a switch here: the row that wants a bare "vs" is also the one
    // whose team names have to be removed.
    if (shown == u"vs") a.localteamName = a.visitorteamName = QString();
    const auto r = lay(FenwaLockScreenScoreRow{a, s});
    const ui::LayoutNode* text = r.findText(shown);
    QVERIFY2(text, qPrintable(texts(r).join('|')));
    QVERIFY(!r.findId("divider"));
    // Even longer names must not wrap further than the one break put in by hand.
    QVERIFY(text->textFit->lineCount <= 2);
    if (shown == u"vs") {
      // An empty record: "vs" level with the two placeholder logos, which show a glyph.
      FenwaLiveActivityAttributes empty;
      const auto e = lay(FenwaLockScreenScoreRow{empty, s});
      const QRectF vs = e.findText("vs")->frame, logo = e.findId("leftTeam")->findId("logo")->frame;
      // With nothing but "vs" to show, the text must line up with the middle of the logos and not
      // with the logo and code together.
      QCOMPARE(vs.center().y(), logo.center().y());
      QVERIFY(e.findId("leftTeam")->findKind(NodeKind::Symbol));
    }
  }

  // The divider height shows which form the row has taken: 36 points or 24 compact for a plain
  // row, and 64 or 48 compact once there are super over lines.
  void superOverCompaction() {
    auto s = live("Super Over");
    auto normal = lay(FenwaLockScreenScoreRow{attrs(), s}, {360, 300}, false);
    QCOMPARE(frameOf(normal, "divider").height(), 36.0);
    // Both blocks are equally wide although their scores differ, which keeps the divider in the
    // middle.
    QCOMPARE(frameOf(normal, "left").width(), frameOf(normal, "right").width());
    QCOMPARE(lay(FenwaLockScreenScoreRow{attrs(), s}).findId("divider")->frame.height(), 24.0);

    s.localteamSuperOverLines = QList<Line>{{"14/1", "1.0"}};
    // The visitor has a list without entries. One side with a line is enough to change the whole
    // row, but the right block must not get a list node of its own.
    s.visitorteamSuperOverLines = QList<Line>{};
    const auto r = lay(FenwaLockScreenScoreRow{attrs(), s});
    QCOMPARE(frameOf(r, "divider").height(), 48.0);
    QCOMPARE(lay(FenwaLockScreenScoreRow{attrs(), s}, {360, 300}, false).findId("divider")->frame.height(), 64.0);
    // Compact 64-point blocks, the row aligned to the top, and the line under the left score.
    QCOMPARE(r.findId("left")->findId("score")->frame.top(), frameOf(r, "leftTeam").top());
    QVERIFY(r.findId("left")->findText("14/1"));
    QVERIFY(!r.findId("right")->findId("superOvers"));

    // A super over in progress compacts the row before any line exists.
    s.localteamSuperOverLines.reset();
    s.isSuperOverInProgress = true;
    QCOMPARE(lay(FenwaLockScreenScoreRow{attrs(), s}).findId("divider")->frame.height(), 48.0);
  }

  // In a Test match the super over fields carry the second innings. The expected lists hold the
  // first innings score and overs, then the current score and overs. A block without a second
  // innings shows its only score as the current one.
  void testBlocks_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<Lines>("localLines");
    QTest::addColumn<Lines>("visitorLines");
    QTest::addColumn<QStringList>("left");   // first innings score, overs, current score, overs
    QTest::addColumn<QStringList>("right");
    QTest::addColumn<bool>("leftActive");
    QTest::addColumn<bool>("rightActive");
    const Lines none;
    // The lead adds up: 389 in the first innings plus 210 in the second makes 599, which is 298
    // more than 301.
    const Lines localSecond = QList<Line>{{"210/6", "54"}};
    QTest::addRow("first innings only") << "1st Innings" << none << none << QStringList{"", "", "389", "112.3"}
                                        << QStringList{"", "", "301", "96.1"} << true << false;
    // Once one side has a second innings, the other side's 301 moves up into the first innings
    // line and a dash waits below it for the innings still to come.
    QTest::addRow("other side not started") << "2nd Innings" << localSecond << none
                                            << QStringList{"389", "112.3", "210/6", "54 • Lead by 298"}
                                            << QStringList{"301", "96.1", "\u2013", " "} << true << false;
    // After the end no further innings will come, so 301 stays in the current line. Blanks above
    // it keep it level with the 210/6 opposite, and neither side is dimmed.
    QTest::addRow("finished levels the sides") << "Finished" << localSecond << none
                                               << QStringList{"389", "112.3", "210/6", "54 • Lead by 298"}
                                               << QStringList{" ", " ", "301", "96.1"} << true << true;
    QTest::addRow("both second innings") << "2nd Innings" << localSecond << Lines(QList<Line>{{"150", "40"}})
                                         << QStringList{"389", "112.3", "210/6", "54 • Lead by 298"}
                                         << QStringList{"301", "96.1", "150", "40"} << true << false;
  }
  void testBlocks() {
    QFETCH(QString, status);
    QFETCH(Lines, localLines);
    QFETCH(Lines, visitorLines);
    QFETCH(QStringList, left);
    QFETCH(QStringList, right);
    QFETCH(bool, leftActive);
    QFETCH(bool, rightActive);
    auto a = attrs();
    a.localteamCode = "ENG";
    a.visitorteamCode = "IND";
    State s;
    s.status = status;
    s.matchType = "Test";
    s.localteamScore = "389";
    s.localteamOvers = "112.3";
    s.visitorteamScore = "301";
    s.visitorteamOvers = "96.1";
    s.battingTeamCode = "ENG";
    s.testTargetLabel = "Lead by 298";
    s.localteamSuperOverLines = localLines;
    s.visitorteamSuperOverLines = visitorLines;
    // A winner exists only once the match is over, so the rows still in play leave it unset.
    if (status == "Finished") s.winnerTeamCode = "ENG";
    const FenwaLockScreenScoreRow row{a, s};
    // Compares one block with its four expected texts. A side without a first innings line is
    // compared as empty strings, which lets the table use one list for both forms.
    auto check = [](const FenwaTestScoreBlock& b, const QStringList& want, bool active) {
      QCOMPARE(b.firstInnings ? b.firstInnings->score : QString(), want[0]);
      QCOMPARE(b.firstInnings ? b.firstInnings->overs : QString(), want[1]);
      QCOMPARE(b.currentScore, want[2]);
      QCOMPARE(b.currentOvers, want[3]);
      QCOMPARE(b.isActive, active);
    };
    // The blocks are tested as values before anything is laid out, so a wrong text is told apart
    // from a drawing problem.
    check(row.testBlock(ScoreBlockTeamSide::left, true), left, leftActive);
    check(row.testBlock(ScoreBlockTeamSide::right, true), right, rightActive);
    // The row draws them with the divider grown when there are innings lines.
    const auto r = lay(row);
    QVERIFY(r.findId("left")->findText(left[2]));
    // Second innings lines make the divider grow just as super over lines do: 48 points against 24
    // in the compact form.
    QCOMPARE(frameOf(r, "divider").height(), localLines ? 48.0 : 24.0);
  }

  // The line has four sources in a fixed order: a super over in progress, the text about the over,
  // the match situation, and last a badge made from the status. The rows drop them one after the
  // other.
  void situationLine_data() {
    QTest::addColumn<std::optional<bool>>("superOver");
    QTest::addColumn<std::optional<QString>>("overLeft");
    QTest::addColumn<std::optional<QString>>("situation");
    QTest::addColumn<QString>("shown");
    QTest::addRow("super over wins") << std::optional<bool>(true) << std::optional<QString>("6 off 2")
                                     << std::optional<QString>("x") << "Super Over in Progress";
    QTest::addRow("over text") << std::optional<bool>(false) << std::optional<QString>("6 off 2")
                               << std::optional<QString>("x") << "6 off 2";
    QTest::addRow("empty over text stays") << std::optional<bool>() << std::optional<QString>("")
                                           << std::optional<QString>("India need 46") << "";
    QTest::addRow("situation") << std::optional<bool>() << std::optional<QString>()
                               << std::optional<QString>("India need 46") << "India need 46";
    // With the other three absent, the badge is built from the "2nd Innings" that live() sets, in
    // a shortened form.
    QTest::addRow("status badge") << std::optional<bool>() << std::optional<QString>() << std::optional<QString>()
                                  << "LIVE · 2nd Inn";
  }
  void situationLine() {
    QFETCH(std::optional<bool>, superOver);
    QFETCH(std::optional<QString>, overLeft);
    QFETCH(std::optional<QString>, situation);
    QFETCH(QString, shown);
    auto s = live();
    s.isSuperOverInProgress = superOver;
    s.overLeftText = overLeft;
    s.matchSituation = situation;
    // The balls are there in every row, so the strip is shown to stay whichever text stands beside
    // it.
    s.currentOverBallLabels = {"1", "4"};
    const auto r = lay(FenwaOverBlock{s});
    // The text is read by id and not searched for, so a row in which nothing is to be shown can be
    // checked too.
    QCOMPARE(r.findId("situation")->leaf().text, shown);
    QVERIFY(r.findId("balls")->findText("4"));
  }

  void overStripShapes() {
    auto s = live("Drinks");  // a break plays on with the in-play row
    s.matchSituation = "India need 46 runs";
    auto r = lay(FenwaOverBlock{s});
    // No balls: the strip is empty but keeps its room.
    QVERIFY(frameOf(r, "balls").width() > 100);
    QVERIFY(!r.findId("balls")->findKind(NodeKind::Text));
    // Ten balls in a narrow slot: shrunk no further than 72 %, then wrapped, and faded at the leading edge.
    s.currentOverBallLabels = {"1", "Wd", "4", "W", "0", "Nb+1", "6", "1", "2", "0"};
    // Both the list of ten labels and the canvas of 220 points in place of 360 are chosen to make
    // the strip overflow, which is what brings in the mask and the wrapping layout.
    r = lay(FenwaOverBlock{s}, {220, 300});
    QVERIFY(r.findId("balls")->findKind(NodeKind::Mask));
    QVERIFY(r.findId("balls")->findKind(NodeKind::CustomLayout));
    // The crowded strip must give way, not the text: the situation gets at least the width its
    // fitted text takes.
    QVERIFY(frameOf(r, "situation").width() >= r.findId("situation")->leaf().textFit->size.width());
  }

  // The result note comes first, then the text about the over, then a fixed phrase. A player's
  // name does not change the text, only where it stands.
  void postGame_data() {
    QTest::addColumn<std::optional<QString>>("result");
    QTest::addColumn<std::optional<QString>>("overLeft");
    QTest::addColumn<std::optional<QString>>("player");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("centred");
    QTest::addRow("result, no player") << std::optional<QString>("India won by 6 wickets") << std::optional<QString>()
                                       << std::optional<QString>() << "India won by 6 wickets" << true;
    QTest::addRow("over text, empty player") << std::optional<QString>() << std::optional<QString>("Won by 6")
                                             << std::optional<QString>("") << "Won by 6" << true;
    QTest::addRow("nothing") << std::optional<QString>() << std::optional<QString>() << std::optional<QString>()
                             << "Match complete" << true;
    QTest::addRow("with player") << std::optional<QString>("India won") << std::optional<QString>()
                                 << std::optional<QString>("S. Gill") << "India won" << false;
  }
  void postGame() {
    QFETCH(std::optional<QString>, result);
    QFETCH(std::optional<QString>, overLeft);
    QFETCH(std::optional<QString>, player);
    QFETCH(QString, shown);
    QFETCH(bool, centred);
    auto s = live("Finished");
    s.resultNote = result;
    s.overLeftText = overLeft;
    s.manOfMatchName = player;
    const auto r = lay(FenwaOverBlock{s});
    const QRectF text = r.findText(shown)->frame;
    if (centred) {
      // Centres come from halved widths, so they are compared with a small tolerance and not
      // exactly.
      QVERIFY(qAbs(text.center().x() - r.frame.center().x()) < 1e-6);
      QVERIFY(!r.findId("playerMarker"));
    } else {
      // With a player the row has two ends: the result at the left edge, the name at the right
      // edge and the marker before the name.
      QCOMPARE(text.left(), r.frame.left());
      QCOMPARE(frameOf(r, "manOfMatch").right(), r.frame.right());
      QCOMPARE(frameOf(r, "playerMarker").size(), QSizeF(20, 20));
      QVERIFY(frameOf(r, "playerMarker").right() <= frameOf(r, "manOfMatch").left());
    }
  }

  // The colour of the winning team is used for the postGame kind alone. The "review" row has a
  // winner too and must still get the plain card.
  void momentBackgrounds_data() {
    QTest::addColumn<std::optional<QString>>("kind");
    QTest::addColumn<std::optional<QString>>("winner");
    QTest::addColumn<ui::Paint>("background");
    const ui::Paint card(kLockScreenCardBackground);
    QTest::addRow("wicket") << std::optional<QString>("wicket") << std::optional<QString>()
                            << ui::Paint(DesignColors::Accent::red);
    QTest::addRow("milestone") << std::optional<QString>("milestone") << std::optional<QString>()
                               << ui::LinearGradient({kMomentMilestoneGradientTop, kMomentMilestoneGradientBottom},
                                                     ui::UnitPoint::top(), ui::UnitPoint::bottom());
    QTest::addRow("post game with winner") << std::optional<QString>("postGame") << std::optional<QString>("IND")
                                           << ui::Paint(liveActivityTeamPrimary("IND"));
    QTest::addRow("post game without winner") << std::optional<QString>("postGame") << std::optional<QString>() << card;
    QTest::addRow("other kind") << std::optional<QString>("review") << std::optional<QString>("IND") << card;
    QTest::addRow("no kind") << std::optional<QString>() << std::optional<QString>() << card;
  }
  void momentBackgrounds() {
    QFETCH(std::optional<QString>, kind);
    QFETCH(std::optional<QString>, winner);
    QFETCH(ui::Paint, background);
    State s = live();
    s.activeMomentKind = kind;
    s.activeMomentWinnerTeamCode = winner;
    s.activeMomentTitle = "Moment";
    // The paint is compared directly and not through a layout, so gradients and colours that vary
    // by scheme are checked as values, stops and direction included.
    QCOMPARE((FenwaMomentView{s, attrs(), false}.background()), background);
  }

  void momentContent() {
    State s = live();
    s.activeMomentKind = "wicket";
    s.activeMomentTitle = "Pandya c Smith b Starc";
    s.activeMomentSubtitle = "ignored for a wicket";
    auto r = lay(FenwaMomentView{s, attrs(), false});
    // A wicket shows its title in capitals and drops the subtitle. This title does not open with
    // "Wicket!", so it stays one text.
    QCOMPARE(texts(r), QStringList{"PANDYA C SMITH B STARC"});
    // The split comes after the first word, so the names and the runs stay together in the second
    // part. With nothing after that word the second part is empty.
    QCOMPARE(FenwaMomentView::splitWicketTitle("WICKET! PANDYA C SMITH B STARC 31"),
             (std::pair<QString, QString>("WICKET!", "PANDYA C SMITH B STARC 31")));
    QCOMPARE(FenwaMomentView::splitWicketTitle("WICKET!"), (std::pair<QString, QString>("WICKET!", "")));
    // The whole dismissal with its runs, shrunk rather than cut, at the card's width.
    s.activeMomentTitle = "Wicket! Pandya c Smith b Starc 31";
    {
      // Real glyph widths are needed here, since the question is whether the long title shrinks
      // enough to fit into 360 points.
      const auto real = ui::layout(FenwaMomentView{s, attrs(), false}.body(), QSizeF(360, 100), ui::defaultTextMeasurer(), kDark);
      QCOMPARE(texts(real), (QStringList{"WICKET!", "PANDYA C SMITH B STARC 31"}));
      const ui::LayoutNode* dismissal = real.findId("dismissal")->findKind(NodeKind::Text);
      QVERIFY(!dismissal->textFit->truncated);
      QVERIFY(!real.findId("title")->findKind(NodeKind::Text)->textFit->truncated);
    }
    // The layout with real widths went into its own variable, so r still holds the first banner,
    // and the position checks below read that one.
    s.activeMomentTitle = "Pandya c Smith b Starc";
    // Floating inside the island: 8 from the sides and the bottom, none on top.
    QCOMPARE(frameOf(r, "banner").left(), r.frame.left() + 8);
    QCOMPARE(frameOf(r, "banner").top(), r.frame.top());
    QCOMPARE(frameOf(r, "banner").bottom(), r.frame.bottom() - 8);

    s.activeMomentKind = "milestone";
    s.activeMomentTitle = "Fifty";
    s.activeMomentSubtitle = "S. Gill";
    s.activeMomentScoreDetail = "50 (31)";
    s.activeMomentAvatarURL = "https://img.example.invalid/gill.png";
    r = lay(FenwaMomentView{s, attrs(), false});
    // The order of the texts shows that a milestone, unlike a wicket, keeps its subtitle and adds
    // the score detail.
    QCOMPARE(texts(r), (QStringList{"FIFTY", "S. Gill", "50 (31)"}));
    QCOMPARE(frameOf(r, "avatar").size(), QSizeF(20, 20));
    // The detail ends 16 points inside the banner, which itself floats 8 points inside the frame.
    // Edge to edge, as checked below, the inset is 20 points from the frame.
    QCOMPARE(frameOf(r, "scoreDetail").right(), frameOf(r, "banner").right() - 16);
    // Edge to edge on a lock screen.
    r = lay(FenwaMomentView{s, attrs(), true});
    QCOMPARE(frameOf(r, "banner"), r.frame);
    QCOMPARE(frameOf(r, "scoreDetail").right(), r.frame.right() - 20);
  }

  // The moment and the over block share one place at the bottom, so exactly one of them is there.
  // The title decides: the moment appears only when there is one.
  void liveActivityBottom() {
    State s = live();
    s.currentOverBallLabels = {"1"};
    auto r = lay(FenwaLiveActivityContent{attrs(), s});
    QVERIFY(r.findId("overBlock"));
    QVERIFY(!r.findId("moment"));
    QCOMPARE(FenwaLiveActivityContent({attrs(), s}).sectionSpacing(true), 12.0);
    s.activeMomentTitle = "";
    QVERIFY(!lay(FenwaLiveActivityContent{attrs(), s}).findId("moment"));
    s.activeMomentTitle = "Wicket";
    r = lay(FenwaLiveActivityContent{attrs(), s});
    QVERIFY(r.findId("moment"));
    QVERIFY(!r.findId("overBlock"));
    // The gap closes from 12 to 4 points only when a moment is shown in the compact form; the
    // regular form keeps 12 either way.
    QCOMPARE(FenwaLiveActivityContent({attrs(), s}).sectionSpacing(true), 4.0);
    QCOMPARE(FenwaLiveActivityContent({attrs(), s}).sectionSpacing(false), 12.0);
    // The compact top row rises 16 points above the card.
    QCOMPARE(frameOf(r, "topRow").top() - r.frame.top(), 0.0);
    QVERIFY(r.findText("2nd T20I")->frame.top() < r.frame.top());
  }

  // The card has two height rules: a fixed height by default, and its content's height when the
  // hug flag is set in the environment.
  void expandedCardHeight() {
    State s = live();
    s.currentOverBallLabels = {"1", "4"};
    // One view value is laid out twice. environment() is applied to it only for the second layout,
    // so the flag is the only difference between the two.
    const ui::View card = FenwaExpandedIslandContent{attrs(), s};
    const auto fixed = lay(card, {360, 300}, false);
    QCOMPARE(fixed.frame.height(), kExpandedIslandCardHeight);
    QVERIFY(fixed.findId("topRow"));
    // Top-aligned inside the 160 points.
    QCOMPARE(frameOf(fixed, "topRow").top(), fixed.frame.top());
    // The card switches the compact form on for everything inside.
    QCOMPARE(fixed.findId("leftTeam")->findId("logo")->frame.width(), 32.0);

    const auto hugged = lay(card.environment<FenwaDIHugContentKey>(true), {360, 300}, false);
    QVERIFY(hugged.frame.height() < kExpandedIslandCardHeight);
    // In the hugging form the last block ends exactly at the card's bottom edge, so no spare
    // height is left over from the fixed form.
    QCOMPARE(frameOf(hugged, "overBlock").bottom(), hugged.frame.bottom());
  }

  // The match card needs both the rich variant and a status in play. Any other pairing, including
  // a break or an absent status, falls back to the live activity.
  void expandedChooser_data() {
    QTest::addColumn<std::optional<QString>>("variant");
    QTest::addColumn<std::optional<QString>>("status");
    QTest::addColumn<bool>("card");
    QTest::addRow("rich and live") << std::optional<QString>("rich") << std::optional<QString>("1st Innings") << true;
    QTest::addRow("rich in a break") << std::optional<QString>("rich") << std::optional<QString>("Innings Break") << false;
    QTest::addRow("rich before the start") << std::optional<QString>("rich") << std::optional<QString>() << false;
    QTest::addRow("rich after the end") << std::optional<QString>("rich") << std::optional<QString>("Finished") << false;
    QTest::addRow("minimal and live") << std::optional<QString>("minimal") << std::optional<QString>("1st Innings") << false;
    QTest::addRow("no variant") << std::optional<QString>() << std::optional<QString>("1st Innings") << false;
  }
  void expandedChooser() {
    QFETCH(std::optional<QString>, variant);
    QFETCH(std::optional<QString>, status);
    QFETCH(bool, card);
    FenwaPropsBridge p;
    p.variant = variant;
    p.status = status;
    p.localteamCode = "IND";
    p.visitorteamCode = "AUS";
    const FenwaDIExpanded expanded{p};
    // First the decision by itself, then the layout that follows from it, so a failure shows which
    // of the two steps went wrong.
    QCOMPARE(expanded.requestedPresentation(),
             card ? ExpandedPresentation::matchCard : ExpandedPresentation::liveActivity);
    const auto r = lay(expanded, {360, 300}, false);
    QCOMPARE(r.findId("matchCard") != nullptr, card);
    // The score row exists only in the live activity, so the two id checks together make sure that
    // one form is drawn and never both.
    QCOMPARE(r.findId("scoreRow") != nullptr, !card);
    QVERIFY(r.findText("IND"));
  }

  // The choice follows the props of the moment: with the variant unchanged, a new status alone has
  // to switch the form, with nothing kept from the layout before.
  void chooserSwitchesWhenTheFlagFlips() {
    FenwaPropsBridge p;
    p.variant = "rich";
    p.status = "1st Innings";
    QVERIFY(lay(FenwaDIExpanded{p}, {360, 300}, false).findId("matchCard"));
    p.status = "Innings Break";
    QVERIFY(lay(FenwaDIExpanded{p}, {360, 300}, false).findId("scoreRow"));
  }

  // A record with no data must still draw something readable. It counts as a match before its
  // start, hence the waiting phrase and the bare "vs" between the sides.
  void emptyRecordDraws() {
    const auto r = lay(FenwaDIExpanded{FenwaPropsBridge::empty()}, {360, 300}, false);
    QVERIFY(r.findText("Match"));
    QVERIFY(r.findText("vs"));  // level with the logos, no empty name lines
    QVERIFY(r.findText("Starting Soon"));
  }
};

// Measuring real glyphs needs the font system, which Qt only provides with a GUI application.
QTEST_MAIN(TestIslandViews)
#include "tst_island_views.moc"
