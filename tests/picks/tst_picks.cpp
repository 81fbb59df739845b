/*
 * Checks how Picks loads, toggles and saves the picked teams and leagues, and how it matches them
 * against a live game. A Picks reads its SettingsStore when it is constructed and writes each
 * change back to it, so tests put stored values in place first and build the Picks afterwards.
 * Saved state is checked through the raw picks.v2 value and through a second Picks built on the
 * same store or on the same file. Each test gets its own temporary folder, so nothing stored by
 * one reaches the next.
 */
#include "settings/settings_store.h"
#include "backend/live_game.h"
#include "picks/picks.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tovlin;

namespace {

PickTeam team(qint64 id, const QString& name = QStringLiteral("T")) { return PickTeam{id, name, std::nullopt, std::nullopt, std::nullopt}; }
// The label follows from the id, so league(2) is labelled L2 and two leagues built from the same
// id compare equal in the list checks.
PickLeague league(qint64 id) { return PickLeague{id, QStringLiteral("L%1").arg(id), std::nullopt, std::nullopt}; }

QList<qint64> ids(const QList<PickTeam>& l) {
  QList<qint64> out;
  for (const auto& t : l) out << t.id;
  return out;
}
QList<qint64> ids(const QList<PickLeague>& l) {
  QList<qint64> out;
  for (const auto& t : l) out << t.id;
  return out;
}

// Only the two id lists are filled in, as they are the inputs the isPicked table varies.
LiveGame game(QList<qint64> teams, QList<qint64> leagues) {
  LiveGame g;
  g.teamPickIds = std::move(teams);
  g.leaguePickIds = std::move(leagues);
  return g;
}

}  // namespace

class TestPicks : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each test function and each data row. Replacing the QTemporaryDir
  // deletes the previous folder together with its settings file.
  void init() { dir_.reset(new QTemporaryDir); }

  void firstRunIsEmptyAndWritesNothing();
  void storedPicksReadBackUnchanged();
  void load_data();
  void load();
  void toggleTeam();
  void toggleLeagueDropsChildren();
  void willChangeComesBeforeTheChange();
  void everyAssignmentSaves();
  void isPicked_data();
  void isPicked();

 private:
  // filePath only joins names and creates nothing, which the first-run test relies on when it
  // checks that the file is missing.
  QString path() const { return dir_->filePath(QStringLiteral("s.json")); }
  std::unique_ptr<QTemporaryDir> dir_;
};

void TestPicks::firstRunIsEmptyAndWritesNothing() {
  SettingsStore store(path());
  Picks picks(store);
  QVERIFY(picks.teams().isEmpty());
  QVERIFY(picks.leagues().isEmpty());
  // Loading without stored picks must leave no trace, neither a key in the store nor a file on
  // disk.
  QVERIFY(store.keys().isEmpty());
  QVERIFY(!QFile::exists(path()));
}

void TestPicks::storedPicksReadBackUnchanged() {
  // The id is 2^53 + 1, the first whole number a double cannot hold. A round trip through double
  // would give 9007199254740992 and fail the comparison below.
  const PickTeam full{9007199254740993LL, QStringLiteral("India Women"), QStringLiteral("IND"), QStringLiteral("women"),
                      QStringLiteral("https://t/1.png")};
  {
    // The inner scope ends this store before the next one opens, so the values read afterwards
    // have to come from the file.
    SettingsStore store(path());
    Picks picks(store);
    picks.toggle(team(5));
    picks.toggle(full);
    picks.toggle(PickLeague{8, QStringLiteral("IPL"), QStringLiteral("https://l/8.png"), std::nullopt});
    picks.toggle(league(2));
  }
  SettingsStore store(path());
  const QVariant raw = store.value(QStringLiteral("picks.v2"));
  // The type matters because loading accepts picks.v2 only as bytes: a string with the same text
  // counts as absent in the load table.
  QCOMPARE(raw.typeId(), int(QMetaType::QByteArray));
  const QByteArray json = raw.toByteArray();
  // Unset fields have to be left out of the JSON, not written as null; team(5) has three of them.
  QVERIFY(!json.contains("null"));
  QVERIFY(!json.contains('\n'));
  QVERIFY(QJsonDocument::fromJson(json).object().contains(QStringLiteral("teams")));

  Picks picks(store);
  QCOMPARE(picks.teams(), (QList<PickTeam>{team(5), full}));
  QCOMPARE(picks.leagues(), (QList<PickLeague>{{8, QStringLiteral("IPL"), QStringLiteral("https://l/8.png"), std::nullopt}, league(2)}));
  QCOMPARE(store.value(QStringLiteral("picks.v2")).toByteArray(), json);  // nothing rewritten on load
}

void TestPicks::load_data() {
  QTest::addColumn<QVariant>("v2");  // invalid: absent
  QTest::addColumn<QVariant>("v1");
  QTest::addColumn<QList<qint64>>("teams");
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QList<qint64>>("leagues");
  QTest::addColumn<bool>("v2Written");

  const QByteArray goodV2(R"({"teams":[{"id":1,"name":"A"}],"leagues":[{"id":9,"label":"L"}]})");
  // Teams 3 and 5 survive: one of the others has no id and the next has "4" as a string. Team 5
  // gets an empty name, league 6 loses its children, and the league without an id is dropped.
  const QByteArray v1(R"({"teams":[{"id":3,"name":"C","code":"CC"},{"name":"no id"},{"id":"4"},{"id":5}],)"
                      R"("leagues":[{"id":6,"label":"Six","children":[{"id":7}]},{"label":"x"}]})");
  QTest::newRow("v2 bytes") << QVariant(goodV2) << QVariant() << QList<qint64>{1} << QStringList{"A"} << QList<qint64>{9} << false;
  QTest::newRow("v2 as a string counts as absent") << QVariant(QString::fromUtf8(goodV2)) << QVariant() << QList<qint64>{}
                                                   << QStringList{} << QList<qint64>{} << false;
  QTest::newRow("v1 migrated: ids required, names default empty")
      << QVariant() << QVariant(v1) << QList<qint64>{3, 5} << QStringList{"C", ""} << QList<qint64>{6} << true;
  // The older key is read from a string as well as from bytes, unlike picks.v2.
  QTest::newRow("v1 as a string") << QVariant() << QVariant(QString::fromUtf8(v1)) << QList<qint64>{3, 5} << QStringList{"C", ""}
                                  << QList<qint64>{6} << true;
  QTest::newRow("v2 lacking leagues falls back to v1")
      << QVariant(QByteArray(R"({"teams":[]})")) << QVariant(v1) << QList<qint64>{3, 5} << QStringList{"C", ""}
      << QList<qint64>{6} << true;
  // The team lacks a name, which picks.v2 does not tolerate although v1 does. The whole value is
  // then set aside, so id 1 does not appear beside the ids from v1.
  QTest::newRow("v2 with a bad element falls back to v1")
      << QVariant(QByteArray(R"({"teams":[{"id":1}],"leagues":[]})")) << QVariant(v1) << QList<qint64>{3, 5}
      << QStringList{"C", ""} << QList<qint64>{6} << true;
  // One value that is not an array voids all of v1, including the well-formed team next to it, and
  // nothing is written.
  QTest::newRow("v1 with a non-array value is ignored")
      << QVariant() << QVariant(QByteArray(R"({"teams":[{"id":1}],"other":"x"})")) << QList<qint64>{} << QStringList{}
      << QList<qint64>{} << false;
  QTest::newRow("v1 array holding a non-object is ignored")
      << QVariant() << QVariant(QByteArray(R"({"teams":[{"id":1},2]})")) << QList<qint64>{} << QStringList{}
      << QList<qint64>{} << false;
  QTest::newRow("v1 not JSON") << QVariant() << QVariant(QByteArray("{")) << QList<qint64>{} << QStringList{} << QList<qint64>{}
                               << false;
  QTest::newRow("v1 a number") << QVariant() << QVariant(qint64(3)) << QList<qint64>{} << QStringList{} << QList<qint64>{}
                               << false;
  // A missing key, by contrast, only means an empty list, and the leagues still migrate.
  QTest::newRow("v1 without teams key") << QVariant() << QVariant(QByteArray(R"({"leagues":[{"id":2}]})")) << QList<qint64>{}
                                        << QStringList{} << QList<qint64>{2} << true;
}

void TestPicks::load() {
  QFETCH(QVariant, v2);
  QFETCH(QVariant, v1);
  QFETCH(QList<qint64>, teams);
  QFETCH(QStringList, names);
  QFETCH(QList<qint64>, leagues);
  QFETCH(bool, v2Written);
  SettingsStore store(path());
  // Both keys have to be in the store before the Picks below is built, since its constructor does
  // the loading.
  if (v2.isValid()) store.setValue(QStringLiteral("picks.v2"), v2);
  if (v1.isValid()) store.setValue(QStringLiteral("picks.v1"), v1);
  Picks picks(store);
  QCOMPARE(ids(picks.teams()), teams);
  QStringList gotNames;
  for (const auto& t : picks.teams()) gotNames << t.name;
  QCOMPARE(gotNames, names);
  QCOMPARE(ids(picks.leagues()), leagues);
  for (const auto& l : picks.leagues()) QCOMPARE(l.children, std::nullopt);

  const QVariant after = store.value(QStringLiteral("picks.v2"));
  // Written means that picks.v2 now holds bytes other than those the row put there. An absent key
  // gives an invalid QVariant and a string keeps its own type, so neither counts.
  QCOMPARE(after.typeId() == QMetaType::QByteArray && after != v2, v2Written);
  if (v1.isValid()) QCOMPARE(store.value(QStringLiteral("picks.v1")), v1);  // left in place
  if (v2Written) {
    // The second instance finds the migrated picks.v2 and must arrive at the same lists the
    // migration gave.
    Picks again(store);
    QCOMPARE(again.teams(), picks.teams());
    QCOMPARE(again.leagues(), picks.leagues());
  }
}

void TestPicks::toggleTeam() {
  SettingsStore store(path());
  Picks picks(store);
  picks.setTeams({team(1), team(2), team(3)});
  const QList<PickTeam> start = picks.teams();

  // A new team goes to the end and a second toggle takes it off again, which leaves the list as it
  // was.
  picks.toggle(team(4));
  picks.toggle(team(4));
  QCOMPARE(picks.teams(), start);

  // Toggling off and on does not restore the old place: 1 2 3 becomes 2 3 and then 2 3 1.
  picks.toggle(team(1));
  picks.toggle(team(1));
  QCOMPARE(ids(picks.teams()), (QList<qint64>{2, 3, 1}));

  // The id alone decides, so a team 2 with another name removes the stored one and is not added
  // beside it.
  picks.toggle(team(2, QStringLiteral("renamed")));
  QCOMPARE(ids(picks.teams()), (QList<qint64>{3, 1}));
  QCOMPARE(ids(Picks(store).teams()), (QList<qint64>{3, 1}));
}

void TestPicks::toggleLeagueDropsChildren() {
  SettingsStore store(path());
  Picks picks(store);
  const PickLeague parent{1, QStringLiteral("ICC"), QStringLiteral("https://l"), QList<PickLeague>{league(2)}};
  picks.toggle(parent);
  QCOMPARE(picks.leagues(), (QList<PickLeague>{{1, QStringLiteral("ICC"), QStringLiteral("https://l"), std::nullopt}}));
  QVERIFY(!store.value(QStringLiteral("picks.v2")).toByteArray().contains("children"));
  // This league shares only its id with the stored one; label and logo differ, and it is removed
  // all the same.
  picks.toggle(league(1));
  QVERIFY(picks.leagues().isEmpty());
}

void TestPicks::willChangeComesBeforeTheChange() {
  SettingsStore store(path());
  Picks picks(store);
  QList<qsizetype> seenBefore, seenAfter;
  // Sender and receiver live in the same thread, so each lambda runs inside the emission and sees
  // the lists as they are at that moment.
  connect(&picks, &Picks::willChange, this, [&] { seenBefore << picks.teams().size() + picks.leagues().size(); });
  connect(&picks, &Picks::changed, this, [&] { seenAfter << picks.teams().size() + picks.leagues().size(); });
  picks.toggle(team(1));
  picks.toggle(league(1));
  picks.toggle(team(1));
  // The steps add a team, add a league and remove the team. The total goes 0, 1, 2, 1, so the list
  // before each change trails the list after it by one step.
  QCOMPARE(seenBefore, (QList<qsizetype>{0, 1, 2}));
  QCOMPARE(seenAfter, (QList<qsizetype>{1, 2, 1}));
}

void TestPicks::everyAssignmentSaves() {
  SettingsStore store(path());
  Picks picks(store);
  // The assigned list equals the current empty one and must be saved even so.
  picks.setTeams({});
  QVERIFY(store.contains(QStringLiteral("picks.v2")));
  // Removing the key behind the back of picks makes the next save visible: only setLeagues can
  // bring it back.
  store.remove(QStringLiteral("picks.v2"));
  picks.setLeagues(picks.leagues());
  QVERIFY(store.contains(QStringLiteral("picks.v2")));
}

void TestPicks::isPicked_data() {
  QTest::addColumn<QList<qint64>>("pickedTeams");
  QTest::addColumn<QList<qint64>>("pickedLeagues");
  QTest::addColumn<QList<qint64>>("gameTeams");
  QTest::addColumn<QList<qint64>>("gameLeagues");
  QTest::addColumn<bool>("picked");
  QTest::newRow("no picks") << QList<qint64>{} << QList<qint64>{} << QList<qint64>{1, 2} << QList<qint64>{3} << false;
  QTest::newRow("team") << QList<qint64>{2} << QList<qint64>{} << QList<qint64>{1, 2} << QList<qint64>{} << true;
  QTest::newRow("league only") << QList<qint64>{9} << QList<qint64>{3} << QList<qint64>{1, 2} << QList<qint64>{3} << true;
  // The number 3 is a picked team and also the game's league. The two kinds of id are kept apart,
  // so this is no match.
  QTest::newRow("team id is not a league id") << QList<qint64>{3} << QList<qint64>{} << QList<qint64>{1} << QList<qint64>{3}
                                              << false;
  QTest::newRow("neither") << QList<qint64>{7} << QList<qint64>{8} << QList<qint64>{1} << QList<qint64>{3} << false;
}

void TestPicks::isPicked() {
  QFETCH(QList<qint64>, pickedTeams);
  QFETCH(QList<qint64>, pickedLeagues);
  QFETCH(QList<qint64>, gameTeams);
  QFETCH(QList<qint64>, gameLeagues);
  QFETCH(bool, picked);
  SettingsStore store(path());
  Picks picks(store);
  // Picks starts empty and no row repeats an id within a list, so each toggle here adds.
  for (qint64 id : pickedTeams) picks.toggle(team(id));
  for (qint64 id : pickedLeagues) picks.toggle(league(id));
  QCOMPARE(picks.isPicked(game(gameTeams, gameLeagues)), picked);
}

// This main provides a QCoreApplication but no GUI, so the test runs without a display.
QTEST_GUILESS_MAIN(TestPicks)
#include "tst_picks.moc"
