// Version order, the update feed, the check against a local server, and the
// window that tells the result.

#include "app/update_checker.h"
#include "app/update_feed.h"
#include "app/update_prompt.h"
#include "app/version_compare.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <optional>

using namespace tovlin;
using Kind = UpdateResult::Kind;
// Checks version ordering, the fetching and judging of an update feed, and the message box that
// presents the outcome. A local HTTP server answers with whatever serve() stored last, so a test
// can change the reply even while a checker is running. Outcomes arrive as UpdateResult values
// through the checker's report signal, while the prompt test builds such values by hand and needs
// no network. The metatype declarations let the test tables and QVariant carry these types.
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(tovlin::UpdateResult::Kind)

class TestUpdateCheck : public QObject {
  Q_OBJECT

  QHttpServer server_;
  // Zero until initTestCase has started the server, so feedUrl() is only of use after that.
  quint16 port_ = 0;
  QByteArray body_;
  QHttpServerResponder::StatusCode status_ = QHttpServerResponder::StatusCode::Ok;
  int served_ = 0;
  QNetworkAccessManager network_;

  QUrl feedUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/feed.json").arg(port_)); }
  // The default status puts the server back to 200, so a 404 from an earlier table row does not
  // linger.
  void serve(QByteArray body, QHttpServerResponder::StatusCode status = QHttpServerResponder::StatusCode::Ok) {
    body_ = std::move(body);
    status_ = status;
  }

 private slots:
  void initTestCase() {
    // Body and status are read when a request comes in, not when the route is set up; that is what
    // makes serve() take effect at once.
    server_.route("/feed.json", [this] {
      ++served_;
      return QHttpServerResponse("application/json", body_, status_);
    });
    // Port 0 lets the system choose a free port, which keeps parallel runs apart. A returned 0
    // means that listening failed.
    port_ = server_.listen(QHostAddress::LocalHost, 0);
    QVERIFY(port_ != 0);
  }

  void compare_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<std::optional<int>>("order");
    // The typed last parameter turns a plain 0, 1 or -1 into the optional that the column
    // requires; Qt Test insists on the exact column type.
    auto row = [](const char* name, const char* a, const char* b, std::optional<int> o) {
      QTest::newRow(name) << QString(a) << QString(b) << o;
    };
    row("equal", "1.2.3", "1.2.3", 0);
    row("patch newer", "1.2.4", "1.2.3", 1);
    row("numeric, not text", "1.10.0", "1.9.0", 1);
    row("missing parts are zero", "1.2", "1.2.0", 0);
    row("longer is newer", "1.2.0.1", "1.2", 1);
    row("major older", "0.9", "1.0", -1);
    row("leading v", "v2.0.0", "1.9.9", 1);
    row("pre-release before release", "1.0.0-beta", "1.0.0", -1);
    row("release after pre-release", "1.0.0", "1.0.0-rc.1", 1);
    // Numeric pre-release parts compare as numbers, so 10 comes after 2, where a text comparison
    // would put "10" first.
    row("pre-release numbers", "1.0.0-rc.10", "1.0.0-rc.2", 1);
    row("numeric before text", "1.0.0-1", "1.0.0-alpha", -1);
    row("shorter pre-release first", "1.0.0-alpha", "1.0.0-alpha.1", -1);
    row("build metadata ignored", "1.0.0+abc", "1.0.0", 0);
    row("spaces trimmed", " 1.0.1 ", "1.0.0", 1);
    // From here on one side cannot be read as a version, and the answer is "no order" instead of a
    // guess.
    row("empty", "", "1.0", std::nullopt);
    row("words", "latest", "1.0", std::nullopt);
    row("empty part", "1..2", "1.0", std::nullopt);
    row("negative", "1.-2", "1.0", std::nullopt);
    row("empty pre-release", "1.0-", "1.0", std::nullopt);
    // The 23 digits do not fit into 64 bits; the version is refused, not wrapped or cut to some
    // smaller number.
    row("huge number", "1.99999999999999999999999", "1.0", std::nullopt);
  }
  void compare() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(std::optional<int>, order);
    const std::optional<int> got = compareVersions(a, b);
    // Comes first so that the values below are read only when both sides have one.
    QCOMPARE(got.has_value(), order.has_value());
    if (order) {
      // Reduced to its sign, so compareVersions may return any positive or negative number.
      QCOMPARE(*got < 0 ? -1 : (*got > 0 ? 1 : 0), *order);
      QCOMPARE(isNewerVersion(a, b), *order > 0);
    } else {
      // Versions that cannot be ordered never count as newer, so unreadable text does not lead to
      // an update offer.
      QVERIFY(!isNewerVersion(a, b));
    }
  }

  void check_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("error");  // a part of the error text
    const int ok = 200;
    QTest::newRow("newer") << QByteArray("{\"version\":\"1.3.0\",\"url\":\"https://example.org/r/1.3\",\"notes\":\"Faster\"}")
                           << ok << Kind::available << "";
    QTest::newRow("same") << QByteArray("{\"version\":\"1.2.0\",\"url\":\"https://example.org/r\"}") << ok
                          << Kind::upToDate << "";
    QTest::newRow("older") << QByteArray("{\"version\":\"1.1.9\",\"url\":\"https://example.org/r\"}") << ok
                           << Kind::upToDate << "";
    // The text cannot be ordered against 1.2, so it is not newer and the result is upToDate, not a
    // failure.
    QTest::newRow("unknown version text") << QByteArray("{\"version\":\"nightly\",\"url\":\"https://example.org/r\"}")
                                          << ok << Kind::upToDate << "";
    QTest::newRow("no version: no information") << QByteArray("{\"version\":\"\",\"url\":\"\"}") << ok << Kind::noInformation
                                                << "";
    QTest::newRow("not found") << QByteArray("nope") << 404 << Kind::failed << "Not Found";
    QTest::newRow("not json") << QByteArray("<html>") << ok << Kind::failed << "could not be read";
    QTest::newRow("version not a string") << QByteArray("{\"version\":2,\"url\":\"https://example.org/r\"}") << ok
                                          << Kind::failed << "version";
    // Version 9.0 would be newer than 1.2, so the address alone makes this row fail; only then is
    // the scheme check really exercised.
    QTest::newRow("script url") << QByteArray("{\"version\":\"9.0\",\"url\":\"javascript:alert(1)\"}") << ok
                                << Kind::failed << "not a web address";
    QTest::newRow("file url") << QByteArray("{\"version\":\"9.0\",\"url\":\"file:///etc/passwd\"}") << ok << Kind::failed
                              << "not a web address";
  }
  void check() {
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(Kind, kind);
    QFETCH(QString, error);
    serve(body, QHttpServerResponder::StatusCode(status));
    // Runs as version 1.2, which equals the feed's 1.2.0 because missing parts count as zero.
    UpdateChecker checker(network_, "1.2", feedUrl());
    QSignalSpy spy(&checker, &UpdateChecker::report);
    checker.checkForUpdates();
    QVERIFY(spy.wait(10000));
    const auto r = spy.at(0).at(0).value<UpdateResult>();
    QCOMPARE(r.kind, kind);
    // Every string contains the empty string, so rows without an expected error text pass here
    // whatever the error says.
    QVERIFY2(r.error.contains(error), qPrintable(r.error));
    // Just the "newer" row gets here, which is why its values can be written out.
    if (kind == Kind::available) {
      QCOMPARE(r.feed.version, QString("1.3.0"));
      QCOMPARE(r.feed.url, QUrl("https://example.org/r/1.3"));
      QCOMPARE(r.feed.notes, QString("Faster"));
    }
  }

  void unreachableOrMissingFeed() {
    // Listening briefly and closing again yields a port where a connection should be refused. The
    // port is read before close(), after which serverPort() returns 0.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const QUrl gone(QStringLiteral("http://127.0.0.1:%1/feed.json").arg(closed.serverPort()));
    closed.close();
    for (const QUrl& url : {gone, QUrl(), QUrl("ftp://127.0.0.1/feed.json")}) {
      UpdateChecker checker(network_, "1.2", url);
      QSignalSpy spy(&checker, &UpdateChecker::report);
      checker.checkForUpdates();
      // wait() counts only signals that arrive after it is called. Even an address that can be
      // rejected at once must therefore be reported from the event loop, not from inside
      // checkForUpdates().
      QVERIFY(spy.wait(10000));
      const auto r = spy.at(0).at(0).value<UpdateResult>();
      QCOMPARE(r.kind, Kind::failed);
      QVERIFY(!r.error.isEmpty());
    }
  }

  // The automatic check says nothing unless there is a newer release.
  void backgroundCheckIsSilentUnlessNewer() {
    serve("{\"version\":\"1.2.0\",\"url\":\"https://example.org/r\"}");
    UpdateChecker checker(network_, "1.2", feedUrl());
    QSignalSpy checked(&checker, &UpdateChecker::checked);
    QSignalSpy report(&checker, &UpdateChecker::report);
    // The short interval lets the test see the launch check and a timed one without a long wait.
    checker.start(std::chrono::milliseconds(50));
    QTRY_VERIFY_WITH_TIMEOUT(checked.count() >= 2, 10000);  // at launch, then on the timer
    QCOMPARE(report.count(), 0);

    // Swapped while the checker keeps running: a later timed check fetches 1.2.1 and has to report
    // it without being asked.
    serve("{\"version\":\"1.2.1\",\"url\":\"https://example.org/r\"}");
    QVERIFY(report.wait(10000));
    QCOMPARE(report.at(0).at(0).value<UpdateResult>().kind, Kind::available);
    QCOMPARE(checked.last().at(1).toBool(), false);
  }

  void promptTellsTheResult() {
    QList<QUrl> opened;
    // The opener is passed in, so the click is recorded here and no browser starts.
    UpdatePrompt prompt([&](const QUrl& u) {
      opened << u;
      return true;
    });
    UpdateResult available;
    available.kind = Kind::available;
    available.feed = {"1.3.0", QUrl("https://example.org/r/1.3"), "Faster"};
    prompt.show(available);
    QMessageBox* box = prompt.box();
    QVERIFY(box && box->isVisible());
    QCOMPARE(box->text(), QString("Version 1.3.0 is available"));
    QCOMPARE(box->informativeText(), QString("Faster"));
    QAbstractButton* open = nullptr;
    // Found by its text, because QMessageBox orders its buttons by platform.
    for (QAbstractButton* b : box->buttons()) {
      if (b->text() == "Open Download Page") open = b;
    }
    QVERIFY(open);
    open->click();
    QCOMPARE(opened, QList<QUrl>{QUrl("https://example.org/r/1.3")});

    UpdateResult upToDate;
    upToDate.kind = Kind::upToDate;
    prompt.show(upToDate);
    // The box is asked for again after each show(), since the earlier pointer need not be the box
    // now in use.
    QVERIFY(prompt.box());
    QCOMPARE(prompt.box()->text(), QString("You're up to date"));
    QCOMPARE(prompt.box()->buttons().size(), 1);

    UpdateResult failed;
    // Only the error is filled in and kind keeps its default; the prompt has to show the text
    // unchanged.
    failed.error = "Connection refused";
    prompt.show(failed);
    QCOMPARE(prompt.box()->text(), QString("Connection refused"));
    // Still the one address from the click above: showing the other two results opened nothing.
    QCOMPARE(opened.size(), 1);
  }
};

// The prompt uses widgets, so this needs the main that creates a QApplication, not the GUI-less
// one.
QTEST_MAIN(TestUpdateCheck)
#include "tst_update_check.moc"
