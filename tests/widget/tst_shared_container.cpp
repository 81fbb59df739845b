// The shared files: their formats, the edge cases of each operation, and what
// other processes writing at the same time can and cannot do to them.

#include "widget/shared_container.h"
#include "widget/widget_records.h"

#include "widget/shared_dir_fixture.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>

using namespace tovlin;
using tovlin::test::SharedDirFixture;

namespace {

// The names are spelled out as literals, so renaming a file in the shared folder fails these
// tests.
const QString kFollowed = QStringLiteral("followed-fixtures.json");
const QString kPending = QStringLiteral("pending-follow-toggles.json");
const QString kCache = QStringLiteral("teams-cache.json");
const QString kLog = QStringLiteral("debug-log.txt");

// "5+ 6- 5+": follow 5, unfollow 6, follow 5.
void runFollowOps(const QString& ops, void (*apply)(qint64, bool)) {
  // The last character is the sign and the rest is the id: "5+" gives 5 and true. Any ending other
  // than a plus counts as an unfollow.
  for (const QString& op : ops.split(u' ', Qt::SkipEmptyParts)) apply(op.chopped(1).toLongLong(), op.endsWith(u'+'));
}

// A function pointer carries no default arguments, so these wrappers give both operations the
// two-argument shape runFollowOps() takes. queueOp leaves out the codes and the start time, which
// pendingToggles() relies on.
void followOp(qint64 id, bool follow) { applyOptimisticFollowedFixture(id, follow); }
void queueOp(qint64 id, bool follow) { queuePendingFollowToggle(id, follow); }

}  // namespace

// Most tests plant bytes, call an operation and compare the file's exact bytes, so key order and
// spacing count as part of the format. The last two start separate writer processes, which inherit
// the shared folder from the fixture through the environment.
class TestSharedContainer : public QObject {
  Q_OBJECT

 private slots:
  void followedFixtures_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("ops");
    QTest::addColumn<QByteArray>("after");
    const QByteArray three = "[{\"fixtureId\":3,\"kind\":\"active\"},{\"fixtureId\":5,\"kind\":\"active\"},{\"fixtureId\":7,\"kind\":\"x\"}]";
    QTest::newRow("follow into a missing file") << QByteArray() << "5+" << QByteArray("[{\"fixtureId\":5,\"kind\":\"scheduled\"}]");
    QTest::newRow("follow twice: one record")
        << QByteArray() << "5+ 5+" << QByteArray("[{\"fixtureId\":5,\"kind\":\"scheduled\"}]");
    QTest::newRow("unfollow keeps the others' order")
        << three << "5-" << QByteArray("[{\"fixtureId\":3,\"kind\":\"active\"},{\"fixtureId\":7,\"kind\":\"x\"}]");
    // The old record is removed and a new one appended, so 3, 5, 7 becomes 5, 7, 3, and the
    // earlier "active" gives way to "scheduled".
    QTest::newRow("following an active fixture moves it last as scheduled")
        << three << "3+"
        << QByteArray("[{\"fixtureId\":5,\"kind\":\"active\"},{\"fixtureId\":7,\"kind\":\"x\"},{\"fixtureId\":3,\"kind\":\"scheduled\"}]");
    QTest::newRow("duplicates of the fixture all go")
        << QByteArray("[{\"fixtureId\":5,\"kind\":\"active\"},{\"fixtureId\":6,\"kind\":\"active\"},{\"fixtureId\":5,\"kind\":\"scheduled\"}]")
        << "5-" << QByteArray("[{\"fixtureId\":6,\"kind\":\"active\"}]");
    // The list is rewritten from its decoded records even when nothing is removed, which is why
    // the unknown "extra" key disappears.
    QTest::newRow("unfollow of an unknown fixture writes the list back")
        << QByteArray("[{\"fixtureId\":6,\"kind\":\"active\",\"extra\":1}]") << "9-" << QByteArray("[{\"fixtureId\":6,\"kind\":\"active\"}]");
  }
  void followedFixtures() {
    QFETCH(QByteArray, before);
    QFETCH(QString, ops);
    QFETCH(QByteArray, after);
    SharedDirFixture dir;
    // An empty "before" must leave the file missing; writing it would create a file of zero bytes,
    // which is another case.
    if (!before.isEmpty()) dir.write(kFollowed, before);
    runFollowOps(ops, followOp);
    QCOMPARE(dir.read(kFollowed), after);
  }

  // Any record that fails to decode makes the whole read come back empty, so callers see either
  // all the fixtures or none.
  void followedKindsRead_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("kindOf5");
    QTest::addColumn<int>("entries");
    QTest::newRow("later record wins") << QByteArray("[{\"fixtureId\":5,\"kind\":\"active\"},{\"fixtureId\":5,\"kind\":\"scheduled\"}]")
                                       << "scheduled" << 1;
    QTest::newRow("missing file") << QByteArray() << QString() << 0;
    QTest::newRow("not JSON") << QByteArray("[{") << QString() << 0;
    // The second id is a string, not a number. The valid record for 5 is lost with it, hence zero
    // entries rather than one.
    QTest::newRow("one bad record fails all")
        << QByteArray("[{\"fixtureId\":5,\"kind\":\"active\"},{\"fixtureId\":\"6\",\"kind\":\"active\"}]") << QString() << 0;
    QTest::newRow("fractional id fails") << QByteArray("[{\"fixtureId\":5.5,\"kind\":\"active\"}]") << QString() << 0;
    QTest::newRow("object, not array") << QByteArray("{\"fixtureId\":5,\"kind\":\"active\"}") << QString() << 0;
  }
  void followedKindsRead() {
    QFETCH(QByteArray, file);
    QFETCH(QString, kindOf5);
    QFETCH(int, entries);
    SharedDirFixture dir;
    if (!file.isEmpty()) dir.write(kFollowed, file);
    const QMap<qint64, QString> kinds = readWidgetFollowedFixtureKinds();
    QCOMPARE(kinds.size(), entries);
    // For an absent fixture value() returns a null string, which matches the QString() in the
    // failing rows.
    QCOMPARE(kinds.value(5), kindOf5);
  }

  void readingDoesNotCreateTheFolder() {
    SharedDirFixture dir;
    QVERIFY(readWidgetFollowedFixtureKinds().isEmpty());
    QVERIFY(!readWidgetUserId());
    // The fixture creates the root but not this folder, so if it exists here, one of the two reads
    // made it.
    QVERIFY(!QFileInfo::exists(dir.identity()));
  }

  void pendingToggles() {
    SharedDirFixture dir;
    // A later toggle replaces the fixture's earlier one and goes to the end. After 5+ 6+ the queue
    // is 5, 6; then 5- drops the first entry and appends an unfollow, leaving 6, 5.
    runFollowOps(QStringLiteral("5+ 6+ 5-"), queueOp);
    auto list = decodeRecordArray<PendingFollowToggle>(dir.read(kPending));
    QVERIFY(list.ok());
    QCOMPARE(list->size(), 2);
    QCOMPARE(list->at(0).fixtureId, 6);
    QCOMPARE(list->at(1).fixtureId, 5);
    QCOMPARE(list->at(1).follow, false);
    // Without codes and start time those keys are left out, and the order of the rest holds.
    const char* barePattern = "^\\[\\{\"fixtureId\":6,\"follow\":true,\"queuedAt\":\"(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ)\"\\},";
    // The pattern is anchored at the opening bracket and runs to the comma after the first record,
    // so an extra key anywhere in that record would break the match.
    const QRegularExpression bare(QString::fromLatin1(barePattern));
    const auto m = bare.match(QString::fromUtf8(dir.read(kPending)));
    QVERIFY2(m.hasMatch(), dir.read(kPending).constData());
    const QDateTime queued = QDateTime::fromString(m.captured(1), Qt::ISODate);
    // The time is taken from the real clock, so it is only checked to lie within a minute of now.
    QVERIFY(qAbs(queued.secsTo(QDateTime::currentDateTimeUtc())) < 60);

    // Queuing 6 again with details replaces its bare record. The start time must come through
    // exactly as passed, milliseconds included, and the expected text stops before the value of
    // queuedAt because that varies.
    queuePendingFollowToggle(6, true, QStringLiteral("IND"), QStringLiteral("AUS"), QStringLiteral("2026-12-18T14:00:00.000Z"));
    QVERIFY(dir.read(kPending).contains(
        "{\"fixtureId\":6,\"follow\":true,\"localCode\":\"IND\",\"visitorCode\":\"AUS\",\"startingAtRaw\":\"2026-12-18T14:00:00.000Z\",\"queuedAt\":\""));
  }

  void corruptQueueIsKeptAside() {
    SharedDirFixture dir;
    dir.write(kPending, "[{\"fixtureId\":1,");
    queuePendingFollowToggle(2, true);
    // Toggles in an unreadable queue can't be recovered by the writer, so its bytes are preserved
    // unchanged under another name before the new queue takes its place.
    QCOMPARE(dir.read(kPending + QStringLiteral(".corrupt")), QByteArray("[{\"fixtureId\":1,"));
    // The new queue holds only the toggle just added; nothing is salvaged from the broken bytes.
    QCOMPARE(decodeRecordArray<PendingFollowToggle>(dir.read(kPending))->size(), 1);
    QVERIFY(dir.logMessages().last().contains(QStringLiteral("pending-follow-toggles.json could not be read")));
  }

  void teamsCache() {
    SharedDirFixture dir;
    dir.write(kCache, "[{\"id\":10,\"name\":\"India\"},{\"id\":11,\"name\":\"Old\",\"code\":\"GT\",\"gender\":\"men\"},"
                      "{\"id\":11,\"name\":\"Gujarat Thunder\",\"code\":\"GT\",\"logo_url\":\"https://x/11.png\",\"gender\":\"women\"}]");
    const QMap<qint64, FenwaTeamEntity> cache = readTeamsCache();
    QCOMPARE(cache.size(), 2);
    // The row for 10 has neither code nor gender, and reads as an empty code and "men"; a missing
    // logo stays nullopt.
    QCOMPARE(cache[10], (FenwaTeamEntity{10, QStringLiteral("India"), QString(), std::nullopt, QStringLiteral("men")}));
    QCOMPARE(cache[11].name, QStringLiteral("Gujarat Thunder"));  // a later row replaces an earlier one
    QCOMPARE(cache[11].subtitle(), QStringLiteral("GT · Women's"));

    // A merge rewrites the whole file, not just the new row: the duplicate 11 shrinks to one
    // record and the defaults for 10 are written out, while a missing logo_url is still left out.
    mergeIntoTeamsCache({FenwaTeamEntity{12, QStringLiteral("Lucknow"), QStringLiteral("LSG"), std::nullopt}});
    QCOMPARE(dir.read(kCache),
             QByteArray("[{\"id\":10,\"name\":\"India\",\"code\":\"\",\"gender\":\"men\"},"
                        "{\"id\":11,\"name\":\"Gujarat Thunder\",\"code\":\"GT\",\"logo_url\":\"https://x/11.png\",\"gender\":\"women\"},"
                        "{\"id\":12,\"name\":\"Lucknow\",\"code\":\"LSG\",\"gender\":\"men\"}]"));

    // An empty merge touches nothing.
    dir.write(kCache, "not json");
    // The unreadable content makes this visible: a merge that went on to write would replace it,
    // as the next one does.
    mergeIntoTeamsCache({});
    QCOMPARE(dir.read(kCache), QByteArray("not json"));
    // A corrupt cache reads as empty, and the next merge replaces it.
    QVERIFY(readTeamsCache().isEmpty());
    mergeIntoTeamsCache({FenwaTeamEntity{36, QStringLiteral("Australia"), QStringLiteral("AUS"), std::nullopt}});
    QCOMPARE(dir.read(kCache), QByteArray("[{\"id\":36,\"name\":\"Australia\",\"code\":\"AUS\",\"gender\":\"men\"}]"));
  }

  void userId() {
    SharedDirFixture dir;
    dir.write(QStringLiteral("user-id.txt"), " user-1\n");
    // The id is returned exactly as stored; spaces and the line break are not trimmed.
    QCOMPARE(readWidgetUserId(), std::optional<QString>(QStringLiteral(" user-1\n")));
    // These bytes can't occur in valid UTF-8, so the reader reports no id instead of a string with
    // replacement characters.
    dir.write(QStringLiteral("user-id.txt"), "\xff\xfe");
    QVERIFY(!readWidgetUserId());
  }

  void debugLog() {
    SharedDirFixture dir;
    QVERIFY(!QFileInfo::exists(dir.identity(kLog)));
    widgetDebugLog(QStringLiteral("first"));
    // The line break inside the message becomes a space, keeping one entry to one line. The
    // fixture's logMessages() depends on that when it splits the file.
    widgetDebugLog(QStringLiteral("second\nline"));
    const QStringList lines = QString::fromUtf8(dir.read(kLog)).split(u'\n');
    QCOMPARE(lines.size(), 3);  // two lines and the empty tail
    const char* linePattern = "^\\[\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ\\] first$";
    QVERIFY(QRegularExpression(QString::fromLatin1(linePattern)).match(lines[0]).hasMatch());
    QVERIFY(lines[1].endsWith(QStringLiteral("] second line")));
    QCOMPARE(lines[2], QString());
  }

  void debugLogRotates() {
    SharedDirFixture dir;
    // The file is filled to exactly the limit, which is already enough for the next message to
    // rotate it.
    dir.write(kLog, QByteArray(kWidgetDebugLogMaxBytes, 'x'));
    widgetDebugLog(QStringLiteral("after rotation"));
    // The old log moves whole to the ".1" file, and the message that caused the rotation goes into
    // the new log rather than the old one.
    QCOMPARE(QFileInfo(dir.identity(kLog + QStringLiteral(".1"))).size(), kWidgetDebugLogMaxBytes);
    QCOMPARE(dir.logMessages(), QStringList{QStringLiteral("after rotation")});
  }

  void withoutSharedDir() {
    SharedDirFixture dir;
    // Overrides the fixture's value; its destructor still unsets the variable. A relative path
    // counts as having no shared folder, and the calls below must then do nothing without failing.
    qputenv("TOVLIN_SHARED_DIR", "relative/dir");
    QVERIFY(!widgetIdentityDir());
    applyOptimisticFollowedFixture(5, true);
    queuePendingFollowToggle(5, true);
    mergeIntoTeamsCache({FenwaTeamEntity{1, QStringLiteral("A"), QString(), std::nullopt}});
    widgetDebugLog(QStringLiteral("nowhere"));
    QVERIFY(readTeamsCache().isEmpty());
    // Had the path been accepted, the folder would have appeared under the working directory.
    QVERIFY(!QFileInfo::exists(QStringLiteral("relative")));
  }

  // Writers in other processes killed at any moment leave the old file or the
  // new one, never a cut one.
  void killedWriterNeverTearsTheFile() {
    SharedDirFixture dir;
    // The fixed seed repeats the same series of delays in each run, though where a kill lands
    // still depends on scheduling.
    QRandomGenerator rng(7);
    int cutWhileWriting = 0;
    for (int round = 0; round < 25; ++round) {
      QProcess writer;
      writer.start(QStringLiteral(TOVLIN_SHARED_FILE_WRITER), {QStringLiteral("churn")});
      // The writer prints its line just before it starts writing, so the delay below is counted
      // from there and not from process start.
      QVERIFY(writer.waitForReadyRead(10000));
      // The upper bound is exclusive, so the delay is 5 to 59 ms and the kills are spread over
      // different points of a write.
      QTest::qWait(int(rng.bounded(5, 60)));
      ::kill(pid_t(writer.processId()), SIGKILL);
      QVERIFY(writer.waitForFinished(10000));
      // A leftover temporary file means the kill came before the new content took the old file's
      // place. The count is only reported, never checked, since timing decides it.
      if (QFileInfo::exists(dir.identity(kPending + QStringLiteral(".tmp")))) ++cutWhileWriting;
      const QByteArray now = dir.read(kPending);
      if (now.isEmpty()) continue;  // killed before its first write
      const auto decoded = decodeRecordArray<PendingFollowToggle>(now);
      QVERIFY2(decoded.ok(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(decoded.ok() ? QString() : decoded.error().message)));
      // A churning writer only adds or replaces toggles, so once the file has content an empty
      // array would mean lost data.
      QVERIFY(!decoded->isEmpty());
    }
    qInfo("%d of 25 writers were killed with a write in progress", cutWhileWriting);
    // All rounds share one folder, so each writer starts from what the killed one left. Since an
    // unreadable queue is set aside under this name, its absence shows that no writer met a cut
    // file.
    QVERIFY(!QFileInfo::exists(dir.identity(kPending + QStringLiteral(".corrupt"))));
  }

  // Four processes following fixtures at once lose none of each other's.
  void concurrentWritersLoseNothing() {
    SharedDirFixture dir;
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int w = 0; w < 4; ++w) {
      writers.push_back(std::make_unique<QProcess>());
      // Each writer gets its own range, 0 to 29, 100 to 129 and so on, so no follow can replace
      // another's record.
      writers.back()->start(QStringLiteral(TOVLIN_SHARED_FILE_WRITER),
                            {QStringLiteral("follow"), QString::number(w * 100), QStringLiteral("30")});
    }
    // Waiting starts only after all four are running; waiting inside the loop above would run them
    // one after another and test nothing shared.
    for (auto& w : writers) {
      QVERIFY(w->waitForFinished(60000));
      QCOMPARE(w->exitCode(), 0);
    }
    const QMap<qint64, QString> kinds = readWidgetFollowedFixtureKinds();
    // 4 writers times 30 fixtures make 120. If one had written back a list read before another's
    // change, that fixture would be missing and the count lower.
    QCOMPARE(kinds.size(), 120);
  }
};

// Files, processes and timed waits need only a core application, so the tests run without a
// display.
QTEST_GUILESS_MAIN(TestSharedContainer)
#include "tst_shared_container.moc"
