/*
 * Checks how a team code, a colour string, a match type and a logo path are turned into what is
 * drawn for a team. The parsing helpers are tested first by themselves: suffix stripping, hex
 * colours, match types, logo addresses and codes shared by several teams. teamPrimary() then tests
 * the lookup that brings codes and colours together. That lookup reads global tables, so a row
 * fills them before the call and init() empties them before the next one.
 */
#include "design/design_colors.h"
#include "design/hundred_format.h"
#include "design/logo_url.h"
#include "design/team_code.h"
#include "design/team_colors.h"
#include "design/team_tables.h"

#include <QtTest>

using namespace tovlin;

using OptString = std::optional<QString>;
// addColumn() and QFETCH carry values as QVariant, so both types have to be known to the meta-type
// system.
Q_DECLARE_METATYPE(OptString)
Q_DECLARE_METATYPE(tovlin::ui::DynamicColor)

namespace {
// A row must stream exactly the column's type. A bare std::nullopt or a literal would have another
// type, so none and some() supply an OptString.
const OptString none = std::nullopt;
OptString some(const char* s) { return QString::fromUtf8(s); }
}  // namespace

class TstTeamIdentity : public QObject {
  Q_OBJECT

 private slots:
  // QtTest calls this before each data row as well as before each plain slot, so colours, ids or
  // the flag set by one row cannot decide the next.
  void init() {
    gLATeamIdByCode.clear();
    gLATeamColorHexByCode.clear();
    gLARenderHundred = false;
  }

  // The glued rows fit one rule: two to four letters, an optional U, then one or two digits.
  // Suffixes after a hyphen or space are handled apart from that and keep the case of the code.
  void stripW_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("stripped");
    QTest::newRow("U19 glued") << "INDU19" << "IND";
    QTest::newRow("SA U19 glued") << "SAU19" << "SA";
    QTest::newRow("19 glued") << "ENG19" << "ENG";
    // Digits of other scripts count as digits too; these are the Arabic-Indic 1 and 9.
    QTest::newRow("non-ASCII digits glued") << QString::fromUtf8("SAU\u0661\u0669") << "SA";
    // Only the glued form changes case: pakU19 gives PAK, while ind-w further down stays ind.
    QTest::newRow("lower U19 glued gives upper") << "pakU19" << "PAK";
    QTest::newRow("four letters and U") << "ABCDU9" << "ABCD";
    // The U here is followed by S, so it is an ordinary letter and only the 19 goes.
    QTest::newRow("ending in U is letters") << "AUS19" << "AUS";
    // Taking the U as the age marker would leave a single letter, below the minimum of two, so it
    // stays with the code.
    QTest::newRow("two letters then U") << "AU19" << "AU";
    QTest::newRow("women hyphen") << "ENG-WOMEN" << "ENG";
    QTest::newRow("women space lower") << "nz women" << "nz";
    QTest::newRow("hyphen U19") << "SL-U19" << "SL";
    QTest::newRow("space 19") << "Ban 19" << "Ban";
    QTest::newRow("hyphen W keeps case") << "ind-w" << "ind";
    QTest::newRow("space W") << "AUS W" << "AUS";
    QTest::newRow("A team") << "IND A" << "IND";
    QTest::newRow("A team hyphen") << "Pak-a" << "Pak";
    QTest::newRow("lower kept") << "rcb" << "rcb";
    QTest::newRow("three digits not age group") << "IND123" << "IND123";
    QTest::newRow("five letters not age group") << "ABCDE19" << "ABCDE19";
    QTest::newRow("two letters one digit") << "AB1" << "AB";
    QTest::newRow("one letter not age group") << "A19" << "A19";
    QTest::newRow("U without digits") << "INDU" << "INDU";
    // Each of these digits takes two UTF-16 units, so a check that went unit by unit would not see
    // two digits here.
    QTest::newRow("digits beyond the BMP") << QString::fromUtf8("AB\U0001D7D9\U0001D7E1") << "AB";
    // In a regular expression, $ also matches before a final newline. The suffix must end the
    // string itself, so this code stays whole.
    QTest::newRow("trailing newline not age group") << "IND19\n" << "IND19\n";
    QTest::newRow("empty") << "" << "";
  }
  void stripW() {
    QFETCH(QString, code);
    QFETCH(QString, stripped);
    QCOMPARE(laStripW(code), stripped);
  }

  void colorFromHex_data() {
    QTest::addColumn<OptString>("hex");
    QTest::addColumn<QString>("expected");  // empty: none
    QTest::newRow("none") << none << "";
    QTest::newRow("empty") << some("") << "";
    QTest::newRow("blank") << some("  \n") << "";
    QTest::newRow("hash six") << some("#1A2b3C") << "#1a2b3c";
    QTest::newRow("no hash") << some("ff8000") << "#ff8000";
    // Outer white space is trimmed before the hash is removed and the length is checked.
    QTest::newRow("spaces trimmed") << some("  #00ff00 \n") << "#00ff00";
    QTest::newRow("three digits") << some("#abc") << "";
    QTest::newRow("seven") << some("#1234567") << "";
    QTest::newRow("not hex") << some("#12345g") << "";
    // This is six characters long, so the length alone would let it through; the prefix has to be
    // refused as well.
    QTest::newRow("0x prefix") << some("0x1234") << "";
    QTest::newRow("inner space") << some("12 456") << "";
    // The sign takes one of the six places, and the value 0x12345 is padded back to 012345.
    QTest::newRow("plus sign") << some("+12345") << "#012345";
    // The text reads as -1, whose low 24 bits are all set, hence ffffff.
    QTest::newRow("minus one is white") << some("-00001") << "#ffffff";
    QTest::newRow("sign only") << some("#+") << "";
    // Only one hash is removed. What remains is six characters long but starts with a hash, so it
    // is no number.
    QTest::newRow("double hash") << some("##12345") << "";
  }
  void colorFromHex() {
    QFETCH(OptString, hex);
    QFETCH(QString, expected);
    const auto c = laColorFromHex(hex);
    QCOMPARE(c.has_value(), !expected.isEmpty());
    if (c) {
      QCOMPARE(c->name(), expected);
      QCOMPARE(c->alpha(), 255);
    }
  }

  // Case, spaces, hyphens and underscores make no difference, but the whole text has to match: a
  // further word such as League makes it another type.
  void hundredType_data() {
    QTest::addColumn<OptString>("matchType");
    QTest::addColumn<bool>("hundred");
    QTest::newRow("none") << none << false;
    QTest::newRow("The Hundred") << some("The Hundred") << true;
    QTest::newRow("the-hundred") << some("the-hundred") << true;
    QTest::newRow("THE_HUNDRED") << some("THE_HUNDRED") << true;
    QTest::newRow("thehundred") << some("thehundred") << true;
    QTest::newRow("100 Ball") << some("100 Ball") << true;
    QTest::newRow("100-ball") << some("100-ball") << true;
    QTest::newRow("Hundred") << some("Hundred") << true;
    QTest::newRow("T20") << some("T20") << false;
    QTest::newRow("hundred league") << some("Hundred League") << false;
  }
  void hundredType() {
    QFETCH(OptString, matchType);
    QFETCH(bool, hundred);
    QCOMPARE(laIsHundredType(matchType), hundred);
  }

  void logoURL_data() {
    QTest::addColumn<OptString>("path");
    QTest::addColumn<QString>("url");  // empty: none
    QTest::newRow("none") << none << "";
    QTest::newRow("blank") << some(" \t\n") << "";
    QTest::newRow("http upgraded") << some("http://cdn.example.com/a.png") << "https://cdn.example.com/a.png";
    QTest::newRow("https kept") << some("https://cdn.example.com/a.png") << "https://cdn.example.com/a.png";
    QTest::newRow("trimmed") << some("  http://x.org/b.png\n") << "https://x.org/b.png";
    QTest::newRow("relative kept") << some("images/teams/ind.png") << "images/teams/ind.png";
    QTest::newRow("other scheme kept") << some("ftp://x.org/a.png") << "ftp://x.org/a.png";
    QTest::newRow("upper HTTP not upgraded") << some("HTTP://x.org/a.png") << "http://x.org/a.png";
    QTest::newRow("does not parse") << some("http://exa mple.com/a b") << "";
  }
  void logoURL() {
    QFETCH(OptString, path);
    QFETCH(QString, url);
    const auto u = sanitizedLogoURL(path);
    QCOMPARE(u.has_value(), !url.isEmpty());
    if (u) QCOMPARE(u->toString(), url);
  }

  // A code is wrong only if it is one of the shared codes and comes with an id other than its own.
  // Without an id there is nothing to contradict it.
  void wrongTeamForCode_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<qint64>("id");  // -1: none
    QTest::addColumn<bool>("wrong");
    QTest::newRow("no id") << "DC" << qint64(-1) << false;
    QTest::newRow("canonical") << "DC" << qint64(3) << false;
    QTest::newRow("other team") << "DC" << qint64(99) << true;
    QTest::newRow("SA other") << "SA" << qint64(41) << true;
    QTest::newRow("not colliding") << "RCB" << qint64(99) << false;
    // The comparison is case-sensitive, so a caller has to pass the code in upper case for the
    // check to apply.
    QTest::newRow("lower not colliding") << "dc" << qint64(99) << false;
  }
  void wrongTeamForCode() {
    QFETCH(QString, code);
    QFETCH(qint64, id);
    QFETCH(bool, wrong);
    // The table cannot leave an id out, so a negative number stands for none and becomes nullopt
    // here.
    QCOMPARE(laIsWrongTeamForCode(code, id < 0 ? std::nullopt : std::optional<qint64>(id)), wrong);
  }

  // Columns are the current-match tables as a decode would leave them.
  void teamPrimary_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("colorKey");
    QTest::addColumn<QString>("colorHex");
    QTest::addColumn<QString>("idKey");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("hundred");
    QTest::addColumn<ui::DynamicColor>("expected");
    const ui::DynamicColor black = fixedColor(QColor(0, 0, 0));
    const ui::DynamicColor clear = clearColor();
    QTest::newRow("built-in") << "RCB" << "" << "" << "" << qint64(0) << false << DesignColors::Team::rcb;
    QTest::newRow("lower code") << "rcb" << "" << "" << "" << qint64(0) << false << DesignColors::Team::rcb;
    // A readable backend colour wins over everything else: over the built-in one here, and in
    // later rows over the hundred colour and over a mismatched id.
    QTest::newRow("backend colour first") << "RCB" << "RCB" << "000000" << "" << qint64(0) << false << black;
    QTest::newRow("unreadable backend colour falls through") << "RCB" << "RCB" << "#zz" << "" << qint64(0) << false
                                                             << DesignColors::Team::rcb;
    QTest::newRow("kkr dark differs") << "KKR" << "" << "" << "" << qint64(0) << false << DesignColors::Team::kkr;
    QTest::newRow("SL normally lka") << "SL" << "" << "" << "" << qint64(0) << false << DesignColors::Team::lka;
    QTest::newRow("SL hundred") << "SL" << "" << "" << "" << qint64(0) << true
                                << fixedColor(rgbF(0.957, 0.353, 0.031));
    QTest::newRow("SL backend beats hundred") << "SL" << "SL" << "#000000" << "" << qint64(0) << true << black;
    QTest::newRow("hundred only team without flag") << "MSG" << "" << "" << "" << qint64(0) << false << clear;
    QTest::newRow("DC canonical id") << "DC" << "" << "" << "DC" << qint64(3) << false << DesignColors::Team::dc;
    // The same code with id 3 gets the built-in colour. With 12 it is another team, and no colour
    // is better than the wrong team's.
    QTest::newRow("DC other id") << "DC" << "" << "" << "DC" << qint64(12) << false << clear;
    QTest::newRow("DC other id but backend colour") << "DC" << "DC" << "#000000" << "DC" << qint64(12) << false << black;
    // The code is both upper-cased and stripped on the way to the built-in table, so the colour of
    // IND is found despite the id filed under IND-W.
    QTest::newRow("ind-w: id under full code not found") << "ind-w" << "" << "" << "IND-W" << qint64(999) << false
                                                         << DesignColors::Team::ind;
    QTest::newRow("SAU19 strips to SA") << "SAU19" << "" << "" << "" << qint64(0) << false << DesignColors::Team::zaf;
    QTest::newRow("second code of a row") << "NET" << "" << "" << "" << qint64(0) << false << DesignColors::Team::nld;
    QTest::newRow("unknown") << "XYZ" << "" << "" << "" << qint64(0) << false << clear;
  }
  void teamPrimary() {
    QFETCH(QString, code);
    QFETCH(QString, colorKey);
    QFETCH(QString, colorHex);
    QFETCH(QString, idKey);
    QFETCH(qint64, id);
    QFETCH(bool, hundred);
    QFETCH(ui::DynamicColor, expected);
    // An empty key means the row leaves that table unfilled. The tables have to be set before the
    // lookup below, which reads them.
    if (!colorKey.isEmpty()) gLATeamColorHexByCode.insert(colorKey, colorHex);
    if (!idKey.isEmpty()) gLATeamIdByCode.insert(idKey, id);
    gLARenderHundred = hundred;
    const ui::DynamicColor c = liveActivityTeamPrimary(code);
    // The schemes are compared one by one because a team such as KKR has a different colour in
    // each.
    QCOMPARE(c.light, expected.light);
    QCOMPARE(c.dark, expected.dark);
  }

  // init() does not reset this cache, so the check also relies on no earlier slot having filled
  // it.
  void logoCacheStartsEmpty() { QVERIFY(gLALogoImageCache.isEmpty()); }
};

QTEST_GUILESS_MAIN(TstTeamIdentity)
#include "tst_team_identity.moc"
