/*
 * Checks the model that decides which live game is shown, how the rest are ordered, and which
 * preferences reach the settings file. Games are written as short tokens that games() expands and
 * names() turns back into text, so an expected order reads as a string. The shown game and both
 * lists follow from the games, the pin and the picks, and must react when one of these changes.
 * Storage tests often open a second SettingsStore on the same path to see what was really written.
 * Signal tests record the order of events around each assignment.
 */
#include "settings/settings_store.h"
#include "notch/notch_model.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tovlin;

namespace {

// "1" plain, "2p" involves picked team 100, "3i" international, "4l" in picked league 200.
QList<LiveGame> games(const QString& spec) {
  // Letters in a token set properties and its digits give the id. The token itself becomes
  // localCode, so two games with the same id, such as "7" and "7p", can still be told apart.
  QList<LiveGame> out;
  for (const QString& s : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    LiveGame g;
    QString digits = s;
    digits.remove(QRegularExpression(QStringLiteral("[a-z]")));
    g.id = digits.toLongLong();
    g.localCode = s;
    g.international = s.contains(QLatin1Char('i'));
    // The filler ids start above 1000, so a game without "p" cannot match picked team 100 by
    // accident.
    g.teamPickIds = {g.id + 1000, s.contains(QLatin1Char('p')) ? 100 : g.id + 2000};
    if (s.contains(QLatin1Char('l'))) g.leaguePickIds = {200};
    out << g;
  }
  return out;
}

QString names(const QList<LiveGame>& l) {
  QStringList out;
  for (const auto& g : l) out << g.localCode;
  return out.join(QLatin1Char(','));
}

}  // namespace

class TestNotchModel : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each test function and each data row, so one row's settings file
  // cannot leak into the next.
  void init() { dir_.reset(new QTemporaryDir); }

  void derived_data();
  void derived();
  void derivedFollowsPicksWithoutReassigningGames();
  void pinnedIdLoad_data();
  void pinnedIdLoad();
  void opensOnClickLoad_data();
  void opensOnClickLoad();
  void preferencesWrittenOnEveryAssignment();
  void signalsOnEveryAssignment();
  void actionSlotsStartAsNoOps();

 private:
  QString path() const { return dir_->filePath(QStringLiteral("s.json")); }
  std::unique_ptr<QTemporaryDir> dir_;
};

// The shown game is the pinned one if listed, else the first picked, else the first international,
// else the first. The ordered list moves picked games to the front and keeps the given order
// within both groups; others is that list without the shown id.
void TestNotchModel::derived_data() {
  QTest::addColumn<QString>("games");
  QTest::addColumn<qint64>("pin");  // -1: none
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("ordered");
  QTest::addColumn<QString>("others");
  QTest::newRow("picked beats international") << "1,2p,3i" << qint64(-1) << "2p" << "2p,1,3i" << "1,3i";
  QTest::newRow("pin wins") << "1,2p,3i" << qint64(3) << "3i" << "2p,1,3i" << "2p,1";
  QTest::newRow("pin not listed acts as none") << "1,2p,3i" << qint64(99) << "2p" << "2p,1,3i" << "1,3i";
  QTest::newRow("international without picks") << "1,3i,5i" << qint64(-1) << "3i" << "1,3i,5i" << "1,5i";
  QTest::newRow("no picks, no international: first") << "1,4,6" << qint64(-1) << "1" << "1,4,6" << "4,6";
  QTest::newRow("picked by league") << "1,3i,4l" << qint64(-1) << "4l" << "4l,1,3i" << "1,3i";
  QTest::newRow("first picked of several") << "1,2p,4l" << qint64(-1) << "2p" << "2p,4l,1" << "4l,1";
  // The pin takes the first match in the order given, "7", although "7p" leads the ordered list.
  // Removal goes by id, so others loses both and keeps just "1".
  QTest::newRow("pin first match of repeated ids") << "1,7,7p" << qint64(7) << "7" << "7p,1,7" << "1";
  QTest::newRow("empty") << "" << qint64(5) << "" << "" << "";
}

void TestNotchModel::derived() {
  QFETCH(QString, games);
  QFETCH(qint64, pin);
  QFETCH(QString, shown);
  QFETCH(QString, ordered);
  QFETCH(QString, others);
  SettingsStore store(path());
  NotchModel model(store);
  model.picks().toggle(PickTeam{100, QStringLiteral("P"), std::nullopt, std::nullopt, std::nullopt});
  model.picks().toggle(PickLeague{200, QStringLiteral("L"), std::nullopt, std::nullopt});
  // The fetched string named games hides the function, so the call needs the global qualifier.
  model.setGames(::games(games));
  model.setPinnedId(pin < 0 ? std::nullopt : std::optional<qint64>(pin));
  const auto s = model.shown();
  QCOMPARE(s ? s->localCode : QString(), shown);
  QCOMPARE(names(model.ordered()), ordered);
  QCOMPARE(names(model.others()), others);
  // Ordering may move games but must not drop or duplicate one.
  QCOMPARE(model.ordered().size(), model.games().size());
  // The pin stays stored even when its game is not listed.
  if (pin >= 0) QCOMPARE(store.value(QStringLiteral("pinnedId")), QVariant(pin));
}

void TestNotchModel::derivedFollowsPicksWithoutReassigningGames() {
  SettingsStore store(path());
  NotchModel model(store);
  model.setGames(games(QStringLiteral("1,2p,3i")));
  // Nothing is picked yet, so the international game 3 leads. Toggling team 100 has to bring up
  // game 2 without another setGames() call.
  QCOMPARE(model.shown()->id, 3);
  model.picks().toggle(PickTeam{100, QStringLiteral("P"), std::nullopt, std::nullopt, std::nullopt});
  QCOMPARE(model.shown()->id, 2);
  QCOMPARE(names(model.ordered()), QStringLiteral("2p,1,3i"));
}

// A stored pin is accepted only as an integer; text, doubles, booleans and bytes are ignored, even
// where they could be converted to 42.
void TestNotchModel::pinnedIdLoad_data() {
  QTest::addColumn<QVariant>("stored");
  QTest::addColumn<qint64>("expected");  // -1: none
  QTest::newRow("absent") << QVariant() << qint64(-1);
  QTest::newRow("integer") << QVariant(qint64(42)) << qint64(42);
  // This is 2^53 + 1, which a double cannot hold, so a detour through a double on the way to disk
  // and back would change the id.
  QTest::newRow("integer above 2^53") << QVariant(qint64(9007199254740993LL)) << qint64(9007199254740993LL);
  QTest::newRow("string") << QVariant(QStringLiteral("42")) << qint64(-1);
  QTest::newRow("double") << QVariant(42.0) << qint64(-1);
  QTest::newRow("bool") << QVariant(true) << qint64(-1);
  QTest::newRow("bytes") << QVariant(QByteArray("42")) << qint64(-1);
}

void TestNotchModel::pinnedIdLoad() {
  QFETCH(QVariant, stored);
  QFETCH(qint64, expected);
  {
    // The inner block ends this store before the next one opens the same path, so the value's type
    // has to survive the file.
    SettingsStore store(path());
    if (stored.isValid()) store.setValue(QStringLiteral("pinnedId"), stored);
  }
  SettingsStore store(path());  // read back from disk
  NotchModel model(store);
  QCOMPARE(model.pinnedId(), expected < 0 ? std::nullopt : std::optional<qint64>(expected));
}

void TestNotchModel::opensOnClickLoad_data() {
  QTest::addColumn<QVariant>("stored");
  QTest::addColumn<bool>("expected");
  QTest::newRow("absent") << QVariant() << false;
  QTest::newRow("true") << QVariant(true) << true;
  QTest::newRow("false") << QVariant(false) << false;
  // QVariant would convert "yes" to true, so this row shows that the type is checked before the
  // value is used.
  QTest::newRow("string") << QVariant(QStringLiteral("yes")) << false;
}

void TestNotchModel::opensOnClickLoad() {
  QFETCH(QVariant, stored);
  QFETCH(bool, expected);
  SettingsStore store(path());
  if (stored.isValid()) store.setValue(QStringLiteral("opensOnClick"), stored);
  NotchModel model(store);
  QCOMPARE(model.opensOnClick(), expected);
}

void TestNotchModel::preferencesWrittenOnEveryAssignment() {
  SettingsStore store(path());
  NotchModel model(store);
  // Remove behind the model's back: an assignment of the same value writes again.
  model.setOpensOnClick(false);
  QCOMPARE(store.value(QStringLiteral("opensOnClick")), QVariant(false));
  // With the key gone from the store, a setter that skipped unchanged values would leave it
  // missing.
  store.remove(QStringLiteral("opensOnClick"));
  model.setOpensOnClick(false);
  // A fresh store reads the file, so the write must already be on disk when the setter returns.
  QCOMPARE(SettingsStore(path()).value(QStringLiteral("opensOnClick")), QVariant(false));

  model.setPinnedId(7);
  store.remove(QStringLiteral("pinnedId"));
  model.setPinnedId(7);
  QCOMPARE(SettingsStore(path()).value(QStringLiteral("pinnedId")), QVariant(qint64(7)));
  // Clearing the pin removes its key and does not store a placeholder value.
  model.setPinnedId(std::nullopt);
  QVERIFY(!SettingsStore(path()).contains(QStringLiteral("pinnedId")));
  QCOMPARE(model.pinnedId(), std::nullopt);

  // Games and the login flag are never stored.
  model.setGames(games(QStringLiteral("1")));
  model.updateOpensAtLogin(true);
  QCOMPARE(SettingsStore(path()).keys(), QStringList{QStringLiteral("opensOnClick")});
}

void TestNotchModel::signalsOnEveryAssignment() {
  SettingsStore store(path());
  NotchModel model(store);
  QStringList events;
  // willChange must arrive before the change, so the values logged here are the old ones; the
  // later signals log the new ones. -1 stands for no pin.
  connect(&model, &NotchModel::willChange, this, [&] {
    events << QStringLiteral("will:%1:%2").arg(model.games().size()).arg(model.pinnedId().value_or(-1));
  });
  connect(&model, &NotchModel::gamesChanged, this, [&] { events << QStringLiteral("games:%1").arg(model.games().size()); });
  connect(&model, &NotchModel::pinnedIdChanged, this, [&] { events << QStringLiteral("pin:%1").arg(model.pinnedId().value_or(-1)); });
  connect(&model, &NotchModel::opensOnClickChanged, this, [&] { events << QStringLiteral("click:%1").arg(model.opensOnClick()); });
  connect(&model, &NotchModel::opensAtLoginChanged, this, [&] { events << QStringLiteral("login:%1").arg(model.opensAtLogin()); });

  model.setGames(games(QStringLiteral("1,2")));
  model.setPinnedId(2);
  model.setPinnedId(2);
  model.setOpensOnClick(false);
  model.updateOpensAtLogin(true);
  // Repeating pin 2 and setting a click flag that is already false still produce a full pair of
  // events. Booleans are logged as 0 or 1.
  QCOMPARE(events, (QStringList{"will:0:-1", "games:2", "will:2:-1", "pin:2", "will:2:2", "pin:2", "will:2:2", "click:0",
                                "will:2:2", "login:1"}));
}

// The actions are replaceable callables that must be callable from the start. Asking for login
// start does not alter the flag by itself; updateOpensAtLogin() is what sets it.
void TestNotchModel::actionSlotsStartAsNoOps() {
  SettingsStore store(path());
  NotchModel model(store);
  model.openPicks();
  model.checkForUpdates();
  model.setOpensAtLogin(true);
  QCOMPARE(model.opensAtLogin(), false);
  bool asked = false;
  model.setOpensAtLogin = [&](bool on) { asked = on; };
  model.setOpensAtLogin(true);
  QVERIFY(asked);
}

QTEST_GUILESS_MAIN(TestNotchModel)
#include "tst_notch_model.moc"
