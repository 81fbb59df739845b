// The match card as laid-out rectangles, texts and colours: the layouts'
// heights per mode, the matchup variants and dimming, the over block's rows,
// the moment line, the players row and the widget's tinted modes.
// Text uses fixed glyph metrics (half the font size a character).

#include "card/card_context.h"
#include "card/card_sections.h"
#include "card/card_environment.h"
#include "card/fenwa_expo_lock_screen.h"
#include "card/status_badge.h"
#include "design/cx_colors.h"
#include "design/team_colors.h"
#include "island/fenwa_di_hug_content_key.h"
#include "island/local_time_context_key.h"
#include "support/layout_probes.h"

#include <QtTest>

using namespace tovlin;
using namespace tovlin::test;
using Line = FenwaPropsBridge::SuperOverLine;
using Player = FenwaPropsBridge::ActivePlayerDTO;

namespace {

// diHug is the notch with the hug key switched on; the other three differ by the card's isDI and
// forHomeWidget fields.
enum class Mode { di, diHug, lock, widget };

// AUS batted first and IND is batting, so AUS stands on the left and the batting side on the
// right. Many position checks below rest on that order.
FenwaPropsBridge live(const QString& status = "2nd Innings") {
  FenwaPropsBridge p;
  p.variant = "rich";
  p.status = status;
  p.matchLabel = "2nd T20I";
  p.localteamCode = "IND";
  p.visitorteamCode = "AUS";
  p.localteamScore = "142/3";
  p.localteamOvers = "(15.2)";
  p.visitorteamScore = "187/4";
  p.visitorteamOvers = "(20)";
  p.battingTeamCode = "IND";
  p.battingFirstTeamCode = "AUS";
  p.currentOverBallLabels = QStringList{"1", "4", "W"};
  Player striker, nonStriker, bowler;
  striker.name = "Suryakumar Yadav";
  striker.score = 38;
  striker.balls = 21;
  nonStriker.name = "Hardik Pandya";
  // A score of zero with no ball count: the players row must still print "0" and "(0)" for him.
  nonStriker.score = 0;
  bowler.name = "Mitchell Starc";
  // The surrounding spaces are deliberate test input: the row has to trim them and show "1-28" and
  // "(3.2)" as separate texts.
  bowler.figures = " 1-28 (3.2) ";
  // The braces fill the struct by position, so the order has to stay striker, non-striker, bowler.
  p.activePlayers = FenwaPropsBridge::ActivePlayersDTO{striker, nonStriker, bowler};
  return p;
}

ui::View card(const FenwaPropsBridge& p, Mode mode, WidgetRenderingMode rendering = WidgetRenderingMode::fullColor) {
  FenwaExpoLockScreen c;
  c.p = p;
  c.isDI = mode == Mode::di || mode == Mode::diHug;
  c.forHomeWidget = mode == Mode::widget;
  // The rendering mode and the hug key are set for every mode. Photos, row spacing and logo size
  // are added for the notch only, so the other modes show what the card does without them.
  ui::View v = c.body().environment<WidgetRenderingModeKey>(rendering).environment<FenwaDIHugContentKey>(mode == Mode::diHug);
  if (c.isDI)
    v = v.environment<FenwaRemotePlayerAvatarsKey>(true).environment<FenwaDIRowSpacingKey>(11).environment<FenwaDILogoSizeKey>(32);
  return v;
}

ui::LayoutResult lay(const FenwaPropsBridge& p, Mode mode, QSizeF canvas = {360, 400},
                     WidgetRenderingMode rendering = WidgetRenderingMode::fullColor) {
  // Outside a widget the card is offered no height, as the notch offers it, so its own height shows.
  const ui::View v = card(p, mode, rendering);
  // fixedSize frees the vertical axis only, and the Spacer takes what is left of the canvas.
  // Otherwise the card's height could follow the 400 of the canvas. The widget is laid out
  // directly, since it has to fill the space it is given.
  return fakeLayout(mode == Mode::widget ? v : ui::VStack(0, ui::HAlign::Leading, {v.fixedSize(false, true), ui::Spacer(0)}),
                    canvas);
}

qreal cardHeight(const FenwaPropsBridge& p, Mode mode) { return frameOf(lay(p, mode), "matchCard").height(); }

// A text that is not found gives an invalid QColor, so a comparison with an expected colour fails
// with a message instead of reading through a null pointer.
QColor colorOf(const ui::LayoutResult& r, const QString& text) {
  const ui::LayoutNode* n = r.findText(text);
  return n ? textColor(n) : QColor();
}

}  // namespace

// The class holds no state: each slot builds its own record, lays it out and looks the results up
// by id or text, so the slots can run alone or in any order.
class TestCardViews : public QObject {
  Q_OBJECT

 private slots:
  void heightsPerLayout() {
    FenwaPropsBridge p = live();
    QCOMPARE(cardHeight(p, Mode::lock), 174.0);  // B
    QCOMPARE(cardHeight(p, Mode::di), 160.0);
    // Hugging lifts the notch's fixed 160. The exact result depends on the content, so the test
    // only asks that it differs and is more than 60.
    const qreal hugged = cardHeight(p, Mode::diHug);
    QVERIFY(hugged > 60 && hugged != 160);

    FenwaPropsBridge moment = p;
    moment.activeMomentKind = "milestone";
    moment.activeMomentTitle = "Fifty";
    moment.activeMomentSubtitle = "S Yadav";
    // A moment lifts the lock-screen card's fixed height.
    const qreal lifted = cardHeight(moment, Mode::lock);
    QVERIFY2(lifted != 174, qPrintable(QString::number(lifted)));
    QCOMPARE(cardHeight(moment, Mode::di), 160.0);

    // The finished card carries a moment title as well, yet unlike the live card above it keeps
    // 174 on the lock screen.
    FenwaPropsBridge finished = live("Finished");
    finished.activeMomentTitle = "Won";
    QCOMPARE(cardHeight(finished, Mode::lock), 174.0);  // E keeps its height
    QCOMPARE(cardHeight(finished, Mode::di), 160.0);
    // Hugging works for the finished card too, and here the content must come out lower than the
    // fixed 160.
    QVERIFY(cardHeight(finished, Mode::diHug) < 160);
  }

  void layoutsPickTheirRows() {
    // B: players row unless a moment replaces it.
    auto r = lay(live(), Mode::lock);
    QVERIFY(r.findId("playersRow"));
    QVERIFY(r.findId("currentOver"));
    QVERIFY(!r.findId("momentLine"));
    // E before the start: the pre-game footer, no badge.
    FenwaPropsBridge pre = live("NS");
    // The footer text belongs to the pre-game card. The same record still has its players and
    // balls from live(), so the missing players row shows that the layout decides, not the data.
    pre.preGameFooterText = "Sharjah";
    r = lay(pre, Mode::lock);
    QVERIFY(r.findText("Sharjah"));
    QVERIFY(!r.findId("badge"));
    QVERIFY(!r.findId("playersRow"));
    QVERIFY(r.findId("preGameTitle"));
    // D in a break: the players row at the bottom of the widget.
    r = lay(live("Innings Break"), Mode::widget, {338, 158});
    QVERIFY(r.findId("playersRow"));
    // The widget is 158 high with an inset of 12: the row ends at 146 and the status row starts at
    // 12, so the content spans the full inner height.
    QCOMPARE(frameOf(r, "playersRow").bottom(), 158.0 - 12);
    QCOMPARE(frameOf(r, "statusRow").top(), 12.0);
  }

  // The button and the pill are views handed in by the caller. The card decides whether they
  // appear, depending on the widget flag and the state of the match.
  void widgetSeams() {
    FenwaExpoLockScreen c;
    c.p = live("NS");
    c.isDI = false;
    c.forHomeWidget = true;
    c.refreshButton = ui::View(ui::Rectangle()).frame(20, 20);
    c.updatesPill = ui::Text("Lock Screen Updates");
    const auto r = fakeLayout(c.body(), {338, 158});
    QVERIFY(r.findId("refreshButton"));
    // The button must end at least 24 before the right edge, that is at 314 or less. The 0.01
    // absorbs rounding in the floating-point layout.
    QVERIFY(frameOf(r, "refreshButton").right() <= 338 - 24 + 0.01);
    QVERIFY(r.findText("Lock Screen Updates"));
    // Not outside the widget, and not once the match is on.
    c.forHomeWidget = false;
    QVERIFY(!fakeLayout(c.body(), {338, 158}).findId("refreshButton"));
    c.forHomeWidget = true;
    c.p = live("1st Innings");
    // The minimal variant keeps a live match on widget layout D, the same one "NS" uses. The pill
    // therefore disappears because the match is on, not because the layout changed.
    c.p.variant = "minimal";
    QVERIFY(!fakeLayout(c.body(), {338, 158}).findText("Lock Screen Updates"));
  }

  void widgetTimeText() {
    FenwaPropsBridge p = live("NS");
    p.startingAtRaw = "2030-01-05T14:00:00Z";
    // Clock, zone and locale are all fixed, so the expected texts do not depend on the machine: at
    // 09:00 UTC a start at 14:00 UTC is "Today, 2:00 PM".
    const LocalTimeContext ctx{QDateTime(QDate(2030, 1, 5), QTime(9, 0), QTimeZone::utc()), QTimeZone::utc(),
                               QLocale(QLocale::English, QLocale::UnitedStates)};
    // Reads the first text below the id. It returns an empty string both when the node is missing
    // and when it has no text, which is how the last case asks for nothing to be shown.
    auto time = [&](const FenwaPropsBridge& rec) {
      FenwaExpoLockScreen c;
      c.p = rec;
      c.isDI = false;
      c.forHomeWidget = true;
      const auto r = fakeLayout(c.body().environment<LocalTimeContextKey>(ctx), {338, 158});
      const ui::LayoutNode* n = r.findId("timeText");
      const ui::LayoutNode* t = n ? n->findKind(ui::NodeKind::Text) : nullptr;
      return t ? t->text : QString();
    };
    QCOMPARE(time(p), "Today, 2:00 PM");
    p.startingAtRaw = "2030-01-05";  // date only: the updated time instead
    // Taken from the fixed clock, not from the real one: 300 seconds earlier reads as "5 min".
    p.dataFetchedAt = ReferenceInstant::fromDateTime(ctx.now.addSecs(-300));
    QCOMPARE(time(p), "5 min");
    p.dataFetchedAt = std::nullopt;
    QCOMPARE(time(p), QString());
    // A negative span, as when the clock runs behind the fetch time, reads "now". 59 is the last
    // value in seconds, and 7200 / 3600 gives 2 hours.
    QCOMPARE(cxElapsedText(-5), "now");
    QCOMPARE(cxElapsedText(59), "59 sec");
    QCOMPARE(cxElapsedText(7200), "2 hr");
  }

  void statusRowRisesInTheNotch() {
    const auto r = lay(live(), Mode::di);
    // The row's box shrinks by 16 above and below, so its text starts above the card.
    QVERIFY(r.findText("2nd T20I")->frame.top() < frameOf(r, "matchCard").top());
    // An innings in play without a winner counts as live, so the badge takes the live colour and
    // has its dot.
    QCOMPARE(colorOf(r, "LIVE"), CXColors::red);
    QVERIFY(r.findId("liveDot"));
    QCOMPARE(r.findText("2nd T20I")->frame.left(), 8.0);
  }

  void standardMatchupSidesAndDimming() {
    FenwaPropsBridge p = live("Finished");
    // IND batted second and so stands on the right. A winner on that side shows that dimming
    // follows the code, not the position.
    p.winnerTeamCode = "IND";  // the right team
    const auto r = lay(p, Mode::lock);
    QVERIFY(frameOf(r, "leftLockup").left() < frameOf(r, "rightLockup").left());
    QVERIFY(r.findText("AUS")->frame.left() < r.findText("IND")->frame.left());
    QVERIFY(r.findText("187/4")->frame.left() < r.findText("142/3")->frame.left());
    QCOMPARE(colorOf(r, "187/4"), CXColors::label2);  // the loser's
    QCOMPARE(colorOf(r, "142/3"), CXColors::white);
    // An empty winner code in a finished match is a tie, so neither score may be dimmed.
    p.winnerTeamCode = "";
    const auto tie = lay(p, Mode::lock);
    QCOMPARE(colorOf(tie, "187/4"), CXColors::white);
    QCOMPARE(colorOf(tie, "142/3"), CXColors::white);
    // Finished: no note, the divider stands in.
    QVERIFY(tie.findId("noteDivider"));
  }

  void matchupEdges() {
    // Nothing but the variant is set. The absent status counts as pre-game, so the matchup shows "
    // v " where scores would be.
    FenwaPropsBridge p;
    p.variant = "rich";
    auto r = lay(p, Mode::lock);
    QVERIFY(r.findText(" v "));
    // Once play starts without a score a dash stands in, and with neither a situation nor a
    // batting-first code the note falls back to "Toss".
    p.status = "1st Innings";
    r = lay(p, Mode::lock);
    QVERIFY(r.findText("-"));
    QCOMPARE(r.findText("Toss")->frame.height(), 14.4);

    // A test whose later-innings lists are empty keeps the standard scores.
    FenwaPropsBridge test = live();
    test.matchType = "Test";
    // A list that is present but empty must act like an absent one. Testing only for presence
    // would switch the card to the multi-innings form with nothing in it.
    test.localteamSuperOverLines = QList<Line>{};
    QVERIFY(lay(test, Mode::lock).findId("leftScore"));
    test.localteamSuperOverLines = QList<Line>{{"98/3", "(31.2)"}};
    r = lay(test, Mode::lock);
    QVERIFY(!r.findId("note"));
    // The batting side's latest innings is the active one.
    QCOMPARE(colorOf(r, "98/3"), CXColors::white);
    // Just one innings is active at a time: IND's own first innings is dimmed along with that of
    // AUS, since IND now bats in its second.
    QCOMPARE(colorOf(r, "142/3"), CXColors::label3);
    QCOMPARE(colorOf(r, "187/4"), CXColors::label3);
  }

  // The size comes from the environment: card() sets 32 for the notch. forNotch() is laid out
  // without that key and must give the 20 logo.
  void bigLogosInTheNotch() {
    const auto r = lay(live(), Mode::di);
    const ui::LayoutNode* logo = r.findId("leftLockup")->findId("logo");
    QCOMPARE(logo->frame.height(), 32.0);
    const auto small = fakeLayout(FenwaExpoLockScreen::forNotch(live()).body(), {360, 400});
    QCOMPARE(small.findId("leftLockup")->findId("logo")->frame.height(), 20.0);
  }

  void overBlockRows() {
    FenwaPropsBridge p = live("Finished");
    auto r = lay(p, Mode::lock);
    QVERIFY(r.findText("Match complete"));
    QVERIFY(!r.findId("motm"));
    p.manOfMatchName = "Babar Azam";
    // With batting figures alone there is nothing to separate, so the divider waits until bowling
    // figures are there as well.
    p.manOfMatchBattingFigures = QList<FigureDTO>{{"112", "(104)"}};
    r = lay(p, Mode::lock);
    QVERIFY(r.findId("motm"));
    QVERIFY(!r.findId("figuresDivider"));
    p.manOfMatchBowlingFigures = QList<FigureDTO>{{"1/18", "(3)"}};
    QVERIFY(lay(p, Mode::lock).findId("figuresDivider"));

    // Only IND has a super over line. The other side keeps its place and shows an em dash, so the
    // two columns stay aligned with their teams.
    FenwaPropsBridge so = live();
    so.isSuperOverInProgress = true;
    so.localteamSuperOverLines = QList<Line>{{"15/1", "(1)"}};
    // The spaces must be trimmed. ENG plays in neither team here, which shows that the text is
    // printed as given and not matched against the codes.
    so.matchSituation = "  ENG need 16 ";
    r = lay(so, Mode::lock);
    const ui::LayoutNode* empty = r.findId("leftSuperOver");  // AUS batted first: its list is empty
    QVERIFY(empty->findText("\u2014"));
    QVERIFY(r.findId("rightSuperOver")->findText("15/1"));
    QVERIFY(r.findText("ENG need 16"));

    // A Test at stumps with a later innings uses the multi-innings row. With no situation text the
    // target label is shown, trimmed.
    FenwaPropsBridge test = live("Stumps");
    test.matchType = "Test";
    test.localteamSuperOverLines = QList<Line>{{"98/3", "(31.2)"}};
    test.testTargetLabel = " Lead by 154 ";
    test.matchSituation = std::nullopt;
    QVERIFY(lay(test, Mode::lock).findText("Lead by 154"));

    FenwaPropsBridge quiet = live();
    // The empty list leaves no ball to draw, and no other over block applies, so the whole block
    // goes and not just its content.
    quiet.currentOverBallLabels = QStringList{};
    QVERIFY(!lay(quiet, Mode::lock).findId("overBlock"));
  }

  void ballBadgesKeepTheirColourWhenTinted() {
    const auto r = lay(live(), Mode::widget, {338, 158}, WidgetRenderingMode::accented);
    const ui::LayoutNode* strip = r.findId("currentOver");
    QVERIFY(strip);
    // The "W" is looked up inside the ball strip, and it stays white in accented mode, where the
    // status text takes the accent tint.
    QCOMPARE(textColor(strip->findText("W")), CXColors::white);
  }

  void momentLines() {
    FenwaPropsBridge p = live();
    // The title is upper-cased for display. A wicket shows no detail line even though the subtitle
    // is set, while the milestone below joins subtitle and score detail with two spaces.
    p.activeMomentKind = "wicket";
    p.activeMomentTitle = "Wicket!";
    p.activeMomentSubtitle = "S Yadav c Smith";
    auto r = lay(p, Mode::lock);
    QVERIFY(r.findText("WICKET!"));
    QVERIFY(!r.findId("momentDetail"));
    QVERIFY(!r.findId("playersRow"));
    p.activeMomentKind = "milestone";
    p.activeMomentTitle = "fifty";
    p.activeMomentScoreDetail = "50 (29)";
    r = lay(p, Mode::di);
    QVERIFY(r.findText("FIFTY"));
    QVERIFY(r.findText("S Yadav c Smith  50 (29)"));
    // Post-game on the winner's colour: white only where it reads.
    FenwaPropsBridge won = live("Finished");
    won.activeMomentKind = "postGame";
    won.activeMomentTitle = "Australia win";
    won.activeMomentWinnerTeamCode = "AUS";
    QVERIFY(colorOf(lay(won, Mode::lock), "AUSTRALIA WIN") != CXColors::white);
    // The title stays the same and only the winner code changes, so a different colour can come
    // from nothing but the code.
    won.activeMomentWinnerTeamCode = "IND";
    QCOMPARE(colorOf(lay(won, Mode::lock), "AUSTRALIA WIN"), CXColors::white);
    // Here r still holds the notch layout of the milestone: the finished cards above were laid out
    // as temporaries. Moving this below the widget layout would measure the wrong card.
    const QRectF line = frameOf(r, "momentLine");
    QCOMPARE(line.left(), 0.0);
    QCOMPARE(r.findText("FIFTY")->frame.left(), 12.0 + 14);  // capsule inset 12, content 14
    // In a widget the band runs to the card's sides and bottom, past the widget's inset.
    r = lay(p, Mode::widget, {338, 158});
    // The widget's other content stops 12 short of the edges, so a band that respected the inset
    // would end at 146, not 158.
    const QRectF band = r.findId("momentLine")->leaf().frame;
    QCOMPARE(band.left(), 0.0);
    QCOMPARE(band.right(), 338.0);
    QCOMPARE(band.bottom(), 158.0);
  }

  void playersRow() {
    FenwaPropsBridge p = live();
    auto r = lay(p, Mode::lock);
    // IND bats on the right: the bowler leads, the batters are right-aligned.
    QVERIFY(frameOf(r, "bowler").left() < frameOf(r, "striker").left());
    QVERIFY(frameOf(r, "striker").left() < frameOf(r, "nonStriker").left());
    // The 16 is the lock screen's side inset. It applies on both sides: the last batter's balls
    // end at 360 - 16 = 344.
    QCOMPARE(r.findText("1-28")->frame.left(), 16.0);
    QVERIFY(r.findText("(3.2)"));
    QVERIFY(r.findText("0") && r.findText("(0)"));
    QCOMPARE(r.findText("(0)")->frame.right(), 360.0 - 16);
    // Photos appear only where the environment key is on, which card() does for the notch alone.
    QVERIFY(!r.findId("avatar"));
    // In the notch photos are on and the row is inset 8.
    r = lay(p, Mode::di);
    QCOMPARE(frameOf(r, "bowler").left(), 8.0);
    // None of the players has a photo, so each of the three cells falls back to a symbol.
    QCOMPARE(r.findId("playersRow")->findAllKind(ui::NodeKind::Symbol).size(), size_t(3));

    // A wicket names the batter loosely: his cell empties.
    p.activeMomentKind = "wicket";
    p.activeMomentSubtitle = "  SURYAKUMAR yadav ";
    r = lay(p, Mode::lock);
    QVERIFY(!r.findText("38"));
    // The cell keeps its place and shows an em dash, so the other batter does not shift. His name
    // is shortened to the initial and surname.
    QVERIFY(r.findId("striker")->findText("\u2014"));
    QVERIFY(r.findText("H. Pandya"));

    p.activePlayers = std::nullopt;
    r = lay(p, Mode::lock);
    // Without any players the row is still drawn, with six texts as placeholders, so the card does
    // not lose a row.
    QCOMPARE(r.findId("playersRow")->findAllKind(ui::NodeKind::Text).size(), size_t(6));
  }

  void avatarFallsBackToBrown() {
    // No image and an unknown team code: the avatar must still draw its symbol. The colour lookup
    // answers such a code with a fully transparent dark colour, so its alpha tells whether a team
    // colour exists.
    const auto r = fakeLayout(remoteAvatar(std::nullopt, "ZZZ"), {24, 24});
    QVERIFY(r.findKind(ui::NodeKind::Symbol));
    QVERIFY(liveActivityTeamPrimary("ZZZ").dark.alpha() == 0);
  }

  // Only full colour draws the card's own background. Both tinted modes have to leave it out.
  void tintedWidgetDrawsNoBackground_data() {
    QTest::addColumn<WidgetRenderingMode>("rendering");
    QTest::addColumn<bool>("background");
    QTest::addRow("full colour") << WidgetRenderingMode::fullColor << true;
    QTest::addRow("accented") << WidgetRenderingMode::accented << false;
    QTest::addRow("vibrant") << WidgetRenderingMode::vibrant << false;
  }
  void tintedWidgetDrawsNoBackground() {
    QFETCH(WidgetRenderingMode, rendering);
    QFETCH(bool, background);
    const auto r = lay(live(), Mode::widget, {338, 158}, rendering);
    QCOMPARE(r.findId("background") != nullptr, background);
    const ui::LayoutNode* status = r.findId("statusRow");
    // The accent group is set exactly when the background is missing, so one column drives both
    // checks. The label changes with them, from its own grey to the mode's tint.
    QCOMPARE(status->env.get<WidgetAccentGroupKey>(), !background);
    QCOMPARE(colorOf(r, "2nd T20I"), background ? CXColors::label2 : widgetAccentTint(rendering));
  }

  void glowsFollowTheWinner() {
    // Rendered: only the winner's corner keeps its colour.
    FenwaPropsBridge p = live("Finished");
    p.localteamCode = "IND";
    p.winnerTeamCode = "IND";  // on the right
    // The canvas has the lock-screen card's own 360 by 174. The two samples mirror each other, 40
    // from either side, so left and right can be compared directly.
    const QImage img = ui::renderToImage(card(p, Mode::lock), {360, 174}, 1, kDark);
    const QColor left = img.pixelColor(40, 10), right = img.pixelColor(320, 10);
    // The losing corner must be close to black, with the three channels adding up to less than 30.
    // The winning corner needs clear blue, and the limits leave room for small drawing
    // differences.
    QVERIFY2(left.red() + left.green() + left.blue() < 30, qPrintable(left.name()));
    QVERIFY2(right.blue() > 60, qPrintable(right.name()));
    p.winnerTeamCode = "";
    const QImage both = ui::renderToImage(card(p, Mode::lock), {360, 174}, 1, kDark);
    // In a tie both glows stay. The left corner, dark a moment ago, has to show its red again with
    // only the winner code changed.
    QVERIFY2(both.pixelColor(40, 10).red() > 60, qPrintable(both.pixelColor(40, 10).name()));
  }
};

// This defines a second main(), so the two test files must be built as separate executables.
QTEST_MAIN(TestCardViews)
#include "tst_card_views.moc"
