/*
 * Checks the text rules behind a match display: the state and badge for a status, multi-innings
 * match types, names shortened to a character budget, the word and number in a test situation, and
 * local start times. The functions under test take their input as arguments and return a value, so
 * each table row stands by itself and order does not matter. Optional inputs and results appear in
 * the tables as null strings, which opt() or a has_value() check translates. Start times also need
 * a context with a clock, zone and locale, fixed here to make results repeatable.
 */
#include "match/adaptive_name.h"
#include "match/live_activity_match_state.h"
#include "match/start_time.h"
#include "match/status_rules.h"
#include "match/test_state.h"

#include <QtTest>

using namespace tovlin;

namespace {

// A null QString in a table stands for an absent value.
std::optional<QString> opt(const QString& s) { return s.isNull() ? std::nullopt : std::optional<QString>(s); }

}  // namespace

class TstMatchStatus : public QObject {
  Q_OBJECT

 private slots:
  // State and badge are checked from the same row because both derive from status and winner and
  // must agree. Statuses without a wording of their own show the raw text as the badge, as
  // "Cancl." and "Postp." do.
  void classification_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("winner");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("badge");
    const QString none;
    QTest::newRow("2nd inn with winner") << "2nd Innings" << "IND" << "finished" << "Finished";
    // An empty winner counts as no winner, so the second innings stays live.
    QTest::newRow("2nd inn empty winner") << "2nd Innings" << "" << "live" << QString::fromUtf8("LIVE \u00B7 2nd Inn");
    QTest::newRow("2nd inn no winner") << "2nd Innings" << none << "live" << QString::fromUtf8("LIVE \u00B7 2nd Inn");
    // A winner ends the match only in the second innings; during the first it has no effect.
    QTest::newRow("1st inn winner ignored") << "1st Innings" << "IND" << "live" << QString::fromUtf8("LIVE \u00B7 1st Inn");
    QTest::newRow("Int.") << "Int." << none << "finished" << "Interrupted";
    QTest::newRow("Finished") << "Finished" << none << "finished" << "Finished";
    QTest::newRow("Aban.") << "Aban." << none << "finished" << "Abandoned";
    QTest::newRow("Cancl.") << "Cancl." << none << "finished" << "Cancl.";
    QTest::newRow("Awarded") << "Awarded" << none << "finished" << "Awarded";
    QTest::newRow("NS") << "NS" << none << "preGame" << "Starting Soon";
    QTest::newRow("Toss") << "Toss" << none << "preGame" << "Toss";
    QTest::newRow("Delayed") << "Delayed" << none << "preGame" << "Delayed";
    QTest::newRow("Postp.") << "Postp." << none << "preGame" << "Postp.";
    QTest::newRow("Rain Delay is not a break") << "Rain Delay" << none << "live" << "Rain Delay";
    QTest::newRow("Stumps") << "Stumps" << none << "inBreak" << "Stumps";
    // Stumps is recognised in either letter case, and the badge is rebuilt from the day number, so
    // punctuation and word order in the status do not matter.
    QTest::newRow("stumps day lower") << "stumps - day 3" << none << "inBreak" << "Stumps, Day 3";
    QTest::newRow("STUMPS DAY upper colon") << "STUMPS: DAY 12" << none << "inBreak" << "Stumps, Day 12";
    QTest::newRow("Day first then stumps") << "Day 2_Stumps" << none << "inBreak" << "Stumps, Day 2";
    QTest::newRow("Lunch") << "Lunch" << none << "inBreak" << "Lunch";
    QTest::newRow("Tea") << "Tea" << none << "inBreak" << "Tea";
    QTest::newRow("Innings Break") << "Innings Break" << none << "inBreak" << "Innings Break";
    QTest::newRow("Drinks") << "Drinks" << none << "inBreak" << "Drinks";
    QTest::newRow("Bad Light") << "Bad Light" << none << "inBreak" << "Bad Light";
    QTest::newRow("contains tea: team") << "Team huddle" << none << "inBreak" << "Tea";
    // Unlike the break words, the finished and pre-game statuses are compared with their exact
    // case. Text that matches nothing falls through to live and is shown as it came.
    QTest::newRow("exact case only") << "finished" << none << "live" << "finished";
    QTest::newRow("unknown") << "Super Over" << none << "live" << "Super Over";
    QTest::newRow("empty") << "" << none << "live" << "";
  }
  void classification() {
    QFETCH(QString, status);
    QFETCH(QString, winner);
    QFETCH(QString, state);
    QFETCH(QString, badge);
    QCOMPARE(matchStateName(matchStateFor(status, opt(winner))), state);
    QCOMPARE(statusBadgeTextFor(status, opt(winner)), badge);
  }

  void breakBadge_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("badge");
    // The first run of digits is taken as the day, so 4 is used and the later 2 and 3 are ignored.
    QTest::newRow("stumps first digits") << "Stumps Day 4, 2nd session 3" << "Stumps, Day 4";
    QTest::newRow("stump singular") << "stump" << "Stumps";
    QTest::newRow("non-ASCII day digits") << QString::fromUtf8("Stumps - Day \uFF13") << QString::fromUtf8("Stumps, Day \uFF13");
    // Lunch is looked for before tea, which settles a status that names both.
    QTest::newRow("lunch before tea") << "Lunch/Tea" << "Lunch";
    QTest::newRow("not a break") << "1st Innings" << "1st Innings";
    QTest::newRow("bad light mixed case") << "BAD light stopped play" << "Bad Light";
  }
  void breakBadge() {
    QFETCH(QString, status);
    QFETCH(QString, badge);
    QCOMPARE(cxBreakBadge(status), badge);
  }

  // Letter case is ignored, but "4day" has to be written without a space. An absent match type
  // counts as a single-innings match.
  void multiInnings_data() {
    QTest::addColumn<QString>("matchType");
    QTest::addColumn<bool>("multi");
    QTest::newRow("none") << QString() << false;
    QTest::newRow("Test") << "Test" << true;
    QTest::newRow("TEST upper") << "TEST" << true;
    QTest::newRow("first-class") << "First-class" << true;
    QTest::newRow("4day") << "4day" << true;
    QTest::newRow("5Day") << "5Day" << true;
    QTest::newRow("4 day spaced") << "4 day" << false;
    QTest::newRow("T20I") << "T20I" << false;
    QTest::newRow("ODI") << "ODI" << false;
  }
  void multiInnings() {
    QFETCH(QString, matchType);
    QFETCH(bool, multi);
    QCOMPARE(cxIsMultiInnings(opt(matchType)), multi);
  }

  // The forms are tried from fullest to shortest and the first that fits wins: whole name, initial
  // with last name, last name, first name with initial, first name, and finally a cut first name
  // with dots. The budget counts characters as a reader sees them.
  void adaptiveName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("budget");
    QTest::addColumn<QString>("shown");
    QTest::newRow("fits whole") << "Virat Kohli" << 11 << "Virat Kohli";
    QTest::newRow("initial dot last") << "Rahmanullah Gurbaz" << 11 << "R. Gurbaz";
    QTest::newRow("middle names dropped") << "Mohammed Shami Ahmed" << 11 << "M. Ahmed";
    // "T. Kohler-Cadmore" takes 17 characters, over the budget of 14, while the last name alone
    // takes exactly 14.
    QTest::newRow("last alone") << "Tom Kohler-Cadmore" << 14 << "Kohler-Cadmore";
    QTest::newRow("first and initial") << "Joe Abcdefghijkl" << 6 << "Joe A.";
    QTest::newRow("first alone") << "Jos Abcdefghijkl" << 4 << "Jos";
    // The three dots are charged as one character: a budget of 5 leaves four letters, so the
    // result is seven characters long in plain text.
    QTest::newRow("first truncated") << "Rahmanullah Abcdefghijkl" << 5 << "Rahm...";
    QTest::newRow("single fits") << "Rashid" << 11 << "Rashid";
    QTest::newRow("single 15 chars") << "Abcdefghijklmno" << 11 << "Abcdefghij...";
    // At least one letter is kept, even where the budget minus the dots would be negative.
    QTest::newRow("budget 0 keeps one") << "Abcdef" << 0 << "A...";
    // Outer blanks are trimmed, but the three inner spaces count: the whole name takes 11
    // characters, which is over 9, so the initial form is used.
    QTest::newRow("inner spaces count in the whole name") << "  Shai   Hope \n" << 9 << "S. Hope";
    QTest::newRow("trimmed whole name") << "  Shai   Hope \n" << 11 << "Shai   Hope";
    QTest::newRow("blank") << " \n\t " << 5 << "";
    QTest::newRow("lower initial upper-cased") << "rohit sharma" << 9 << "R. sharma";
    // The accent is a separate code point joined to the e, so the name has 13 code units but 12
    // visible characters and just fits.
    QTest::newRow("accents count once") << QString::fromUtf8("Jose\u0301 Buttler") << 12 << QString::fromUtf8("Jose\u0301 Buttler");
    QTest::newRow("accented initial") << QString::fromUtf8("\u00e9mile Smithsonian") << 14 << QString::fromUtf8("\u00c9. Smithsonian");
    // Each emoji is a surrogate pair of two code units. Counting units would give 8 and could cut
    // a pair in half; counting characters gives 4, of which two are kept.
    QTest::newRow("emoji one character")
        << QString::fromUtf8("\U0001F3CF\U0001F3CF\U0001F3CF\U0001F3CF") << 3 << QString::fromUtf8("\U0001F3CF\U0001F3CF...");
  }
  void adaptiveName() {
    QFETCH(QString, name);
    QFETCH(int, budget);
    QFETCH(QString, shown);
    QCOMPARE(cxAdaptiveName(name, budget), shown);
  }

  // A result needs both a known word and a number; with either one missing there is none. The word
  // comes back capitalised however it was written.
  void testStateWordNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");  // null: none
    QTest::addColumn<QString>("number");
    const QString none;
    QTest::newRow("lead") << "IND lead by 123 runs" << "Lead" << "123";
    QTest::newRow("need") << "AUS need 45 runs to win" << "Need" << "45";
    // Trail is looked for before lead, and the number is the first run of digits, so the remark in
    // brackets changes neither.
    QTest::newRow("trail wins over lead") << "ENG trail by 7 (lead was 20)" << "Trail" << "7";
    QTest::newRow("upper case word") << "SA NEED 9" << "Need" << "9";
    QTest::newRow("first run of digits only") << "Need 12 from 30" << "Need" << "12";
    QTest::newRow("digits but no word") << "Target 250" << none << none;
    QTest::newRow("word but no digits") << "Scores level, lead none" << none << none;
    QTest::newRow("empty") << "" << none << none;
    QTest::newRow("absent") << QString() << none << none;
  }
  void testStateWordNumber() {
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(QString, number);
    const auto r = cxTestStateWordNumber(opt(text));
    QCOMPARE(r.has_value(), !word.isNull());
    // The parentheses are needed because the preprocessor would otherwise split the braces at
    // their comma.
    if (r) QCOMPARE(*r, (TestStateWordNumber{word, number}));
  }

  // Local zone +05:30; now is 23:30 local on Thu 18 Dec 2025, so midnight is 30 minutes away.
  void localStartTime_data() {
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("shown");  // null: none
    QTest::newRow("today before midnight") << "2025-12-18T18:20:00Z" << "Today, 11:50 PM";
    QTest::newRow("fractional seconds") << "2025-12-18T18:20:00.123Z" << "Today, 11:50 PM";
    // 18:31 UTC plus 5:30 is 00:01 on the 19th. The UTC date is still the 18th, so the day word
    // must come from local dates.
    QTest::newRow("tomorrow just after midnight") << "2025-12-18T18:31:00Z" << "Tomorrow, 12:01 AM";
    QTest::newRow("offset shown in local time") << "2025-12-18T10:00:00-08:00" << "Today, 11:30 PM";
    QTest::newRow("offset without colon") << "2025-12-19T00:10:00+0530" << "Tomorrow, 12:10 AM";
    // Beyond tomorrow, and for past days too, the weekday and date replace the day word.
    QTest::newRow("day after tomorrow") << "2025-12-19T18:31:00Z" << "Sat, Dec 20, 12:01 AM";
    QTest::newRow("yesterday") << "2025-12-17T10:00:00Z" << "Wed, Dec 17, 3:30 PM";
    // Without a zone the text does not name one instant, so it is refused and not read as local
    // time or UTC.
    QTest::newRow("no zone") << "2025-12-18T18:20:00" << QString();
    QTest::newRow("space separator") << "2025-12-18 18:20:00Z" << QString();
    QTest::newRow("date only") << "2025-12-18" << QString();
    QTest::newRow("bad month") << "2025-13-01T00:00:00Z" << QString();
    QTest::newRow("words") << "tomorrow at 7" << QString();
    QTest::newRow("point without digits") << "2025-12-18T18:20:00.Z" << QString();
    QTest::newRow("offset hour 24") << "2025-12-18T18:20:00+24:00" << QString();
    QTest::newRow("short offset") << "2025-12-18T18:20:00+053" << QString();
    // The pattern has to cover the text to its very end; a final newline is not forgiven.
    QTest::newRow("trailing newline") << "2025-12-18T18:20:00Z\n" << QString();
    QTest::newRow("non-ASCII digits") << QString::fromUtf8("\u0662025-12-18T18:20:00Z") << QString();
    QTest::newRow("empty") << "" << QString();
  }
  void localStartTime() {
    QFETCH(QString, raw);
    QFETCH(QString, shown);
    const LocalTimeContext ctx{QDateTime(QDate(2025, 12, 18), QTime(18, 0), Qt::UTC), QTimeZone(5 * 3600 + 1800),
                               QLocale(QLocale::English, QLocale::UnitedStates)};
    const auto text = formatLocalStartTime(raw, ctx);
    QCOMPARE(text.has_value(), !shown.isNull());
    if (text) QCOMPARE(*text, shown);
  }

  // West of UTC the local date is still yesterday's UTC date.
  void localStartTimeWestOfUtc() {
    // 03:00 UTC on the 19th is 22:00 on the 18th here, so 04:30 UTC is still today at 23:30, and
    // 05:00 UTC is exactly the midnight that starts tomorrow.
    const LocalTimeContext ctx{QDateTime(QDate(2025, 12, 19), QTime(3, 0), Qt::UTC), QTimeZone(-5 * 3600),
                               QLocale(QLocale::English, QLocale::UnitedStates)};
    QCOMPARE(formatLocalStartTime(QStringLiteral("2025-12-19T04:30:00Z"), ctx), QStringLiteral("Today, 11:30 PM"));
    QCOMPARE(formatLocalStartTime(QStringLiteral("2025-12-19T05:00:00Z"), ctx), QStringLiteral("Tomorrow, 12:00 AM"));
  }
};

QTEST_GUILESS_MAIN(TstMatchStatus)
#include "tst_match_status.moc"
