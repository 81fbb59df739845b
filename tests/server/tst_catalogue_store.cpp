// The catalogue in SQL. Built twice: against SQLite, and against the
// PostgreSQL server named by TOVLIN_TEST_PG_URL (skipped when unset).

#include "server/catalogue_seed.h"
#include "server/catalogue_store.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace tovlin::server;

namespace {

// Teams added by the tests, with the characters that mean something to SQL.
const QList<TeamRow> kTricky = {
    {900001, QStringLiteral("O'Brien's XI"), QStringLiteral("OBX"), QStringLiteral("men"), {}},
    {900002, QStringLiteral("Fifty%Club"), QStringLiteral("F%C"), QStringLiteral("men"), {}},
    {900003, QStringLiteral("Fifty Percent Club"), QStringLiteral("FPC"), QStringLiteral("men"), {}},
    {900004, QStringLiteral("Under_Score"), QStringLiteral("U_S"), QStringLiteral("women"), {}},
    {900005, QStringLiteral("UnderXScore"), QStringLiteral("UXS"), QStringLiteral("women"), {}},
    {900006, QStringLiteral("Back\\Slash"), QString(), QString(), {}},
};

// Keeps the order of the rows, so comparing the result with a literal list checks both which teams
// came back and in what order.
QList<qint64> idsOf(const QList<TeamRow>& rows) {
  QList<qint64> ids;
  for (const TeamRow& r : rows) ids.append(r.id);
  return ids;
}

}  // namespace

// The slots share one store, opened in initTestCase, and Qt Test runs them in the order they are
// declared. The team counts rely on the kTricky rows put there at the start; the later slots add
// no teams.
class TestCatalogueStore : public QObject {
  Q_OBJECT

  std::unique_ptr<CatalogueStore> store_;
  QTemporaryDir dir_;

  // Gives the same address on each call, so a second open reaches the same database. The parse
  // result is dereferenced unchecked; in the PostgreSQL build initTestCase has to verify the
  // variable before the first call.
  DatabaseUrl url() const {
#ifdef TOVLIN_TEST_POSTGRES
    return *DatabaseUrl::parse(qEnvironmentVariable("TOVLIN_TEST_PG_URL"));
#else
    return *DatabaseUrl::parse(dir_.filePath(QStringLiteral("catalogue.sqlite")));
#endif
  }

 private slots:
  void initTestCase() {
#ifdef TOVLIN_TEST_POSTGRES
    // A skip inside initTestCase skips the remaining slots too.
    if (qEnvironmentVariableIsEmpty("TOVLIN_TEST_PG_URL"))
      QSKIP("TOVLIN_TEST_PG_URL is not set: no PostgreSQL server to test against");
    QVERIFY(DatabaseUrl::parse(qEnvironmentVariable("TOVLIN_TEST_PG_URL")).has_value());
#endif
    auto s = CatalogueStore::open(url());
    // QVERIFY2 can evaluate its message even when the check holds, so error() is read only behind
    // the ok() test.
    QVERIFY2(s.ok(), qPrintable(s.ok() ? QString() : s.error().message));
    store_ = std::move(s).value();
    // These rows are not removed afterwards. On a PostgreSQL database used by an earlier run they
    // already exist, so the count in reopeningSeedsOnce holds only if putting a known id replaces
    // its row.
    for (const TeamRow& t : kTricky) QVERIFY(store_->putTeam(t).ok());
  }

  // Members are destroyed in reverse order, so dir_ would go before store_. Closing the store here
  // releases the SQLite file before its directory is removed.
  void cleanupTestCase() { store_.reset(); }

  void reopeningSeedsOnce() {
    auto again = CatalogueStore::open(url());
    QVERIFY2(again.ok(), qPrintable(again.ok() ? QString() : again.error().message));
    const auto teams = (*again)->allTeams();
    QVERIFY(teams.ok());
    // The first store is still open here. Seeding that added rows again would raise this count,
    // and seeding that started over would lose the kTricky teams.
    QCOMPARE(teams->size(), CatalogueSeed::builtIn().teams.size() + kTricky.size());
  }

  void search_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint64>>("ids");  // in name order
    QTest::newRow("code, any case") << "obx" << QList<qint64>{900001};
    QTest::newRow("quote") << "o'brien" << QList<qint64>{900001};
    QTest::newRow("lone quote") << "'" << QList<qint64>{900001};
    // Taken as a LIKE wildcard, the percent sign would also bring in 900003, "Fifty Percent Club".
    QTest::newRow("percent is literal") << "fifty%" << QList<qint64>{900002};
    QTest::newRow("lone percent") << "%" << QList<qint64>{900002};
    // As a wildcard the underscore would match the X of "UnderXScore" and return 900005 as well.
    QTest::newRow("underscore is literal") << "under_" << QList<qint64>{900004};
    QTest::newRow("lone underscore") << "_" << QList<qint64>{900004};
    // The C++ literal is the three characters k\s, found across the middle of "Back\Slash"
    // whatever the case.
    QTest::newRow("backslash is literal") << "k\\s" << QList<qint64>{900006};
    QTest::newRow("injection text") << "x'); DROP TABLE teams; --" << QList<qint64>{};
    QTest::newRow("women's code") << "ind-w" << QList<qint64>{210};
    QTest::newRow("name substring") << "zealand" << QList<qint64>{37, 237};
  }

  void search() {
    QFETCH(QString, text);
    QFETCH(QList<qint64>, ids);
    const auto rows = store_->teamsMatching(text);
    QVERIFY2(rows.ok(), qPrintable(rows.ok() ? QString() : rows.error().message));
    QCOMPARE(idsOf(*rows), ids);
    QVERIFY(store_->allTeams().ok());  // the table is still there
  }

  void searchIsCappedAndInNameOrder() {
    const auto rows = store_->teamsMatching(QStringLiteral("N"));  // more than 50 teams have one
    QVERIFY(rows.ok());
    QCOMPARE(rows->size(), CatalogueStore::kSearchLimit);
    // Equal neighbouring names pass, since is_sorted fails only when a later name is less than the
    // one before it.
    QVERIFY(std::is_sorted(rows->begin(), rows->end(), [](const TeamRow& a, const TeamRow& b) { return a.name < b.name; }));
  }

  void firstTeamsByName() {
    const auto rows = store_->firstTeams();
    QVERIFY(rows.ok());
    QCOMPARE(rows->size(), CatalogueStore::kSearchLimit);
    QStringList names;
    for (const SeedTeam& t : CatalogueSeed::builtIn().teams) names.append(t.name);
    for (const TeamRow& t : kTricky) names.append(t.name);
    // The expected order is that of the UTF-8 bytes, so "Z" (0x5A) comes before "a" (0x61); a
    // locale's collation would give another list. Only names are compared below, which leaves the
    // order of teams with equal names open.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    for (int i = 0; i < rows->size(); ++i) QCOMPARE(rows->at(i).name, names.at(i));
  }

  void idsInIdOrder() {
    // Out of order, with one unknown id and 10 given twice: the answer is sorted, drops 99999 and
    // holds 10 once.
    const auto rows = store_->teamsWithIds({40, 10, 99999, 36, 10});
    QVERIFY(rows.ok());
    QCOMPARE(idsOf(*rows), (QList<qint64>{10, 36, 40}));
    QCOMPARE(rows->first().code, QStringLiteral("IND"));
    QCOMPARE(rows->first().logoPath, teamCrestPath(10));
    QVERIFY(store_->teamsWithIds({}).ok());
    // The parentheses build kMaxIds + 1 copies of id 1; braces would make a list of two numbers.
    // The limit therefore counts entries, not distinct ids.
    QVERIFY(!store_->teamsWithIds(QList<qint64>(CatalogueStore::kMaxIds + 1, 1)).ok());
  }

  void optionalColumnsReadEmpty() {
    const auto rows = store_->teamsWithIds({900006});
    QVERIFY(rows.ok());
    QCOMPARE(rows->size(), 1);
    // isEmpty() holds for null and empty strings alike, so the store may return either for a
    // column that was left out.
    QVERIFY(rows->first().code.isEmpty());
    QVERIFY(rows->first().gender.isEmpty());
  }

  void sectionsAndChildren() {
    const auto sections = store_->sections();
    QVERIFY(sections.ok());
    QCOMPARE(sections->size(), 2);
    QCOMPARE(sections->first().title, QStringLiteral("International"));
    QCOMPARE(sections->first().leagues.first().id, 101);
    const auto kids = store_->childrenOf(101);
    QVERIFY(kids.ok());
    QList<qint64> kidIds;
    for (const LeagueRow& l : *kids) kidIds.append(l.id);
    QCOMPARE(kidIds, (QList<qint64>{111, 112, 113}));
  }

  void profiles() {
    // The process id keeps a rerun on the same database from normally meeting its own old profile,
    // and the quotes and percent sign test the id as SQL text.
    const QString id = QStringLiteral("user-%1'\"%").arg(QCoreApplication::applicationPid());
    QVERIFY(!store_->favouritesOf(id)->has_value());
    const QJsonObject fav{{QStringLiteral("a"), QJsonArray{10, 11}}, {QStringLiteral("b"), QJsonArray{11}}};
    QVERIFY(store_->putProfile(id, fav).ok());
    QVERIFY(store_->putProfile(id, fav).ok());  // replaces
    const auto back = store_->favouritesOf(id);
    QVERIFY(back.ok());
    // The first star unwraps the result, the second the optional inside it: an unknown profile is
    // a success without a value.
    QCOMPARE(**back, fav);
    const auto seeded = store_->favouritesOf(CatalogueSeed::builtIn().profiles.first().id);
    QVERIFY(seeded->has_value());
  }
};

#ifdef TOVLIN_TEST_POSTGRES
// Without a server the whole suite is skipped, and says so to CTest (exit 77)
// instead of passing with nothing run.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("TOVLIN_TEST_PG_URL")) {
    std::puts("SKIP: TOVLIN_TEST_PG_URL is not set: no PostgreSQL server to test against "
              "(scripts/test starts one when it can)");
    return 77;
  }
  QCoreApplication app(argc, argv);
  TestCatalogueStore t;
  return QTest::qExec(&t, argc, argv);
}
#else
QTEST_GUILESS_MAIN(TestCatalogueStore)
#endif
#include "tst_catalogue_store.moc"
