// What the scores service's answers mean for the user: the tray's status
// line, the reason of a failure, when the shown game counts as stale and the
// "Updated … ago" text.

#include "notch/service_health.h"

#include <QTest>

using namespace tovlin;
using namespace std::chrono_literals;

namespace {

// Feeds hand-made health records, errors and times to plain functions and compares the texts and
// the stale flag they return; no network or real clock takes part. The times are offsets from one
// moment, set as 10:42:05 local time and stored as UTC, so "since 10:42" holds in whatever time
// zone the tests run.
const QDateTime kT0 = QDateTime(QDate(2026, 12, 18), QTime(10, 42, 5), Qt::LocalTime).toUTC();

LiveGame game(qint64 id, const QString& local, const QString& visitor) {
  LiveGame g;
  g.id = id;
  g.localCode = local;
  g.visitorCode = visitor;
  return g;
}

}  // namespace

class TestServiceHealth : public QObject {
  Q_OBJECT

 private slots:
  void statusLine() {
    const QList<LiveGame> three{game(1, "IND", "AUS"), game(2, "ENG", "PAK"), game(3, "NZ", "SA")};
    FenwaPropsBridge scores;
    scores.localteamCode = "IND";
    scores.localteamScore = "187/4";
    scores.visitorteamCode = "AUS";
    scores.visitorteamScore = "142/3";
    ServiceHealth good;
    QCOMPARE(trayStatusLine(three, three[0], scores, good), QString("3 live · IND 187/4 v AUS 142/3"));
    // Before the match state arrives, the list's codes.
    QCOMPARE(trayStatusLine(three, three[0], std::nullopt, good), QString("3 live · IND v AUS"));
    QCOMPARE(trayStatusLine({}, std::nullopt, std::nullopt, good), QString("No live games"));

    ServiceHealth down;
    down.listFailingSince = kT0;
    // The reason is stored as text beforehand; the status line adds the time to it and shows both
    // in place of the games.
    down.reason = failureReason(BackendError{BackendError::Kind::Transport, "QtNetwork", 1, "refused"});
    QCOMPARE(trayStatusLine(three, three[0], scores, down), QString("Can't reach the scores service (since 10:42)"));
    // The earlier of two failing refreshes says since when.
    down.islandFailingSince = kT0.addSecs(-120);
    QCOMPARE(trayStatusLine(three, three[0], scores, down), QString("Can't reach the scores service (since 10:40)"));
  }

  void reasons_data() {
    // The kind travels as an int, which needs no metatype registration, and is cast back in the
    // test.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    QTest::newRow("refused") << int(BackendError::Kind::Transport) << 1 << "Can't reach the scores service";
    QTest::newRow("401") << int(BackendError::Kind::Status) << 401 << "The scores service refused the key";
    QTest::newRow("403") << int(BackendError::Kind::Status) << 403 << "The scores service refused the key";
    // Other status codes are quoted as numbers, while 401 and 403 share one wording.
    QTest::newRow("503") << int(BackendError::Kind::Status) << 503 << "The scores service answered 503";
    QTest::newRow("bad json") << int(BackendError::Kind::Decoding) << 0 << "The scores service sent an unreadable reply";
  }
  void reasons() {
    QFETCH(int, kind);
    QFETCH(int, code);
    QFETCH(QString, reason);
    QCOMPARE(failureReason(BackendError{BackendError::Kind(kind), "", code, ""}), reason);
  }

  void staleAfterThirtySecondsOfFailures() {
    ServiceHealth h;
    QVERIFY(!isStale(h, kT0));
    h.islandFailingSince = kT0;
    // The limit is exclusive: exactly 30 s is still fresh, 31 s is stale.
    QVERIFY(!isStale(h, kT0.addSecs(30)));
    QVERIFY(isStale(h, kT0.addSecs(31)));
    // A caller can pass its own limit: 600 ms of failures is over 500 ms.
    QVERIFY(isStale(h, kT0.addMSecs(600), 500ms));
    h.islandFailingSince.reset();
    QVERIFY(!isStale(h, kT0.addSecs(300)));
  }

  void updatedAgo() {
    // Under a minute still reads as 1, never 0.
    QCOMPARE(updatedAgoText(kT0, kT0.addSecs(31)), QString("Updated 1 min ago"));
    QCOMPARE(updatedAgoText(kT0, kT0.addSecs(150)), QString("Updated 2 min ago"));
    QCOMPARE(updatedAgoText(kT0, kT0.addSecs(59 * 60 + 59)), QString("Updated 59 min ago"));
    // 10,900 s is just over 3 hours; like minutes, hours are rounded down.
    QCOMPARE(updatedAgoText(kT0, kT0.addSecs(3 * 3600 + 100)), QString("Updated 3 h ago"));
  }
};

// These functions need no application object, unlike tests that show widgets.
QTEST_APPLESS_MAIN(TestServiceHealth)
#include "tst_service_health.moc"
