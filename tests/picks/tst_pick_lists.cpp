// The rules of the picks window: summary, search, subtitles and the sections
// each tab lists.

#include "picks/pick_lists.h"
#include "picks/picks_summary.h"

#include <QTest>

using namespace tovlin;

namespace {

// An omitted code or gender stays unset, which is a different input from an empty string: the
// subtitle table has a case for each.
PickTeam team(qint64 id, const QString& name, std::optional<QString> code = {}, std::optional<QString> gender = {}) {
  return PickTeam{id, name, std::move(code), std::move(gender), {}};
}

// Omitted children and an empty list are different inputs too. IPL has no list and Bilaterals has
// an empty one, and the expected texts show both as plain rows.
PickLeague league(qint64 id, const QString& label, std::optional<QList<PickLeague>> children = {}) {
  return PickLeague{id, label, {}, std::move(children)};
}

// "Title[row row]" per section; a row is its title, "*" when picked,
// "{subtitle}" when it has one and "(children)" when it heads a group.
QString describe(const QList<PickRow>& rows) {
  QStringList out;
  // Children go back through this same overload, so a group with a picked child reads World Cups{2
  // competitions}(Asia Cup* T20 World Cup).
  for (const PickRow& r : rows) {
    QString s = r.title + (r.picked ? QStringLiteral("*") : QString());
    if (!r.subtitle.isEmpty()) s += u'{' + r.subtitle + u'}';
    if (!r.children.isEmpty()) s += u'(' + describe(r.children) + u')';
    out << s;
  }
  return out.join(u' ');
}

QString describe(const QList<PickRowSection>& sections) {
  QStringList out;
  // The brackets are written even when a section has no rows, so Loading…[] can be told apart from
  // no section at all.
  for (const PickRowSection& s : sections) out << s.title + u'[' + describe(s.rows) + u']';
  return out.join(u' ');
}

// Otago's gender has a capital W and no code goes with it, so its row is expected without a
// subtitle, like Réunion's, which has neither field.
const QList<PickTeam> kTeams{team(1, "India", "IND"), team(2, "England Women", "ENG", "women"),
                             team(3, "Otago", {}, "Women"), team(4, "Réunion")};

// Asia Cup sits under two parents in two sections; the grandchild is never listed.
const QList<PickSection> kSections{
    PickSection{"Internationals",
                {league(10, "Test Championship"),
                 league(20, "World Cups", QList<PickLeague>{league(21, "Asia Cup"),
                                                            league(22, "T20 World Cup",
                                                                   QList<PickLeague>{league(23, "Qualifier A")})}),
                 league(30, "Bilaterals", QList<PickLeague>{})}},
    PickSection{"Domestic", {league(40, "Tournaments", QList<PickLeague>{league(21, "Asia Cup")}), league(50, "IPL")}},
};

// Qt's metatype of a list of leagues cannot see through the recursive
// children, so the tables carry the lists wrapped.
struct Leagues {
  QList<PickLeague> list;
};
struct Sections {
  QList<PickSection> list;
};

}  // namespace

// The macro specialises a Qt template, so it has to stand outside the anonymous namespace and
// ahead of the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(Leagues)
Q_DECLARE_METATYPE(Sections)

class TestPickLists : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test pairs this table with summary() by name and runs that function once per row; renaming
  // only one of the two leaves QFETCH without its columns.
  void summary_data() {
    QTest::addColumn<int>("teams");
    QTest::addColumn<int>("leagues");
    QTest::addColumn<QString>("text");
    // Two zero counts give a sentence of their own. One count above zero is enough for the
    // counting form, which then prints the other as zero with a plural noun.
    QTest::newRow("none") << 0 << 0 << "No picks — the notch shows every live game in Discover's order.";
    QTest::newRow("one team, two leagues") << 1 << 2 << "1 team · 2 leagues — their games show first.";
    QTest::newRow("two teams, one league") << 2 << 1 << "2 teams · 1 league — their games show first.";
    QTest::newRow("leagues only") << 0 << 1 << "0 teams · 1 league — their games show first.";
    QTest::newRow("teams only") << 3 << 0 << "3 teams · 0 leagues — their games show first.";
  }
  void summary() {
    QFETCH(int, teams);
    QFETCH(int, leagues);
    QFETCH(QString, text);
    QCOMPARE(picksSummary(teams, leagues), text);
  }

  void trimmedQuery_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("q");
    QTest::newRow("spaces and tabs") << " \t ind \t" << "ind";
    QTest::newRow("inner space kept") << "  new zealand " << "new zealand";
    // Trimming covers spaces and tabs at the two ends only. QString::trimmed() would also strip
    // the line breaks and the no-break space, and so fail this row and the next.
    QTest::newRow("line breaks kept") << "\nind\n" << "\nind\n";
    QTest::newRow("no-break space kept") << QString(QChar(0xa0)) + "ind" << QString(QChar(0xa0)) + "ind";
    QTest::newRow("blank") << " \t " << "";
  }
  void trimmedQuery() {
    QFETCH(QString, query);
    QFETCH(QString, q);
    const PickSearch search(query);
    QCOMPARE(search.q(), q);
    // Whether a search is on follows from the trimmed text, so a query of blanks counts as no
    // search.
    QCOMPARE(search.searching(), !q.isEmpty());
  }

  void contains_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("match");
    QTest::newRow("prefix") << "en_GB" << "India" << "ind" << true;
    QTest::newRow("middle, any case") << "en_GB" << "Sri Lanka" << "I LAN" << true;
    QTest::newRow("no match") << "en_GB" << "India" << "pak" << false;
    QTest::newRow("accents matter") << "fr_FR" << "Réunion" << "reunion" << false;
    QTest::newRow("accented, any case") << "fr_FR" << "RÉUNION" << "réunion" << true;
    // The text spells é as e plus the combining accent U+0301, the query as the single character
    // U+00E9. They have to match even though their code units differ.
    QTest::newRow("decomposed accent") << "fr_FR" << QString("Re\u0301union") << QString("r\u00e9u") << true;
    QTest::newRow("dotted capital I, Turkish") << "tr_TR" << "İzmir" << "izmir" << true;
    QTest::newRow("dotted capital I, English") << "en_GB" << "İzmir" << "izmir" << false;
    QTest::newRow("dotless capital I, Turkish") << "tr_TR" << "ISPARTA" << "isparta" << false;
    QTest::newRow("capital I, English") << "en_GB" << "ISPARTA" << "isparta" << true;
  }
  void contains() {
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(bool, match);
    QCOMPARE(PickSearch(query, QLocale(locale)).matches(text), match);
  }

  void teamSubtitles_data() {
    QTest::addColumn<PickTeam>("team");
    QTest::addColumn<QString>("subtitle");
    QTest::newRow("code") << team(1, "India", "IND") << "IND";
    QTest::newRow("code and women") << team(1, "India", "IND", "women") << "IND · Women";
    QTest::newRow("women without code") << team(1, "India", {}, "women") << "Women";
    // The comparison with women is case sensitive, so the capitalised value adds nothing and only
    // the code is left.
    QTest::newRow("capital Women is not the marker") << team(1, "India", "IND", "Women") << "IND";
    QTest::newRow("other gender") << team(1, "India", "IND", "men") << "IND";
    QTest::newRow("nothing") << team(1, "India") << "";
    // An empty code is treated like a missing one; joining it blindly would give a subtitle that
    // starts with the separator.
    QTest::newRow("empty code leaves no separator") << team(1, "India", "", "women") << "Women";
  }
  void teamSubtitles() {
    QFETCH(PickTeam, team);
    QFETCH(QString, subtitle);
    QCOMPARE(teamSubtitle(team), subtitle);
  }

  void competitions() {
    QCOMPARE(competitionsSubtitle(1), "1 competition");
    QCOMPARE(competitionsSubtitle(2), "2 competitions");
  }

  void teams_data() {
    QTest::addColumn<QList<PickTeam>>("picked");
    QTest::addColumn<QList<PickTeam>>("catalogue");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("listed");
    QTest::newRow("nothing fetched") << QList<PickTeam>{} << QList<PickTeam>{} << "" << "Loading…[]";
    // Picks do not depend on the catalogue, so they are listed above the loading header before
    // anything has been fetched.
    QTest::newRow("nothing fetched, a pick") << QList<PickTeam>{kTeams[0]} << QList<PickTeam>{} << ""
                                             << "Your teams[India*{IND}] Loading…[]";
    QTest::newRow("fetched") << QList<PickTeam>{} << kTeams << ""
                             << "All teams[India{IND} England Women{ENG · Women} Otago Réunion]";
    // Picks keep the order of the picked list, here 4 then 1, and leave the catalogue section, so
    // no team shows up twice.
    QTest::newRow("picks first, in pick order, out of the catalogue")
        << QList<PickTeam>{kTeams[3], kTeams[0]} << kTeams << ""
        << "Your teams[Réunion* India*{IND}] All teams[England Women{ENG · Women} Otago]";
    QTest::newRow("search matching nothing keeps the header") << QList<PickTeam>{} << kTeams << "zzz"
                                                              << "All teams[]";
    QTest::newRow("search by code") << QList<PickTeam>{} << kTeams << " eng " << "All teams[England Women{ENG · Women}]";
    QTest::newRow("search by name") << QList<PickTeam>{} << kTeams << "TAG" << "All teams[Otago]";
    // Otago does not match India, yet the pick stays: the query narrows the catalogue section
    // only.
    QTest::newRow("picks are not filtered") << QList<PickTeam>{kTeams[0]} << kTeams << "otago"
                                            << "Your teams[India*{IND}] All teams[Otago]";
    QTest::newRow("blank search filters nothing") << QList<PickTeam>{} << QList<PickTeam>{kTeams[0]} << " \t"
                                                  << "All teams[India{IND}]";
  }
  void teams() {
    QFETCH(QList<PickTeam>, picked);
    QFETCH(QList<PickTeam>, catalogue);
    QFETCH(QString, query);
    QFETCH(QString, listed);
    // The locale is fixed so that case matching does not vary with the settings of the machine
    // running the test.
    QCOMPARE(describe(teamList(picked, catalogue, PickSearch(query, QLocale("en_GB")))), listed);
  }

  void leagues_data() {
    QTest::addColumn<Leagues>("picked");
    QTest::addColumn<Sections>("sections");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("listed");
    const Leagues none;
    const Sections fetched{kSections};
    const Sections nothing;
    QTest::newRow("nothing fetched") << none << nothing << "" << "Loading…[]";
    // An empty catalogue wins over a search: the header stays Loading… and does not turn into an
    // empty Results section.
    QTest::newRow("nothing fetched, searching") << none << nothing << "cup" << "Loading…[]";
    QTest::newRow("nothing fetched, a pick") << Leagues{{league(50, "IPL")}} << nothing << ""
                                             << "Your leagues[IPL*] Loading…[]";
    // World Cups counts its two direct children. Qualifier A, one level further down, is neither
    // counted nor listed.
    QTest::newRow("sections with collapsible groups")
        << none << fetched << ""
        << "Internationals[Test Championship World Cups{2 competitions}(Asia Cup T20 World Cup) Bilaterals] "
           "Domestic[Tournaments{1 competition}(Asia Cup) IPL]";
    // Unlike teams, picked leagues stay in their sections. Asia Cup is marked under both of its
    // parents, and the top section keeps pick order, 21 before 10.
    QTest::newRow("picks marked wherever they are listed")
        << Leagues{{league(21, "Asia Cup"), league(10, "Test Championship")}} << fetched << ""
        << "Your leagues[Asia Cup* Test Championship*] "
           "Internationals[Test Championship* World Cups{2 competitions}(Asia Cup* T20 World Cup) Bilaterals] "
           "Domestic[Tournaments{1 competition}(Asia Cup*) IPL]";
    // Id 21 is reached first through World Cups and again through Tournaments; only the first find
    // makes a row.
    QTest::newRow("a child found under two parents is listed once")
        << none << fetched << "asia" << "Results[Asia Cup]";
    // The walk takes a parent, then its children, then the next parent. Results are flat: World
    // Cups matches by its own label and loses its subtitle and its nested rows.
    QTest::newRow("parents and children in walk order")
        << Leagues{{league(21, "Asia Cup")}} << fetched << "cup"
        << "Your leagues[Asia Cup*] Results[World Cups Asia Cup* T20 World Cup]";
    QTest::newRow("grandchildren are not searched") << none << fetched << "qualifier" << "Results[]";
    QTest::newRow("no match") << none << fetched << "zzz" << "Results[]";
  }
  void leagues() {
    QFETCH(Leagues, picked);
    QFETCH(Sections, sections);
    QFETCH(QString, query);
    QFETCH(QString, listed);
    QCOMPARE(describe(leagueList(picked.list, sections.list, PickSearch(query, QLocale("en_GB")))), listed);
  }

  // Toggling hands Picks the league as listed; the store drops its children.
  void rowsCarryWhatTogglesNeed() {
    const QList<PickRowSection> list = leagueList({}, kSections, PickSearch());
    // With no picks there is no section ahead of Internationals, so index 0 is that section and
    // row 1 is World Cups.
    const PickRow& group = list[0].rows[1];
    QVERIFY(!group.isTeam());
    QCOMPARE(group.id(), 20);
    // The JSON comparison covers the whole subtree, so the row has to carry the league with its
    // children and grandchild, not just an id and a label.
    QCOMPARE(std::get<PickLeague>(group.pick).toJson(), kSections[0].leagues[1].toJson());
    const QList<PickRowSection> teams = teamList({}, kTeams, PickSearch());
    const PickRow& row = teams[0].rows[1];
    QVERIFY(row.isTeam());
    QCOMPARE(std::get<PickTeam>(row.pick), kTeams[1]);
  }
};

// This main creates no application object, which is enough for functions that work on plain
// values; a case with widgets or an event loop would need another macro.
QTEST_APPLESS_MAIN(TestPickLists)
#include "tst_pick_lists.moc"
