// The application controller against a scripted backend on 127.0.0.1: its
// log lines, when it refreshes the island, which replies it applies, moments,
// and the pin and picks hooks.

#include "app/app_delegate.h"
#include "app/scripted_backend.h"
#include "settings/settings_store.h"
#include "picks/picks_view.h"
#include "picks/picks_window.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tovlin;
using namespace tovlin::test;
using namespace std::chrono_literals;

namespace {

// A complete island record with AUS, the visiting side, batting. The "full" row of
// islandLogLine_data spells out the log line it gives.
const QJsonObject kIndiaBatting{{"localteamCode", "IND"},   {"localteamScore", "180/4"},
                                {"visitorteamCode", "AUS"}, {"visitorteamScore", "120/3"},
                                {"visitorteamOvers", "15.2"}, {"battingTeamCode", "AUS"},
                                {"variant", "rich"}};

// Builds a record in which only the title varies. The moment_at that identifies a moment is not
// part of it: it sits beside content_state and is passed as the second argument of islandReply.
QJsonObject withMoment(const QString& title) {
  QJsonObject o{{"localteamCode", "IND"}, {"visitorteamCode", "AUS"}};
  o.insert("activeMomentTitle", title);
  return o;
}

// Lets queued deliveries run: each hop is one more turn of the event loop.
void runQueued(int hops) {
  for (int i = 0; i < hops; ++i) {
    bool done = false;
    // Qt delivers events posted to a thread in posting order, so once done is set, what was queued
    // before it has run. Work queued by that work needs the next hop.
    QMetaObject::invokeMethod(qApp, [&done] { done = true; }, Qt::QueuedConnection);
    while (!done) QCoreApplication::processEvents();
  }
}

// Holds what one test needs to run an AppDelegate: a temporary directory, the scripted backend,
// settings and the collected log. Members are destroyed in reverse order, so app must stay
// declared last: it goes first, while the settings, network manager and log lines it refers to
// still exist.
struct Harness {
  QTemporaryDir dir;
  ScriptedBackend backend;
  QNetworkAccessManager network;
  std::unique_ptr<SettingsStore> settings;
  QStringList lines;
  AppDelegate::Options options;
  // Read once, in make(). A test that changes this or options has to do so before make() or
  // launch().
  std::chrono::milliseconds deadline = LiveScores::kDefaultDeadline;
  std::unique_ptr<AppDelegate> app;

  Harness() {
    settings = std::make_unique<SettingsStore>(dir.filePath("settings.json"));
    // Opening at login is tested on its own; elsewhere it stays out of the way.
    settings->setValue("loginItemConfigured", true);
    settings->setValue("showTrayIcon", false);  // the tray has its own test
    // Lines are kept in the order logged, so tests can check their sequence as well as their text.
    options.log = [this](const QString& line) { lines << line; };
    // Timers far off unless a test wants them.
    options.listInterval = 1h;
    options.islandInterval = 1h;
  }

  // Builds the controller without starting it, for tests that call showMoment or setUpLoginItem
  // directly. The login entry goes under the temporary directory, so the autostart folder of
  // whoever runs the tests is left alone.
  AppDelegate& make() {
    auto config = BackendConfig::make(backend.baseUrl(), "test-anon-key");
    auto login = std::make_unique<LoginItem>(dir.filePath("autostart/tovlin-notch.desktop"), QStringList{"tovlin-notch"});
    app = std::make_unique<AppDelegate>(*settings, LiveScores(config.value(), &network, deadline), std::move(login), nullptr,
                                        options);
    return *app;
  }

  // Starts the controller, which sends the first list request. Its reply needs the event loop, so
  // a spy created after this returns still catches the result.
  AppDelegate& launch() {
    make().applicationDidFinishLaunching();
    return *app;
  }

  QStringList linesStartingWith(const QString& prefix) const {
    QStringList out;
    for (const QString& l : lines) {
      if (l.startsWith(prefix)) out << l;
    }
    return out;
  }
};

// Waits for the island reply of `id` to be handled.
bool waitIsland(AppDelegate& app, qint64 id) {
  // The spy counts from here on, so a refresh that finished earlier does not satisfy the wait.
  // Replies for other games may come first: each new signal starts another wait of up to 5 s, and
  // the result is false once one passes without a signal.
  QSignalSpy spy(&app, &AppDelegate::islandRefreshFinished);
  while (spy.wait(5000)) {
    for (const auto& args : spy) {
      if (args.value(0).toLongLong() == id) return true;
    }
  }
  return false;
}

}  // namespace

// Lets a ScriptedReply be stored in a QVariant, which the data tables below need for their
// columns.
Q_DECLARE_METATYPE(tovlin::test::ScriptedReply)

class TestAppDelegate : public QObject {
  Q_OBJECT

 private slots:
  void listLogLine_data() {
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("prefixOnly");
    QTest::newRow("two games") << gamesReply({game(1, "IND", "AUS", true), game(2, "ENG", "PAK")})
                               << "[tovlin-notch] 2 live: IND v AUS, ENG v PAK" << false;
    // The space after the colon stays even when no game follows it.
    QTest::newRow("no games") << gamesReply({}) << "[tovlin-notch] 0 live: " << false;
    QTest::newRow("server error") << ScriptedReply{503, "backend down"}
                                  << "[tovlin-notch] list fetch failed: HTTP 503: backend down" << false;
    // The id is text where a number belongs. Only the prefix is compared, and the test then asks
    // that some reason follows it.
    QTest::newRow("bad body") << ScriptedReply{200, R"({"games": [{"id": "x"}]})"}
                              << "[tovlin-notch] list fetch failed: " << true;
  }
  void listLogLine() {
    QFETCH(ScriptedReply, reply);
    QFETCH(QString, expected);
    QFETCH(bool, prefixOnly);
    Harness h;
    h.backend.listReplies = {reply};
    AppDelegate& app = h.launch();
    QSignalSpy done(&app, &AppDelegate::listRefreshFinished);
    QVERIFY(done.wait());
    const QString first = h.lines.value(0);
    if (prefixOnly) QVERIFY2(first.startsWith(expected) && first.size() > expected.size(), qPrintable(first));
    else QCOMPARE(first, expected);
  }

  void failedListKeepsTheGames() {
    Harness h;
    h.backend.listReplies = {gamesReply({game(1, "IND", "AUS")}), ScriptedReply{500, "oops"}};
    AppDelegate& app = h.launch();
    QSignalSpy done(&app, &AppDelegate::listRefreshFinished);
    QVERIFY(done.wait());
    app.refreshList();
    QVERIFY(done.wait());
    // The first, successful refresh logs "1 live: ...", which does not match this prefix, so
    // value(0) is the line of the failed one.
    QCOMPARE(h.linesStartingWith("[tovlin-notch] list").value(0), QString("[tovlin-notch] list fetch failed: HTTP 500: oops"));
    // The 500 reply must not empty the model: the game from the first reply is still there.
    QCOMPARE(app.model().games().size(), 1);
  }

  void islandLogLine_data() {
    QTest::addColumn<QJsonObject>("state");
    QTest::addColumn<QString>("expected");
    QTest::newRow("full") << kIndiaBatting << "[tovlin-notch] island 7: IND 180/4 v AUS 120/3 15.2 batting=AUS variant=rich";
    // Shows the fallback for each absent field: "?" for a team code, "-" for a score, the batting
    // side and the variant, and nothing for the overs, which leaves two spaces in a row.
    QTest::newRow("empty record") << QJsonObject() << "[tovlin-notch] island 7: ? - v ? -  batting=- variant=-";
    // A number where the team code should be text spoils the record, and the line is then the same
    // as for an empty one.
    QTest::newRow("undecodable record") << QJsonObject{{"localteamCode", 5}}
                                        << "[tovlin-notch] island 7: ? - v ? -  batting=- variant=-";
  }
  void islandLogLine() {
    QFETCH(QJsonObject, state);
    QFETCH(QString, expected);
    Harness h;
    h.backend.listReplies = {gamesReply({game(7, "IND", "AUS")})};
    h.backend.islandReplies = {islandReply(state)};
    AppDelegate& app = h.launch();
    QVERIFY(waitIsland(app, 7));
    QCOMPARE(h.linesStartingWith("[tovlin-notch] island "), QStringList{expected});
    // Holds for all three rows: an empty or undecodable record still counts as a loaded state,
    // unlike a failed fetch, which leaves no props.
    QVERIFY(app.model().props().has_value());
  }

  // The list refresh asks for the island only when the shown game changed or nothing is loaded.
  void listRefreshTriggersIsland() {
    Harness h;
    // In both lists the shown game is the one that is marked international and comes first: game 1
    // here, game 2 in bFirst. The queue gives aFirst to the launch and to the first refresh, then
    // bFirst.
    const ScriptedReply aFirst = gamesReply({game(1, "IND", "AUS", true), game(2, "ENG", "PAK")});
    const ScriptedReply bFirst = gamesReply({game(2, "ENG", "PAK", true), game(1, "IND", "AUS")});
    h.backend.listReplies = {aFirst, aFirst, bFirst};
    AppDelegate& app = h.launch();
    QSignalSpy asked(&app, &AppDelegate::islandRequested);
    QSignalSpy listed(&app, &AppDelegate::listRefreshFinished);
    QVERIFY(waitIsland(app, 1));
    // The launch request is counted although the spy was made after launch(), because the island
    // is asked for only once the list reply has come in.
    QCOMPARE(asked.size(), 1);

    app.refreshList();  // same shown game, state loaded
    QVERIFY(listed.wait());
    // There is no further wait: a request caused by a list refresh has been made by the time the
    // wait for that refresh returns, so a needless one would show up here.
    QCOMPARE(asked.size(), 1);

    app.refreshList();  // game 2 is shown now
    QVERIFY(listed.wait());
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.last().value(0).toLongLong(), 2);
  }

  // The counterpart of listRefreshTriggersIsland: the shown game stays the same, but the 500 reply
  // left no props, and that alone makes the next list refresh ask again. The count goes from 1 at
  // launch to 2.
  void failedIslandLeavesListRefreshAsking() {
    Harness h;
    const ScriptedReply games = gamesReply({game(1, "IND", "AUS")});
    h.backend.listReplies = {games};
    h.backend.islandReplies = {ScriptedReply{500, "down"}};
    AppDelegate& app = h.launch();
    QSignalSpy asked(&app, &AppDelegate::islandRequested);
    QSignalSpy listed(&app, &AppDelegate::listRefreshFinished);
    QVERIFY(waitIsland(app, 1));
    app.refreshList();  // nothing loaded: asks again although the shown game is the same
    QVERIFY(listed.wait());
    QCOMPARE(asked.size(), 2);
  }

  void timersRepeat() {
    Harness h;
    h.options.listInterval = 40ms;
    h.options.islandInterval = 25ms;
    h.backend.listReplies = {gamesReply({game(1, "IND", "AUS")})};
    h.backend.islandReplies = {islandReply(kIndiaBatting)};
    h.launch();
    // Three requests are more than the launch request and a single tick would give, so the timer
    // has to fire repeatedly. The backend repeats its last reply, so the queues cannot run dry.
    QTRY_VERIFY(h.backend.listRequests >= 3);
    QTRY_VERIFY(h.backend.islandRequests.size() >= 4);
  }

  void noShownGameClearsProps() {
    Harness h;
    h.backend.listReplies = {gamesReply({game(1, "IND", "AUS")}), gamesReply({})};
    h.backend.islandReplies = {islandReply(kIndiaBatting)};
    AppDelegate& app = h.launch();
    QVERIFY(waitIsland(app, 1));
    QSignalSpy listed(&app, &AppDelegate::listRefreshFinished);
    app.refreshList();
    QVERIFY(listed.wait());
    QVERIFY(!app.model().props());
    // Clearing the props does not clear lastIslandId: it still names game 1 after the list has
    // become empty.
    QCOMPARE(app.lastIslandId(), std::optional<qint64>(1));
  }

  // A reply for a game that is no longer shown changes nothing; failed, it
  // still logs its one line.
  void staleReplyIsDropped_data() {
    QTest::addColumn<ScriptedReply>("late");
    QTest::addColumn<QStringList>("failureLines");
    QTest::newRow("late success") << islandReply(kIndiaBatting) << QStringList{};
    QTest::newRow("late failure") << ScriptedReply{500, "down"}
                                  << QStringList{"[tovlin-notch] island fetch failed: HTTP 500: down (its game is no longer shown)"};
  }
  // Game 1's request is held open while pinning game 2 moves the shown game and brings its reply.
  // Only then is game 1 answered, with a success or a 500, and the model must go on showing game 2
  // in either case.
  void staleReplyIsDropped() {
    QFETCH(ScriptedReply, late);
    QFETCH(QStringList, failureLines);
    Harness h;
    h.backend.listReplies = {gamesReply({game(1, "IND", "AUS", true), game(2, "ENG", "PAK")})};
    ScriptedReply held;
    held.hold = true;
    h.backend.islandReplies = {held, islandReply({{"localteamCode", "ENG"}, {"visitorteamCode", "PAK"}})};
    AppDelegate& app = h.launch();
    // The backend deals out replies in the order requests arrive. Pinning before game 1's request
    // has arrived could give the held reply to game 2.
    QTRY_COMPARE(h.backend.heldCount(), 1);

    app.model().setPinnedId(2);
    QVERIFY(waitIsland(app, 2));
    QCOMPARE(app.model().props()->localteamCode, std::optional<QString>("ENG"));

    h.backend.answerHeld(0, late);
    // islandRefreshFinished is emitted for the dropped reply too, which gives the test a point
    // from which nothing more is expected of it.
    QVERIFY(waitIsland(app, 1));
    QCOMPARE(app.model().props()->localteamCode, std::optional<QString>("ENG"));
    QVERIFY(!app.model().islandUnavailable());
    QCOMPARE(h.linesStartingWith("[tovlin-notch] island 2:"),
             QStringList{"[tovlin-notch] island 2: ENG - v PAK -  batting=- variant=-"});
    QCOMPARE(h.linesStartingWith("[tovlin-notch] island 1:"), QStringList{});
    QCOMPARE(h.linesStartingWith("[tovlin-notch] island fetch failed"), failureLines);
    // A late failure must not mark the island as failing either, since game 2 has loaded properly.
    QVERIFY(!app.model().health().islandFailingSince);
  }

  // Reply 1 held while reply 2 comes at once: the late, older reply neither
  // takes the score back nor opens the same moment again; failed, it still
  // logs its one line.
  void olderIslandReplyNeverOverwritesANewerOne_data() {
    QTest::addColumn<ScriptedReply>("late");
    QTest::addColumn<QStringList>("failureLines");
    // Both this reply and the newer one carry "t1", so a second WICKET line in the log would mean
    // that the late reply was applied.
    QTest::newRow("older success") << islandReply(QJsonObject{{"localteamCode", "IND"}, {"localteamScore", "100/1"},
                                                              {"activeMomentTitle", "WICKET"}},
                                                  "t1")
                                   << QStringList{};
    QTest::newRow("older failure") << ScriptedReply{500, "down"}
                                   << QStringList{"[tovlin-notch] island fetch failed: HTTP 500: down (a newer reply is shown)"};
  }
  // Unlike staleReplyIsDropped, both requests are for the same game, so the game id cannot tell
  // them apart; the order in which they were sent has to.
  void olderIslandReplyNeverOverwritesANewerOne() {
    QFETCH(ScriptedReply, late);
    QFETCH(QStringList, failureLines);
    Harness h;
    h.backend.listReplies = {gamesReply({game(1, "IND", "AUS")})};
    ScriptedReply held;
    held.hold = true;
    h.backend.islandReplies = {held, islandReply(QJsonObject{{"localteamCode", "IND"}, {"localteamScore", "150/2"},
                                                             {"activeMomentTitle", "WICKET"}},
                                                 "t1")};
    AppDelegate& app = h.launch();
    QTRY_COMPARE(h.backend.heldCount(), 1);
    // Sent while the first request is still open. It takes the second scripted reply, 150/2, which
    // arrives before the held one.
    app.refreshIsland();
    QVERIFY(waitIsland(app, 1));
    QCOMPARE(app.model().props()->localteamScore, std::optional<QString>("150/2"));

    h.backend.answerHeld(0, late);
    QVERIFY(waitIsland(app, 1));
    // Applying the late success would show 100/1, and applying the late failure would clear the
    // props.
    QCOMPARE(app.model().props()->localteamScore, std::optional<QString>("150/2"));
    QVERIFY(!app.model().islandUnavailable());
    QCOMPARE(h.linesStartingWith("[tovlin-notch] moment: "), QStringList{"[tovlin-notch] moment: WICKET"});
    QCOMPARE(h.linesStartingWith("[tovlin-notch] island fetch failed"), failureLines);
  }

  // A stalled request overtaken by a newer reply times out later: one line, nothing else changes.
  void overtakenStallLogsItsTimeout() {
    Harness h;
    // Must be set before launch(). The held request is never answered, so this deadline ends it,
    // and it is the 0.4 s in the expected line.
    h.deadline = 400ms;
    h.backend.listReplies = {gamesReply({game(1, "IND", "AUS")})};
    ScriptedReply held;
    held.hold = true;
    h.backend.islandReplies = {held, islandReply(kIndiaBatting)};
    AppDelegate& app = h.launch();
    QTRY_COMPARE(h.backend.heldCount(), 1);
    app.refreshIsland();
    QVERIFY(waitIsland(app, 1));
    QCOMPARE(app.model().props()->localteamScore, std::optional<QString>("180/4"));
    // Waits for the same id a second time: the first wait saw the newer reply, this one sees the
    // stalled request end by its deadline.
    QVERIFY(waitIsland(app, 1));
    QCOMPARE(h.linesStartingWith("[tovlin-notch] island fetch failed"),
             QStringList{"[tovlin-notch] island fetch failed: timed out after 0.4 s (a newer reply is shown)"});
    QCOMPARE(app.model().props()->localteamScore, std::optional<QString>("180/4"));
    QVERIFY(!app.model().islandUnavailable());
    QVERIFY(!app.model().health().islandFailingSince);
  }

  // A moment opens once, even when a later reply brings back an earlier one.
  void momentIsNeverAnnouncedTwice() {
    Harness h;
    h.backend.listReplies = {gamesReply({game(1, "IND", "AUS")})};
    // The moment_at values run t1, t2, t1. Comparing with just the latest one would let the third
    // reply announce WICKET again, so earlier ones have to be remembered as well.
    h.backend.islandReplies = {islandReply(withMoment("WICKET"), "t1"), islandReply(withMoment("FOUR"), "t2"),
                               islandReply(withMoment("WICKET"), "t1")};
    AppDelegate& app = h.launch();
    QVERIFY(waitIsland(app, 1));
    for (int i = 0; i < 2; ++i) {
      app.refreshIsland();
      QVERIFY(waitIsland(app, 1));
    }
    QCOMPARE(h.linesStartingWith("[tovlin-notch] moment: "),
             (QStringList{"[tovlin-notch] moment: WICKET", "[tovlin-notch] moment: FOUR"}));
  }

  // What the picks command saves reaches the running notch, and a setting the
  // notch saves afterwards keeps it.
  void picksSavedByAnotherProcessShowWithinASecond() {
    Harness h;
    h.backend.listReplies = {gamesReply({game(1, "IND", "AUS")})};
    AppDelegate& app = h.launch();
    QSignalSpy changed(&app.model().picks(), &Picks::changed);
    {
      // A second store on the same file plays the other process. The inner scope ends it before
      // the waiting starts, so the change can reach the app only through the file.
      SettingsStore command(h.dir.filePath("settings.json"));
      Picks picks(command);
      picks.toggle(PickTeam{42, "India"});
    }
    QElapsedTimer t;
    t.start();
    QTRY_COMPARE_WITH_TIMEOUT(app.model().picks().teams().size(), qsizetype(1), 1000);
    QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(app.model().picks().teams().first().id, 42);
    // One save from outside gives one change signal, not one for each look at the file.
    QCOMPARE(changed.size(), 1);

    // Saves an unrelated key from the running app. Writing back an old copy of the whole file
    // would lose the pick made outside, so the store opened next reads both values from disk.
    app.model().setOpensOnClick(true);
    SettingsStore after(h.dir.filePath("settings.json"));
    QVERIFY(after.value("picks.v2").toByteArray().contains("42"));
    QCOMPARE(after.value("opensOnClick"), QVariant(true));
  }

  void failureThenSuccess() {
    Harness h;
    h.backend.listReplies = {gamesReply({game(1, "IND", "AUS")})};
    h.backend.islandReplies = {islandReply(kIndiaBatting), ScriptedReply{502, "gateway down"},
                               islandReply(kIndiaBatting)};
    AppDelegate& app = h.launch();
    QVERIFY(waitIsland(app, 1));
    QVERIFY(app.model().props());

    app.refreshIsland();
    QVERIFY(waitIsland(app, 1));
    // This failure belongs to the shown game and no newer reply has arrived, so it does clear the
    // props, unlike the late failures in the tests above.
    QVERIFY(!app.model().props());
    QVERIFY(app.model().islandUnavailable());
    QCOMPARE(h.lines.last(), QString("[tovlin-notch] island fetch failed: HTTP 502: gateway down"));

    app.refreshIsland();
    QVERIFY(waitIsland(app, 1));
    QVERIFY(app.model().props());
    // One good reply is enough to lift the unavailable state; the app need not be restarted or the
    // game changed.
    QVERIFY(!app.model().islandUnavailable());
  }

  // Each row: the island replies in order (title, moment_at), and the moment lines they give.
  void moments_data() {
    QTest::addColumn<QList<ScriptedReply>>("replies");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("same moment_at opens once")
        << QList<ScriptedReply>{islandReply(withMoment("WICKET"), "t1"), islandReply(withMoment("WICKET"), "t1"),
                                islandReply(withMoment("FOUR"), "t2")}
        << QStringList{"[tovlin-notch] moment: WICKET", "[tovlin-notch] moment: FOUR"};
    // The empty title must not use up "t1": the second reply has the same moment_at and still
    // opens, now that there is a title to show.
    QTest::newRow("empty title waits for the title")
        << QList<ScriptedReply>{islandReply(withMoment(""), "t1"), islandReply(withMoment("FIFTY"), "t1")}
        << QStringList{"[tovlin-notch] moment: FIFTY"};
    // The first reply has no moment_at and the second has the number 3 instead of text. Neither
    // opens a moment, although both have a title.
    QTest::newRow("no moment_at, no moment")
        << QList<ScriptedReply>{islandReply(withMoment("WICKET")), islandReply(withMoment("WICKET"), QJsonValue(3))}
        << QStringList{};
  }
  void moments() {
    QFETCH(QList<ScriptedReply>, replies);
    QFETCH(QStringList, expected);
    Harness h;
    h.backend.listReplies = {gamesReply({game(1, "IND", "AUS")})};
    h.backend.islandReplies = replies;
    AppDelegate& app = h.launch();
    QVERIFY(waitIsland(app, 1));
    // Starts at 1 because launch() has already used the first reply. Waiting inside the loop keeps
    // one request open at a time, so the replies are handled in the order of the row.
    for (int i = 1; i < replies.size(); ++i) {
      app.refreshIsland();
      QVERIFY(waitIsland(app, 1));
    }
    QCOMPARE(h.linesStartingWith("[tovlin-notch] moment: "), expected);
    QCOMPARE(app.model().momentShowing(), !expected.isEmpty());
    if (!expected.isEmpty()) {
      // The moment is announced before the island line of the same reply.
      const qsizetype moment = h.lines.indexOf(expected.first());
      QVERIFY(h.lines.value(moment + 1).startsWith("[tovlin-notch] island 1: "));
    }
  }

  void secondMomentExtendsTheOpenTime() {
    Harness h;
    // The first moment alone would close about 400 ms after the start. The second comes at about
    // 200 ms, so the closing has to move to about 600 ms; the check below measures it from the
    // second call.
    h.options.momentDuration = 400ms;
    AppDelegate& app = h.make();
    QElapsedTimer clock;
    qint64 secondAt = -1;
    clock.start();
    app.showMoment("WICKET");
    QTimer::singleShot(200ms, &app, [&] {
      app.showMoment("FIFTY");
      secondAt = clock.elapsed();
    });
    // Created after the first showMoment, whose signal is therefore not counted. The two expected
    // signals come from the second call, although a moment is already showing, and from the
    // closing.
    QSignalSpy changed(&app.model(), &NotchModel::momentShowingChanged);
    QTRY_VERIFY_WITH_TIMEOUT(!app.model().momentShowing(), 3000);
    const qint64 closedAt = clock.elapsed();
    QVERIFY(secondAt > 0);
    // The full time, never early (a coarse timer fires up to 5 % early).
    QVERIFY2(closedAt - secondAt >= 400, qPrintable(QString::number(closedAt - secondAt)));
    QCOMPARE(changed.size(), 2);  // opened again, closed once
    QCOMPARE(h.lines, (QStringList{"[tovlin-notch] moment: WICKET", "[tovlin-notch] moment: FIFTY"}));
  }

  void pinHookClearsAndRefreshes() {
    Harness h;
    h.backend.listReplies = {gamesReply({game(1, "IND", "AUS", true), game(2, "ENG", "PAK")})};
    // The first request fails on purpose, so that pinning has an unavailable state to clear.
    h.backend.islandReplies = {ScriptedReply{500, "down"}, islandReply(kIndiaBatting)};
    AppDelegate& app = h.launch();
    QVERIFY(waitIsland(app, 1));
    QVERIFY(app.model().islandUnavailable());

    QSignalSpy asked(&app, &AppDelegate::islandRequested);
    app.model().setPinnedId(2);
    // wait() sees only signals that arrive while it runs, so this also requires the request to
    // come later from the event loop and not from inside setPinnedId.
    QVERIFY(asked.wait());
    QCOMPARE(asked.first().value(0).toLongLong(), 2);
    // Checked between the request and its reply: the old game's state is already gone, so it
    // cannot be shown under the newly pinned game.
    QVERIFY(!app.model().props());
    QVERIFY(!app.model().islandUnavailable());
    QVERIFY(waitIsland(app, 2));
    QVERIFY(app.model().props());
  }

  // Team 55 plays in game 1 (shown, international); team 77 in game 2.
  void picksHook_data() {
    QTest::addColumn<bool>("pinned");
    QTest::addColumn<qint64>("team");
    QTest::addColumn<qint64>("requested");  // 0: no island request
    // Without dropping the pin, game 1 would stay shown whatever team is picked. The request for
    // game 2 shows that the pin is gone and that the pick decides.
    QTest::newRow("pick clears the pin") << true << qint64(77) << qint64(2);
    QTest::newRow("pick moves the shown game") << false << qint64(77) << qint64(2);
    // Team 55 plays in game 1, which is shown already, so there is no new game to ask for and the
    // loaded state stays.
    QTest::newRow("pick keeps the shown game") << false << qint64(55) << qint64(0);
  }
  void picksHook() {
    QFETCH(bool, pinned);
    QFETCH(qint64, team);
    QFETCH(qint64, requested);
    Harness h;
    // Stored before launch(), so the controller starts with game 1 already pinned.
    if (pinned) h.settings->setValue("pinnedId", qint64(1));
    h.backend.listReplies = {gamesReply({game(1, "IND", "AUS", true, {55}), game(2, "ENG", "PAK", false, {77})})};
    h.backend.islandReplies = {islandReply(kIndiaBatting)};
    AppDelegate& app = h.launch();
    QVERIFY(waitIsland(app, 1));

    QSignalSpy asked(&app, &AppDelegate::islandRequested);
    QSignalSpy redraw(&app.model(), &NotchModel::willChange);
    app.model().picks().toggle(PickTeam{team, "Team"});
    if (requested) {
      QVERIFY(asked.wait());
      QCOMPARE(asked.size(), 1);
      QCOMPARE(asked.first().value(0).toLongLong(), requested);
      QVERIFY(!app.model().props());
      QVERIFY(!app.model().pinnedId());
    } else {
      // There is no signal to wait for when nothing should happen. Running queued work first gives
      // a wrong request the chance to appear before the count is read.
      runQueued(4);
      QCOMPARE(asked.size(), 0);
      QVERIFY(app.model().props());
      QVERIFY(redraw.size() >= 1);  // the new order is still drawn
    }
  }

  void loginItemIsRegisteredOnce() {
    Harness h;
    // Takes back the flag set by the Harness constructor, so that this counts as a first start.
    h.settings->remove("loginItemConfigured");
    AppDelegate& app = h.make();
    const QString entry = h.dir.filePath("autostart/tovlin-notch.desktop");
    app.setUpLoginItem();
    QVERIFY(QFile::exists(entry));
    QVERIFY(app.model().opensAtLogin());
    QCOMPARE(h.settings->value("loginItemConfigured"), QVariant(true));
    // The first start says where the entry is and how to turn it off, once.
    const QStringList said = h.linesStartingWith("[tovlin-notch] first start: opening at login");
    QCOMPARE(said.size(), 1);
    QVERIFY(said.first().contains(entry) && said.first().contains("\"Launch at login\""));

    // Switching the setting off removes the entry itself, not just the model's value.
    app.model().setOpensAtLogin(false);
    QVERIFY(!QFile::exists(entry));
    QVERIFY(!app.model().opensAtLogin());

    // The stored flag decides, not the missing file. Otherwise each start would bring back an
    // entry that the user has turned off.
    app.setUpLoginItem();  // already configured: not registered again
    QVERIFY(!QFile::exists(entry));
    QCOMPARE(h.linesStartingWith("[tovlin-notch] first start").size(), 1);
  }

  void picksWindowIsReused() {
    Harness h;
    AppDelegate& app = h.launch();
    QVERIFY(!app.picksWindow());
    app.model().openPicks();
    QDialog* window = app.picksWindow()->window();
    QVERIFY(window && window->isVisible());
    // A QPointer turns null when its object is deleted, which is how the check after reopening can
    // tell that the old view is really gone.
    QPointer<PicksView> view = app.picksWindow()->view();
    app.model().openPicks();  // still open: same view
    QCOMPARE(app.picksWindow()->window(), window);
    QCOMPARE(app.picksWindow()->view(), view.data());
    window->close();
    app.model().openPicks();  // reopened: the same window with a fresh view
    QCOMPARE(app.picksWindow()->window(), window);
    // The window is kept but its former view must already be deleted when openPicks returns, not
    // merely hidden or replaced.
    QVERIFY(view.isNull());
    QVERIFY(app.picksWindow()->view());
  }
};

// Not the guiless variant that tst_accessory uses: picksWindowIsReused shows a real dialog, which
// needs a QApplication.
QTEST_MAIN(TestAppDelegate)
#include "tst_app_delegate.moc"
