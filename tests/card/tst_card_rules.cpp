// The match card's rules as tables: status predicates and layouts, sides and
// winners, badge, run rates and note lines, variant and over-block choice,
// the dismissed batter, and the report `tovlin props` prints.

#include "card/card_facts.h"
#include "card/card_report.h"
#include "card/dismissed_batter.h"
#include "card/match_note.h"
#include "card/status_badge.h"
#include "design/cx_colors.h"

#include <QtTest>

using namespace tovlin;
using Line = FenwaPropsBridge::SuperOverLine;
using Player = FenwaPropsBridge::ActivePlayerDTO;
using OptText = std::optional<QString>;

// QTest keeps table cells by meta-type, so the types of the library that addColumn and QFETCH use
// below have to be declared. The macro specialises a Qt template and therefore stands at global
// scope, ahead of the anonymous namespace and of the first use.
Q_DECLARE_METATYPE(OptText)
Q_DECLARE_METATYPE(std::optional<BadgeData>)
Q_DECLARE_METATYPE(OverBlockKind)
Q_DECLARE_METATYPE(MatchupVariant)
Q_DECLARE_METATYPE(MatchNoteLines)

namespace {

// Defaults describe a data-rich match in play, with IND as local and AUS as visitor. No batting,
// batting-first or winner code is set, so a test that depends on one must set it itself. Passing
// std::nullopt as status or variant leaves that field absent, which the tables tell apart from an
// empty string.
FenwaPropsBridge match(OptText status = QStringLiteral("1st Innings"), OptText variant = QStringLiteral("rich")) {
  FenwaPropsBridge p;
  p.status = status;
  p.variant = variant;
  p.localteamCode = "IND";
  p.visitorteamCode = "AUS";
  p.localteamScore = "142/3";
  p.localteamOvers = "(15.2)";
  p.visitorteamScore = "187/4";
  p.visitorteamOvers = "(20)";
  return p;
}

// Sets nothing but the name, since the dismissed-batter rows vary nothing else about the player.
Player named(const QString& name) {
  Player pl;
  pl.name = name;
  return pl;
}

}  // namespace

// QtTest runs each private slot as a test. A slot whose name ends in _data fills the table for the
// slot of the same name without the suffix, which then runs once per row. Renaming one of a pair
// without the other leaves the test with no rows to fetch.
class TestCardRules : public QObject {
  Q_OBJECT

 private slots:
  // Flags: F finished, P pre-game, D delayed, B innings break, L rich live, R rich live or break.
  void predicatesAndLayouts_data() {
    // Column names are the link to the QFETCH variables in the paired test, so name and type must
    // agree in both places.
    QTest::addColumn<OptText>("status");
    QTest::addColumn<OptText>("winner");
    QTest::addColumn<OptText>("variant");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("layouts");  // di, lock, widget
    const OptText rich = QStringLiteral("rich"), none;
    // A cell must have exactly its column's type. The lambda's parameters turn the literals and
    // the empty optional into OptText before they reach the stream. The row name goes through "%s"
    // because addRow takes a printf format.
    auto row = [&](const char* name, OptText s, OptText w, OptText v, const char* flags, const char* layouts) {
      QTest::addRow("%s", name) << s << w << v << QString(flags) << QString(layouts);
    };
    // An absent status must behave as "NS": the test compares f.status with value_or("NS") and
    // expects the same flags and layouts as the next row.
    row("absent status", none, none, rich, "P", "EED");
    row("NS", QStringLiteral("NS"), none, rich, "P", "EED");
    row("Toss", QStringLiteral("Toss"), none, rich, "P", "EED");
    row("Delayed", QStringLiteral("Delayed"), none, rich, "P", "EED");
    // Postponed is the one status here that is both pre-game and delayed. "Delayed" itself counts
    // as pre-game only, and both keep the pre-game layouts.
    row("Postp.", QStringLiteral("Postp."), none, rich, "PD", "EED");
    row("1st Innings", QStringLiteral("1st Innings"), none, rich, "LR", "BBA");
    // An empty winner code counts as no winner, so the innings is still live. With "IND" in the
    // next row the same status turns finished, and the layouts go from BBA to EED.
    row("2nd Innings", QStringLiteral("2nd Innings"), QStringLiteral(""), rich, "LR", "BBA");
    row("2nd Innings won", QStringLiteral("2nd Innings"), QStringLiteral("IND"), rich, "F", "EED");
    // An interruption during play stays live: D comes on top of L and R, and the layouts match
    // those of an uninterrupted innings.
    row("Rain Delay", QStringLiteral("Rain Delay"), none, rich, "DLR", "BBA");
    row("Int.", QStringLiteral("Int."), none, rich, "DLR", "BBA");
    // A break drops L but keeps R. The notch and the lock screen therefore stay on B, while the
    // widget goes from A to D.
    row("Innings Break", QStringLiteral("Innings Break"), none, rich, "BR", "BBD");
    row("Stumps", QStringLiteral("Stumps"), none, rich, "BR", "BBD");
    row("Lunch", QStringLiteral("Lunch"), none, rich, "BR", "BBD");
    row("Tea", QStringLiteral("Tea"), none, rich, "BR", "BBD");
    row("Finished", QStringLiteral("Finished"), QStringLiteral("IND"), rich, "F", "EED");
    row("Aban.", QStringLiteral("Aban."), none, rich, "F", "EED");
    row("Cancl.", QStringLiteral("Cancl."), none, rich, "F", "EED");
    row("Awarded", QStringLiteral("Awarded"), none, rich, "F", "EED");
    // A match in play without the rich variant sets none of the flags, not even pre-game or
    // finished, and falls back to the same layouts as those states.
    row("minimal live", QStringLiteral("1st Innings"), none, QStringLiteral("minimal"), "", "EED");
    row("absent variant", QStringLiteral("1st Innings"), none, none, "", "EED");
    // The break flag depends on the status alone, whereas R also needs the rich variant. Hence B
    // without R, and layout E in place of B.
    row("minimal break", QStringLiteral("Stumps"), none, none, "B", "EED");
  }
  void predicatesAndLayouts() {
    QFETCH(OptText, status);
    QFETCH(OptText, winner);
    QFETCH(OptText, variant);
    QFETCH(QString, flags);
    QFETCH(QString, layouts);
    FenwaPropsBridge p = match(status, variant);
    // The winner goes in before the facts are built, because it decides whether the match counts
    // as finished.
    p.winnerTeamCode = winner;
    const FenwaCardFacts f(p);
    QCOMPARE(f.status, status.value_or("NS"));
    // Each predicate is compared with the presence of its letter, so a letter missing from the row
    // asserts false. An extra flag fails the test just as a lost one does.
    QCOMPARE(f.finished, flags.contains('F'));
    QCOMPARE(f.preGame, flags.contains('P'));
    QCOMPARE(f.delayed, flags.contains('D'));
    QCOMPARE(f.inningsBreak, flags.contains('B'));
    QCOMPARE(f.isDataRichLive, flags.contains('L'));
    QCOMPARE(f.isDataRichLiveOrBreak, flags.contains('R'));
    // The three letters are joined in the column's order, notch, lock screen, widget: "BBA" means
    // B, B and then A.
    QCOMPARE(cardLayoutLetter(cxCardLayout(p, f, CardMode::di)) + cardLayoutLetter(cxCardLayout(p, f, CardMode::lock)) +
                 cardLayoutLetter(cxCardLayout(p, f, CardMode::widget)),
             layouts);
  }

  // An empty name counts as no player: the finished widget stays on D, and a real name moves it to
  // C.
  void widgetLayoutCNeedsAPlayerOfTheMatch() {
    FenwaPropsBridge p = match("Finished");
    p.manOfMatchName = "";
    QCOMPARE(cxCardLayout(p, FenwaCardFacts(p), CardMode::widget), CardLayout::D);
    p.manOfMatchName = "V Kohli";
    QCOMPARE(cxCardLayout(p, FenwaCardFacts(p), CardMode::widget), CardLayout::C);
  }

  // Going left moves the whole side, not just the code: score, overs, image and super over lines
  // must come from the visitor's fields. The winner is IND, so the win flag has to land on the
  // right.
  void firstBattingVisitorTakesTheLeft() {
    FenwaPropsBridge p = match("Finished");
    p.battingFirstTeamCode = "AUS";
    p.visitorteamImagePath = "https://img/aus.png";
    p.visitorteamSuperOverLines = QList<Line>{{"12/1", "1.0"}};
    p.winnerTeamCode = "IND";
    const FenwaCardFacts f(p);
    QCOMPARE(f.leftCode(), "AUS");
    QCOMPARE(f.rightCode(), "IND");
    QCOMPARE(f.left.score, OptText("187/4"));
    QCOMPARE(f.left.overs, OptText("(20)"));
    QCOMPARE(f.left.imagePath, OptText("https://img/aus.png"));
    // The visitor's single super over line has to arrive in the left side's secondLines.
    QCOMPARE(f.left.secondLines.size(), 1);
    QCOMPARE(f.right.score, OptText("142/3"));
    QVERIFY(!f.winLeft);
    QVERIFY(f.winRight);
    // Only the winner keeps its glow.
    QCOMPARE(f.glowOpacityMultiplier(f.leftCode()), 0.0);
    QCOMPARE(f.glowOpacityMultiplier(f.rightCode()), 1.0);

    // Without a batting-first code the local team takes the left. The facts are built anew after
    // each change to p, so every check sees the record as it then stands.
    p.battingFirstTeamCode = std::nullopt;
    QCOMPARE(FenwaCardFacts(p).leftCode(), "IND");
    // A finished match with an empty winner code is a tie: neither side wins and both glows stay.
    // The multipliers add up as 1.0 + 1.0 = 2.0.
    p.winnerTeamCode = "";
    const FenwaCardFacts tie(p);
    QVERIFY(!tie.winLeft && !tie.winRight);
    QCOMPARE(tie.glowOpacityMultiplier("IND") + tie.glowOpacityMultiplier("AUS"), 2.0);
    p.status = "1st Innings";
    p.winnerTeamCode = "IND";  // a winner code while live decides nothing
    QVERIFY(!FenwaCardFacts(p).winLeft);
    QCOMPARE(FenwaCardFacts(p).glowOpacityMultiplier("AUS"), 1.0);
  }

  // The bowling side is the one that is not batting. When the batting code is absent or empty the
  // answer is the local code, as if the visitor were batting.
  void bowlingCode_data() {
    QTest::addColumn<OptText>("batting");
    QTest::addColumn<QString>("bowling");
    QTest::addRow("unknown batting") << OptText() << "IND";
    QTest::addRow("empty batting") << OptText("") << "IND";
    QTest::addRow("visitor bats") << OptText("AUS") << "IND";
    QTest::addRow("local bats") << OptText("IND") << "AUS";
  }
  void bowlingCode() {
    QFETCH(OptText, batting);
    QFETCH(QString, bowling);
    FenwaPropsBridge p = match();
    p.battingTeamCode = batting;
    QCOMPARE(FenwaCardFacts(p).bowlingCode, bowling);
  }

  void badge_data() {
    QTest::addColumn<OptText>("status");
    QTest::addColumn<bool>("widget");
    // The column holds an optional so that a row can demand no badge at all, which differs from a
    // badge with empty text.
    QTest::addColumn<std::optional<BadgeData>>("badge");
    using B = std::optional<BadgeData>;
    // Pre-game statuses give no badge, and that goes before the delay rule: "Postp." counts as
    // delayed, yet shows nothing.
    QTest::addRow("NS") << OptText("NS") << false << B();
    QTest::addRow("absent") << OptText() << false << B();
    QTest::addRow("Delayed before the start") << OptText("Delayed") << false << B();
    QTest::addRow("Toss") << OptText("Toss") << false << B();
    QTest::addRow("Postp.") << OptText("Postp.") << false << B();
    // Both interruptions share the delay colour but not the text: rain gets its own wording and
    // "Int." the general one. Neither sets the live flag, though play counts as live in the
    // predicates.
    QTest::addRow("Rain Delay") << OptText("Rain Delay") << false << B(BadgeData{"Rain Stops Play", CXColors::delayOrange, false});
    QTest::addRow("Int.") << OptText("Int.") << false << B(BadgeData{"Delayed", CXColors::delayOrange, false});
    QTest::addRow("Innings Break") << OptText("Innings Break") << false << B(BadgeData{"Innings Break", CXColors::label2, false});
    // The status carries a day after the break word, so breaks cannot be recognised by comparing
    // the whole string. The day is kept and set off with a comma.
    QTest::addRow("Stumps day") << OptText("Stumps Day 3") << false << B(BadgeData{"Stumps, Day 3", CXColors::label2, false});
    QTest::addRow("Tea") << OptText("Tea") << false << B(BadgeData{"Tea", CXColors::label2, false});
    QTest::addRow("live") << OptText("1st Innings") << false << B(BadgeData{"LIVE", CXColors::red, true});
    QTest::addRow("finished") << OptText("Finished") << false << B(BadgeData{"Completed", CXColors::white, false});
    // Same status as the row above, but the widget puts the finish date where the notch says
    // "Completed".
    QTest::addRow("finished widget") << OptText("Finished") << true << B(BadgeData{"Sat 8 Mar", CXColors::white, false});
  }
  void badge() {
    QFETCH(OptText, status);
    QFETCH(bool, widget);
    QFETCH(std::optional<BadgeData>, badge);
    FenwaPropsBridge p = match(status);
    // Every row gets a finish date, so the "finished" row also proves that the notch ignores it.
    p.finishedDateText = "Sat 8 Mar";
    const CardMode mode = widget ? CardMode::widget : CardMode::di;
    QCOMPARE(cxBadge(p, FenwaCardFacts(p), mode, cardPalette(mode, ui::ColorScheme::Dark)), badge);
  }

  // The record has no finish date, so the widget falls back to "Completed". The colour comes from
  // the palette passed in: the light scheme's primary here, where the dark table above expects
  // white.
  void finishedBadgeFollowsTheWidgetScheme() {
    FenwaPropsBridge p = match("Aban.");
    const FenwaCardFacts f(p);
    QCOMPARE(cxBadge(p, f, CardMode::widget, cardPalette(CardMode::widget, ui::ColorScheme::Light))->color,
             CXColorsLight::primary);
    QCOMPARE(cxBadge(p, f, CardMode::widget, cardPalette(CardMode::widget, ui::ColorScheme::Light))->text, "Completed");
    // Only the widget has a light palette.
    QCOMPARE(cardPalette(CardMode::lock, ui::ColorScheme::Light), cardPalette(CardMode::di, ui::ColorScheme::Dark));
  }

  void matchLabel() {
    FenwaPropsBridge p;
    QCOMPARE(cxMatchLabel(p), "Match");
    p.matchLabel = "1st Test";
    p.testDaySession = "";
    QCOMPARE(cxMatchLabel(p), "1st Test");
    p.testDaySession = "Day 2";
    QCOMPARE(cxMatchLabel(p), "1st Test \u2022 Day 2");
  }

  // The digit after the point counts balls, not tenths: 12.3 is 12 overs and 3 balls, or 75 balls,
  // which is 12.5 overs, and 100 / 12.5 gives 8.00. Reading it as a decimal would give 8.13.
  void runRate_data() {
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("overs");
    QTest::addColumn<OptText>("matchType");
    QTest::addColumn<OptText>("rate");
    QTest::addRow("12.3 is 12.5 overs") << "100/2" << "12.3" << OptText() << OptText("8.00");
    QTest::addRow("parentheses") << "100/2" << "(12.3)" << OptText() << OptText("8.00");
    QTest::addRow("whole overs") << "60" << "12" << OptText() << OptText("5.00");
    // No overs means no rate, which also keeps the division away from zero. Zero runs likewise
    // give an absent rate, not "0.00".
    QTest::addRow("zero overs") << "6/0" << "0" << OptText() << OptText();
    QTest::addRow("zero runs") << "0/0" << "3.2" << OptText() << OptText();
    QTest::addRow("unparsable score") << "abc" << "3.2" << OptText() << OptText();
    QTest::addRow("empty overs") << "10/0" << "" << OptText() << OptText();
    // A leading plus sign is accepted as part of the number: 30 / 5 = 6.00.
    QTest::addRow("signed runs") << "+30/1" << "5" << OptText() << OptText("6.00");
    // For this match type the overs field counts balls: 80 runs off 60 balls is 80 / 60 * 6 =
    // 8.00. Taken as 60 overs it would be 1.33.
    QTest::addRow("hundred balls") << "80/2" << "60" << OptText("The Hundred") << OptText("8.00");
  }
  void runRate() {
    QFETCH(QString, score);
    QFETCH(QString, overs);
    QFETCH(OptText, matchType);
    QFETCH(OptText, rate);
    FenwaPropsBridge p = match();
    // AUS bats, so the rate must be taken from the visitor's fields. The local side keeps 142/3 in
    // 15.2 from match(), which would give 9.26 if the wrong side were read.
    p.battingTeamCode = "AUS";
    p.visitorteamScore = score;
    p.visitorteamOvers = overs;
    p.matchType = matchType;
    QCOMPARE(computeCurrentRunRate(p), rate);
  }

  // With every code absent the local side is used: 30 / 3 = 10.00, where the visitor's 90 / 3
  // would give 30.00.
  void runRateOfTheLocalSideWhenNoCodes() {
    FenwaPropsBridge p;
    p.localteamScore = "30/1";
    p.localteamOvers = "3";
    p.visitorteamScore = "90/1";
    p.visitorteamOvers = "3";
    QCOMPARE(computeCurrentRunRate(p), OptText("10.00"));
  }

  void noteLines_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<OptText>("situation");
    QTest::addColumn<OptText>("overLeft");
    QTest::addColumn<OptText>("battingFirst");
    QTest::addColumn<MatchNoteLines>("lines");
    // No batting code is set, yet the codes of both teams are known, so the visitor counts as
    // batting: 187 / 20 = 9.35.
    QTest::addRow("toss alone") << "1st Innings" << OptText() << OptText() << OptText() << MatchNoteLines{"Toss", "RR: 9.35", false};
    QTest::addRow("toss with code") << "1st Innings" << OptText() << OptText() << OptText("AUS")
                                    << MatchNoteLines{"Toss: AUS", "RR: 9.35", false};
    // Text about the over takes the place of the toss, even when the side that batted first is
    // known. The run rate line stays.
    QTest::addRow("over summary") << "1st Innings" << OptText() << OptText("12 off the over") << OptText("AUS")
                                  << MatchNoteLines{"12 off the over", "RR: 9.35", false};
    // The chase drops the leading team code, capitalises what is left and cuts the closing
    // "balls". The required rate is 45 / 30 * 6 = 9.00.
    QTest::addRow("chase") << "2nd Innings" << OptText("IND need 45 off 30 balls") << OptText() << OptText()
                           << MatchNoteLines{"Need 45 off 30", "RRR: 9.00", true};
    // A hyphen belongs to the code, and the singular "ball" is cut as well. The rate is 2 / 1 * 6
    // = 12.00.
    QTest::addRow("chase one ball") << "2nd Innings" << OptText("SA-W need 2 off 1 ball") << OptText() << OptText()
                                    << MatchNoteLines{"Need 2 off 1", "RRR: 12.00", true};
    // With no balls left the rate line is empty instead of dividing by zero, while the text still
    // shows.
    QTest::addRow("chase 0 balls") << "2nd Innings" << OptText("IND need 4 off 0 balls") << OptText() << OptText()
                                   << MatchNoteLines{"Need 4 off 0", "", true};
    // The mixed-case "India" is kept, unlike the upper-case codes above. Without "off" between the
    // two numbers there is no rate.
    QTest::addRow("no off phrase") << "2nd Innings" << OptText("India need 46 runs from 28 balls") << OptText() << OptText()
                                   << MatchNoteLines{"India need 46 runs from 28", "", true};
    // When the situation is absent the over text serves as the chase text: 10 / 12 * 6 = 5.00.
    QTest::addRow("over text fallback") << "2nd Innings" << OptText() << OptText("need 10 off 12") << OptText()
                                        << MatchNoteLines{"Need 10 off 12", "RRR: 5.00", true};
    // The first digits followed by "off" and more digits, whatever spaces sit between.
    QTest::addRow("off after other numbers") << "2nd Innings" << OptText("NZ 2 down, need 45  off\t30 balls") << OptText()
                                             << OptText() << MatchNoteLines{"2 down, need 45  off\t30", "RRR: 9.00", true};
    // Neither candidate counts: a letter parts "12" from "off" in the first, and one follows "off"
    // directly in the second. The rate stays empty though the text passes through whole.
    QTest::addRow("off glued to letters") << "2nd Innings" << OptText("need 12x off 3 or 9 offx 2") << OptText() << OptText()
                                          << MatchNoteLines{"Need 12x off 3 or 9 offx 2", "", true};
    // The chase flag follows the innings, not the text, so it is true even when both lines are
    // empty.
    QTest::addRow("empty chase") << "2nd Innings" << OptText() << OptText() << OptText() << MatchNoteLines{"", "", true};
    // In a break and after the finish the lines equal a default-constructed value, whatever texts
    // the record carries.
    QTest::addRow("break") << "Innings Break" << OptText("x") << OptText("y") << OptText() << MatchNoteLines{};
    QTest::addRow("finished") << "Finished" << OptText("x") << OptText("y") << OptText() << MatchNoteLines{};
  }
  void noteLines() {
    QFETCH(QString, status);
    QFETCH(OptText, situation);
    QFETCH(OptText, overLeft);
    QFETCH(OptText, battingFirst);
    QFETCH(MatchNoteLines, lines);
    FenwaPropsBridge p = match(status);
    // One column feeds both codes, so in the rows with "AUS" the visitor batted first and is still
    // batting, which keeps the rate at 9.35.
    p.battingFirstTeamCode = battingFirst;
    p.battingTeamCode = battingFirst;
    p.matchSituation = situation;
    p.overLeftText = overLeft;
    QCOMPARE(computeMatchNoteLines(p), lines);
  }

  // V variant, O over block; lists: L local later lines, S super over, B balls.
  void variantAndOverBlock_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("matchType");
    QTest::addColumn<QString>("has");
    QTest::addColumn<MatchupVariant>("variant");
    QTest::addColumn<OverBlockKind>("overBlock");
    QTest::addColumn<bool>("wanted");
    // Pre-game goes before everything else: later lines, a super over and balls are all present,
    // and none of them may show.
    QTest::addRow("pre-game") << "NS" << "T20" << "LSB" << MatchupVariant::preGame << OverBlockKind::preGame << true;
    // After the finish the result takes the over block ahead of the super over, but the matchup
    // keeps its multi-innings form. Variant and over block are chosen separately.
    QTest::addRow("finished") << "Finished" << "Test" << "LSB" << MatchupVariant::multiInnings << OverBlockKind::result << true;
    // A running super over comes before the multi-innings line, although the record would qualify
    // for both.
    QTest::addRow("super over first") << "2nd Innings" << "Test" << "LSB" << MatchupVariant::multiInnings << OverBlockKind::superOver << true;
    QTest::addRow("multi-innings line") << "Stumps" << "Test" << "LB" << MatchupVariant::multiInnings << OverBlockKind::multiInnings << true;
    // The match type alone is not enough: without later lines a Test uses the standard matchup and
    // the current over.
    QTest::addRow("test without later lines") << "1st Innings" << "Test" << "B" << MatchupVariant::standard << OverBlockKind::currentOver << true;
    // Outside a Test the same list means super overs, and none is in progress here, so the lines
    // change neither the variant nor the over block.
    QTest::addRow("T20 lines are super overs") << "1st Innings" << "T20" << "LB" << MatchupVariant::standard << OverBlockKind::currentOver << true;
    QTest::addRow("current over") << "1st Innings" << "T20" << "B" << MatchupVariant::standard << OverBlockKind::currentOver << true;
    QTest::addRow("nothing") << "1st Innings" << "T20" << "" << MatchupVariant::standard << OverBlockKind::none << false;
  }
  void variantAndOverBlock() {
    QFETCH(QString, status);
    QFETCH(QString, matchType);
    QFETCH(QString, has);
    QFETCH(MatchupVariant, variant);
    QFETCH(OverBlockKind, overBlock);
    QFETCH(bool, wanted);
    FenwaPropsBridge p = match(status);
    p.matchType = matchType;
    // Later innings and super overs share this one list. The match type and the in-progress flag
    // tell which is meant, so the letters L and S set different fields.
    if (has.contains('L')) p.localteamSuperOverLines = QList<Line>{{"250", "80.1"}};
    if (has.contains('S')) p.isSuperOverInProgress = true;
    if (has.contains('B')) p.currentOverBallLabels = QStringList{"1", "4"};
    const FenwaCardFacts f(p);
    QCOMPARE(cxMatchupVariant(f), variant);
    QCOMPARE(cxOverBlockKind(p, f), overBlock);
    QCOMPARE(cxWantsOverBlock(p, f), wanted);
  }

  // The key is the moment's subtitle, trimmed and lower-cased, and exists only for the kind
  // "wicket". A player is out when his trimmed, lower-cased name contains the key or the key
  // contains the name.
  void dismissedBatter_data() {
    QTest::addColumn<OptText>("kind");
    QTest::addColumn<OptText>("subtitle");
    QTest::addColumn<OptText>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dismissed");
    const OptText wicket("wicket");
    QTest::addRow("exact") << wicket << OptText("V Kohli") << OptText("v kohli") << "V Kohli" << true;
    QTest::addRow("case and spaces") << wicket << OptText("  v KOHLI\n") << OptText("v kohli") << " V Kohli " << true;
    QTest::addRow("subtitle holds the name") << wicket << OptText("V Kohli c Smith b Starc 54 (38)")
                                             << OptText("v kohli c smith b starc 54 (38)") << "V Kohli" << true;
    QTest::addRow("name holds the subtitle") << wicket << OptText("Kohli") << OptText("kohli") << "Virat Kohli" << true;
    QTest::addRow("someone else") << wicket << OptText("Kohli") << OptText("kohli") << "R Sharma" << false;
    // An empty name is contained in any string, so without a rule of its own it would match every
    // wicket.
    QTest::addRow("empty name") << wicket << OptText("Kohli") << OptText("kohli") << "" << false;
    QTest::addRow("milestone") << OptText("milestone") << OptText("Kohli") << OptText() << "Kohli" << false;
    // The kind is compared with its case, unlike the names, so "Wicket" yields no key.
    QTest::addRow("Wicket capitalised") << OptText("Wicket") << OptText("Kohli") << OptText() << "Kohli" << false;
    // A subtitle of nothing but spaces trims down to nothing and must give no key, not an empty
    // one.
    QTest::addRow("blank subtitle") << wicket << OptText("  ") << OptText() << "Kohli" << false;
  }
  void dismissedBatter() {
    QFETCH(OptText, kind);
    QFETCH(OptText, subtitle);
    QFETCH(OptText, key);
    QFETCH(QString, name);
    QFETCH(bool, dismissed);
    FenwaPropsBridge p;
    p.activeMomentKind = kind;
    p.activeMomentSubtitle = subtitle;
    QCOMPARE(dismissedBatterKey(p), key);
    QCOMPARE(isDismissed(named(name), dismissedBatterKey(p)), dismissed);
    // An absent player is not out, whether or not the row yields a key.
    QVERIFY(!isDismissed(std::nullopt, dismissedBatterKey(p)));
  }

  // The second argument is the code shown on the left. An absent or empty batting code answers
  // left; only a code that differs from it moves the batting side to the right.
  void battingSide() {
    FenwaPropsBridge p;
    QVERIFY(battingSideOnLeft(p, "AUS"));
    p.battingTeamCode = "";
    QVERIFY(battingSideOnLeft(p, "AUS"));
    p.battingTeamCode = "AUS";
    QVERIFY(battingSideOnLeft(p, "AUS"));
    QVERIFY(!battingSideOnLeft(p, "IND"));
  }

  // AUS batted first and so stands on the left, and is bowling now that IND bats. No match type
  // and no balls are set, hence the standard matchup and no over block.
  void report() {
    FenwaPropsBridge p = match("2nd Innings");
    p.battingFirstTeamCode = "AUS";
    p.battingTeamCode = "IND";
    p.matchSituation = "IND need 45 off 30 balls";
    p.activeMomentKind = "wicket";
    p.activeMomentSubtitle = " Kohli ";
    const QJsonObject r = cardReport(p);
    QCOMPARE(r["leftCode"].toString(), "AUS");
    QCOMPARE(r["bowlingCode"].toString(), "AUS");
    QCOMPARE(r["badge"].toObject()["color"].toString(), "#FF4245");
    QCOMPARE(r["badge"].toObject()["isLive"].toBool(), true);
    QCOMPARE(r["noteLines"].toObject()["secondary"].toString(), "RRR: 9.00");
    // The current rate is that of IND: 15.2 overs are 92 balls, and 142 / 92 * 6 = 9.26. The
    // required rate above comes from the situation text instead.
    QCOMPARE(r["currentRunRate"].toString(), "9.26");
    QCOMPARE(r["matchupVariant"].toString(), "standard");
    QCOMPARE(r["overBlock"].toString(), "none");
    QCOMPARE(r["layout"].toObject()["widget"].toString(), "A");
    QCOMPARE(r["dismissedBatterKey"].toString(), "kohli");
    // Values that do not apply are left out of the object, so the check is on the key's presence,
    // not on a null or empty value.
    const QJsonObject before = cardReport(match("NS"));
    QVERIFY(!before.contains("badge"));
    QVERIFY(!before.contains("dismissedBatterKey"));
  }
};

// Supplies main() and runs the slots of the class. The class has Q_OBJECT inside a .cpp file, so
// the moc output must be included here, after the class definition.
QTEST_MAIN(TestCardRules)
#include "tst_card_rules.moc"
