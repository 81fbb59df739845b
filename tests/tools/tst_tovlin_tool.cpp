/*
 * Checks the tovlin command line at three levels: propsReport called directly with a fixed clock,
 * commands run through runTovlin, and the built executable started as a process. Most cases feed
 * in kPayload, as it is or wrapped in a reply, and read the JSON that comes back through parsed().
 * Together they pin the contract for scripts: input that does not decode still gives status 0 and
 * a report that says why, while bad usage or an unreadable file gives status 2.
 */
#include "core/json.h"
#include "support/run_tovlin.h"
#include "tools/command.h"
#include "tools/props_report.h"

#include <QProcess>
#include <QTemporaryFile>
#include <QtTest>

using namespace tovlin;
using namespace tovlin::tools;
using namespace tovlin::test;

namespace {

// Changing a key here changes several tests: "junk" is the unknown key that must be dropped, and
// resultNote, visitorteamName and currentOverRuns are left out so that their absence shows. The
// scores agree with the situation text: 301 - 210 = 91. It must stay one complete JSON object,
// because the island test splices it in as a value.
const QByteArray kPayload =
    "{\"fixtureId\":9,\"localteamCode\":\"ENG\",\"visitorteamCode\":\"SA\",\"localteamName\":\"England\","
    "\"status\":\"Stumps - Day 2\",\"matchType\":\"Test\",\"battingTeamCode\":\"SA\",\"battingFirstTeamCode\":\"SA\","
    "\"visitorteamScore\":\"210/5\",\"localteamScore\":\"301\",\"matchSituation\":\"SA trail by 91 runs\","
    "\"startingAtRaw\":\"2025-12-19T10:00:00Z\",\"activePlayers\":{\"bowler\":{\"name\":\"Wood\"}},\"junk\":1}";

// Aborts the whole run on bad JSON: QVERIFY returns without a value, so it cannot be used in a
// function that returns an object.
QJsonObject parsed(const QString& out) {
  auto o = json::parseObject(out.toUtf8());
  if (!o) qFatal("not a JSON object: %s", qPrintable(out));
  return *o;
}

}  // namespace

class TstTovlinTool : public QObject {
  Q_OBJECT

 private slots:
  void helpListsCommands() {
    const Run r = runTovlin({QStringLiteral("--help")});
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.contains(QStringLiteral("props [FILE|-]")));
    // The several forms of one command do not pad every summary to their joined length.
    const qsizetype summaryAt = r.out.indexOf(QStringLiteral("Decode")) - r.out.lastIndexOf('\n', r.out.indexOf(QStringLiteral("Decode")));
    // The distance is counted from the line break, so it is the summary's column plus one: text at
    // the very start of a line gives 1.
    QVERIFY2(summaryAt < 120, qPrintable(QString::number(summaryAt)));
    QVERIFY(findCommand(QStringLiteral("props")));
    // Running with no command counts as a usage error, with the same status as an unknown command.
    QCOMPARE(runTovlin({}).status, 2);
    const Run unknown = runTovlin({QStringLiteral("nope")});
    QCOMPARE(unknown.status, 2);
    QVERIFY(unknown.err.contains(QStringLiteral("nope")));
  }

  void reportOfAPayload() {
    // A fixed clock, zone and locale keep the relative texts stable: noon on 18 December against a
    // start at 10:00 on the 19th gives "Tomorrow, 10:00 AM" below.
    const LocalTimeContext ctx{QDateTime(QDate(2025, 12, 18), QTime(12, 0), Qt::UTC), QTimeZone(0),
                               QLocale(QLocale::English, QLocale::UnitedStates)};
    const QJsonObject r = propsReport(kPayload, ctx);
    QCOMPARE(r.value("decoded").toBool(), true);
    QCOMPARE(r.value("matchState").toString(), QStringLiteral("inBreak"));
    QCOMPARE(r.value("statusBadgeText").toString(), QStringLiteral("Stumps, Day 2"));
    const QJsonObject record = r.value("record").toObject();
    QCOMPARE(record.value("fixtureId").toInteger(), 9);
    QVERIFY(!record.contains("junk"));
    // A key the payload lacks is left out of the record, not written as null or as an empty text.
    QVERIFY(!record.contains("resultNote"));
    QCOMPARE(record.value("activePlayers"), QJsonValue(QJsonObject{{"bowler", QJsonObject{{"name", "Wood"}}}}));
    const QJsonObject parts = r.value("parts").toObject();
    QCOMPARE(parts.value("leftCode").toString(), QStringLiteral("SA"));
    QCOMPARE(parts.value("activeScore").toString(), QStringLiteral("210/5"));
    // The sentence and the difference of the scores both give 91, so this does not tell which of
    // them the number was taken from.
    QCOMPARE(parts.value("testState"), QJsonValue(QJsonObject{{"word", "Trail"}, {"number", "91"}}));
    QCOMPARE(parts.value("useTestCompact").toBool(), true);
    QVERIFY(!parts.contains("leftOvers"));
    const QJsonObject attributes = r.value("attributes").toObject();
    // The payload has no visitorteamName, so the team's code stands in for it.
    QCOMPARE(attributes.value("visitorteamName").toString(), QStringLiteral("SA"));
    QCOMPARE(attributes.value("matchLabel").toString(), QStringLiteral("Match"));
    const QJsonObject state = r.value("state").toObject();
    QVERIFY(!state.contains("lastUpdated"));
    QCOMPARE(state.value("preGameFooterText").toString(), QStringLiteral("Tomorrow, 10:00 AM"));
    // Unlike lastUpdated, a missing count is reported as 0 here.
    QCOMPARE(state.value("currentOverRuns").toInteger(), 0);
  }

  void undecodableInputStillReports() {
    // Valid JSON with a wrong type: the count is a string where an integer is expected.
    const Run r = runTovlin({QStringLiteral("props"), QStringLiteral("-")}, "{\"currentOverRuns\":\"3\"}");
    QCOMPARE(r.status, 0);
    const QJsonObject o = parsed(r.out);
    QCOMPARE(o.value("decoded").toBool(), false);
    QCOMPARE(o.value("record").toObject(), QJsonObject());
    QCOMPARE(o.value("matchState").toString(), QStringLiteral("preGame"));
    QCOMPARE(o.value("statusBadgeText").toString(), QStringLiteral("Starting Soon"));
    // Without a file argument, props reads standard input just as it does with "-".
    QCOMPARE(parsed(runTovlin({QStringLiteral("props")}, "not json").out).value("decoded").toBool(), false);
    // Why it did not decode: the reader's reason, with the key path.
    QCOMPARE(o.value("error").toString(), QStringLiteral("currentOverRuns: expected an integer"));
    // Only the start is compared, so the detail after it may change freely.
    QVERIFY(parsed(runTovlin({QStringLiteral("props")}, "not json").out).value("error").toString().startsWith("not valid JSON"));
  }

  // A whole island reply, as the backend sends it, reads as its content state.
  void islandReplyReadsItsContentState() {
    const QByteArray reply = "{\"content_state\":" + kPayload + ",\"moment_at\":null}";
    const Run r = runTovlin({QStringLiteral("props"), QStringLiteral("-")}, reply);
    QCOMPARE(r.status, 0);
    const QJsonObject o = parsed(r.out);
    QCOMPARE(o.value("decoded").toBool(), true);
    // The error key is absent on success, so its presence alone marks a failure.
    QVERIFY(!o.contains("error"));
    QCOMPARE(o.value("record").toObject().value("fixtureId").toInteger(), 9);
    const QJsonObject bad = parsed(runTovlin({QStringLiteral("props")}, "{\"content_state\":{\"fixtureId\":\"9\"}}").out);
    QCOMPARE(bad.value("decoded").toBool(), false);
    // The key path starts inside the content state: it is fixtureId, without content_state before
    // it.
    QCOMPARE(bad.value("error").toString(), QStringLiteral("fixtureId: expected an integer"));
  }

  void versionIsPrinted() {
    const Run r = runTovlin({QStringLiteral("--version")});
    QCOMPARE(r.status, 0);
    QVERIFY2(QRegularExpression(QStringLiteral("^tovlin \\d+\\.\\d+\\.\\d+\\n$")).match(r.out).hasMatch(), qPrintable(r.out));
  }

  void unreadableFile() {
    const Run r = runTovlin({QStringLiteral("props"), QStringLiteral("/nonexistent/content.json")});
    QCOMPARE(r.status, 2);
    // Standard output stays empty on failure, so a caller that pipes it gets no partial report;
    // the single line on standard error names the path.
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
    QVERIFY(r.err.contains(QStringLiteral("/nonexistent/content.json")));
  }

  // The built tool, as a backend writer runs it: on a file and on standard input.
  void executableOnFileAndStdin() {
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(kPayload);
    // Closing flushes the buffered bytes before the tool reads the file; the file itself stays on
    // disk until the object goes out of scope.
    file.close();

    QProcess p;
    p.start(QStringLiteral(TOVLIN_EXE), {QStringLiteral("props"), file.fileName()});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const QByteArray fromFile = p.readAllStandardOutput();
    QVERIFY(fromFile.endsWith('\n'));
    // One line break, at the end: the whole report is a single line, so callers can read it line
    // by line.
    QCOMPARE(fromFile.count('\n'), 1);
    QCOMPARE(parsed(QString::fromUtf8(fromFile)).value("decoded").toBool(), true);

    p.start(QStringLiteral(TOVLIN_EXE), {QStringLiteral("props"), QStringLiteral("-")});
    QVERIFY(p.waitForStarted());
    p.write(kPayload);
    // Sends end of input. Without it the tool would go on waiting for more, and the wait below
    // would time out.
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    // Compares the parts alone: the two runs happen at different moments, and texts such as the
    // pre-game footer depend on the time.
    QCOMPARE(parsed(QString::fromUtf8(p.readAllStandardOutput())).value("parts"),
             parsed(QString::fromUtf8(fromFile)).value("parts"));

    p.start(QStringLiteral(TOVLIN_EXE), {QStringLiteral("props"), file.fileName() + QStringLiteral(".missing")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(!p.readAllStandardError().isEmpty());
  }
};

// No window is opened, so a core application is enough and no display is needed.
QTEST_GUILESS_MAIN(TstTovlinTool)
#include "tst_tovlin_tool.moc"
