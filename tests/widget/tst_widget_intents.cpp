// The three intents, the reload stamp and the follow pill's rules.

#include "widget/live_activity_pill_rules.h"
#include "widget/shared_container.h"
#include "widget/widget_configuration.h"
#include "widget/widget_intents.h"
#include "widget/widget_records.h"
#include "widget/widget_reload.h"

#include "match/fenwa_props_bridge.h"
#include "widget/shared_dir_fixture.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tovlin;
using tovlin::test::SharedDirFixture;

namespace {

// Lets a plain QString table column carry an absent value: a null QString becomes nullopt, while
// an empty but non-null string stays a present value.
std::optional<QString> opt(const QString& s) { return s.isNull() ? std::nullopt : std::optional<QString>(s); }

}  // namespace

// Qt Test runs each private slot as a test, and a slot with a matching _data partner once per
// table row. Slots that touch the shared files create their own SharedDirFixture first, so it
// outlives the watchers declared after it.
class TestWidgetIntents : public QObject {
  Q_OBJECT

 private slots:
  void followThenUnfollow() {
    SharedDirFixture dir;
    ToggleWidgetFollowIntent{5, true, QStringLiteral("IND"), QStringLiteral("AUS"), QStringLiteral("2026-12-18T14:00:00Z")}.perform();
    QCOMPARE(readWidgetFollowedFixtureKinds().value(5), QStringLiteral("scheduled"));
    ToggleWidgetFollowIntent{5, false}.perform();
    QVERIFY(!readWidgetFollowedFixtureKinds().contains(5));
    const auto pending = decodeRecordArray<PendingFollowToggle>(dir.read(QStringLiteral("pending-follow-toggles.json")));
    // Two toggles were performed for fixture 5 but one record is left, because the later toggle
    // replaces the earlier one instead of queueing behind it.
    QCOMPARE(pending->size(), 1);
    QCOMPARE(pending->first().follow, false);
    QVERIFY(!pending->first().localCode);  // the unfollow carried no codes
  }

  // By the time a widget hears the reload, both files already hold the change.
  void reloadComesLast() {
    SharedDirFixture dir;
    WidgetReloadWatcher watcher{QLatin1String(kFenwaTeamWidgetKind)};
    bool sawChange = false;
    connect(&watcher, &WidgetReloadWatcher::reloadRequested, this, [&] {
      // The search runs on the raw JSON text, so it relies on compact output with no space after
      // the colon.
      sawChange = readWidgetFollowedFixtureKinds().value(9) == u"scheduled" &&
                  dir.read(QStringLiteral("pending-follow-toggles.json")).contains("\"fixtureId\":9");
    });
    QSignalSpy spy(&watcher, &WidgetReloadWatcher::reloadRequested);
    ToggleWidgetFollowIntent{9, true}.perform();
    // wait() counts only signals that arrive after it is called, so the reload has to come through
    // the event loop and not from inside perform().
    QVERIFY(spy.wait(1000));
    QVERIFY(sawChange);
  }

  void refreshReachesWatchersOfItsKindOnly() {
    SharedDirFixture dir;
    WidgetReloadWatcher mine{QLatin1String(kFenwaTeamWidgetKind)};
    WidgetReloadWatcher other(QStringLiteral("OtherWidget"));
    QSignalSpy mineSpy(&mine, &WidgetReloadWatcher::reloadRequested);
    QSignalSpy otherSpy(&other, &WidgetReloadWatcher::reloadRequested);
    RefreshFavouriteTeamWidgetIntent{}.perform();
    // The first signal is awaited before the second refresh, so the count of 2 below shows that a
    // watcher keeps reporting after its first reload.
    QVERIFY(mineSpy.wait(1000));
    RefreshFavouriteTeamWidgetIntent{}.perform();
    QTRY_COMPARE_WITH_TIMEOUT(mineSpy.size(), 2, 1000);
    QCOMPARE(otherSpy.size(), 0);
    // A kind that would climb out of its folder is refused with false. The disk check looks where
    // "../escape" would land from a folder directly under the root.
    QVERIFY(!reloadWidgetTimelines(QStringLiteral("../escape")));
    QVERIFY(!QFileInfo::exists(dir.root() + QStringLiteral("/escape")));
  }

  void selectTeamStoresAndReloads() {
    SharedDirFixture dir;
    const WidgetConfiguration config(dir.root() + QStringLiteral("/config/widget.json"));
    // The writer is a separate copy, and config is read both before and after the writes. Its
    // getters must therefore pick up what the writer stored, not a value held since construction.
    WidgetConfiguration writer = config;
    WidgetReloadWatcher watcher{QLatin1String(kFenwaTeamWidgetKind)};
    QSignalSpy spy(&watcher, &WidgetReloadWatcher::reloadRequested);
    QVERIFY(!config.team());
    const FenwaTeamEntity team{210, QStringLiteral("India Women"), QStringLiteral("IND-W"), QStringLiteral("https://x/210.png"),
                               QStringLiteral("women")};
    SelectTeamIntent{team}.perform(writer);
    QCOMPARE(config.team(), std::optional<FenwaTeamEntity>(team));
    writer.setPosition(QPoint(40, -20));
    QCOMPARE(config.team(), std::optional<FenwaTeamEntity>(team));  // the position did not cost the team
    QCOMPARE(config.position(), std::optional<QPoint>(QPoint(40, -20)));
    QVERIFY(spy.wait(1000));
  }

  // "Toss" and "Delayed" pass whatever the start. "NS" or an absent status needs a readable start
  // that is later than 45 minutes ago and earlier than 24 hours ahead, both ends excluded. With
  // now at 12:00 UTC, a start at 11:16 passes, while 11:15 and 12:00 the next day fail.
  void canSchedule_data() {
    QTest::addColumn<QString>("status");  // null: absent
    QTest::addColumn<QString>("start");   // null: absent
    QTest::addColumn<bool>("can");
    const QDateTime now = QDateTime(QDate(2026, 12, 18), QTime(12, 0), Qt::UTC);
    // Takes an offset in seconds from now, negative for the past: iso(7200) gives
    // 2026-12-18T14:00:00Z.
    auto iso = [&](qint64 secs) { return now.addSecs(secs).toString(Qt::ISODate); };
    QTest::newRow("toss, no start") << "Toss" << QString() << true;
    QTest::newRow("delayed, start long past") << "Delayed" << iso(-86400 * 3) << true;
    QTest::newRow("no status, 2 h ahead") << QString() << iso(7200) << true;
    QTest::newRow("NS, 44 min past") << "NS" << iso(-44 * 60) << true;
    QTest::newRow("NS, 45 min past") << "NS" << iso(-45 * 60) << false;
    QTest::newRow("NS, 50 min past") << "NS" << iso(-50 * 60) << false;
    QTest::newRow("NS, 23 h ahead") << "NS" << iso(23 * 3600) << true;
    QTest::newRow("NS, 24 h ahead") << "NS" << iso(24 * 3600) << false;
    QTest::newRow("NS, 25 h ahead") << "NS" << iso(25 * 3600) << false;
    QTest::newRow("fraction and zone") << "NS" << "2026-12-18T19:30:00.250+05:30" << true;  // 14:00 UTC
    QTest::newRow("date only") << "NS" << "2026-12-18" << false;
    QTest::newRow("no start") << "NS" << QString() << false;
    QTest::newRow("garbage") << "NS" << "soon" << false;
    QTest::newRow("postponed is not toss") << "Postp." << QString() << false;
  }
  void canSchedule() {
    QFETCH(QString, status);
    QFETCH(QString, start);
    QFETCH(bool, can);
    // Must be the same instant as in canSchedule_data, since the rows hold absolute times worked
    // out from it. Passing it in keeps the boundary rows independent of the real clock.
    const QDateTime now = QDateTime(QDate(2026, 12, 18), QTime(12, 0), Qt::UTC);
    QCOMPARE(canScheduleLiveActivity(opt(status), opt(start), now), can);
  }

  void pillStates_data() {
    QTest::addColumn<QString>("kind");  // null: not followed
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("title");
    // The tone travels as an int, which QFETCH can read without registering the enum as a
    // metatype.
    QTest::addColumn<int>("tone");
    QTest::addColumn<bool>("pressFollows");
    QTest::newRow("active") << "active" << "checkmark.circle.fill" << "Following on Lock Screen" << int(LiveActivityPillTone::green) << false;
    QTest::newRow("scheduled") << "scheduled" << "clock.fill" << "Scheduled for Lock Screen" << int(LiveActivityPillTone::secondary) << false;
    QTest::newRow("absent") << QString() << "iphone.radiowaves.left.and.right" << "Lock Screen Updates" << int(LiveActivityPillTone::primary) << true;
    // Look and action are decided separately: an unrecognised kind gets the unfollowed look, but a
    // press still unfollows because some kind is present.
    QTest::newRow("unknown looks unfollowed, unfollows")
        << "paused" << "iphone.radiowaves.left.and.right" << "Lock Screen Updates" << int(LiveActivityPillTone::primary) << false;
  }
  void pillStates() {
    QFETCH(QString, kind);
    QFETCH(QString, symbol);
    QFETCH(QString, title);
    QFETCH(int, tone);
    QFETCH(bool, pressFollows);
    const LiveActivityPillState s = liveActivityPillState(opt(kind));
    QCOMPARE(s.symbol, symbol);
    QCOMPARE(s.title, title);
    QCOMPARE(int(s.tone), tone);
    FenwaPropsBridge p;
    p.fixtureId = 77;
    p.localteamCode = QStringLiteral("IND");
    p.startingAtRaw = QStringLiteral("2026-12-18T14:00:00Z");
    // Only the local code is set on the bridge, so the checks below cover both cases: a given code
    // is passed on, and an unset one arrives as an absent optional instead of an empty string.
    const ToggleWidgetFollowIntent t = liveActivityPillToggle(p, opt(kind));
    QCOMPARE(t.fixtureId, 77);
    QCOMPARE(t.shouldFollow, pressFollows);
    QCOMPARE(t.localCode, p.localteamCode);
    QVERIFY(!t.visitorCode);
    QCOMPARE(t.startingAtRaw, p.startingAtRaw);
  }
};

// Runs under QCoreApplication, which supplies the event loop the spies wait on without needing a
// display. The moc include has to follow the class, as Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(TestWidgetIntents)
#include "tst_widget_intents.moc"
