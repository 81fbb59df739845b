// `tovlin widget …` as scripts use it: a process of its own against the
// built-in backend, one JSON line per entity or change.

#include "core/json.h"
#include "widget/shared_container.h"
#include "widget/widget_reload.h"

#include "widget/shared_dir_fixture.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

using namespace tovlin;
using tovlin::test::SharedDirFixture;

namespace {

// status stays -1 when the command did not finish in time, which no exit code expected here
// equals.
struct Run {
  int status = -1;
  QList<QJsonObject> lines;
  QString err;
};

// Runs the program with an adjusted environment: no backend URL, so it falls back on the built-in
// backend, and a separate configuration home, so real settings are neither read nor changed. A
// caller that passes the same configHome twice keeps the settings between runs.
Run tovlinWidget(const QStringList& args, const QString& configHome) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("TOVLIN_BACKEND_URL"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(TOVLIN_EXE), QStringList{QStringLiteral("widget")} + args);
  Run r;
  // On a timeout the Run goes back with status -1 and no lines, and destroying p kills the
  // process.
  if (!p.waitForFinished(60000)) return r;
  r.status = p.exitCode();
  r.err = QString::fromUtf8(p.readAllStandardError());
  for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
    // The output ends with a newline, so split() leaves an empty last piece.
    if (line.isEmpty()) continue;
    auto o = json::parseObject(line);
    if (!o) qFatal("not one JSON object per line: %s", line.constData());
    r.lines.append(*o);
  }
  return r;
}

QList<qint64> ids(const Run& r) {
  QList<qint64> out;
  for (const QJsonObject& o : r.lines) out.append(o.value(QStringLiteral("id")).toInteger());
  return out;
}

}  // namespace

class TestWidgetCommand : public QObject {
  Q_OBJECT

 private slots:
  void teams() {
    SharedDirFixture dir;
    const QString config = dir.root() + QStringLiteral("/config");
    // With an empty cache, entities known without a request come first and fetched ones after,
    // hence -1 before 10. 99 is unknown and left out, yet the exit status is 0.
    const Run first = tovlinWidget({QStringLiteral("teams"), QStringLiteral("--ids"), QStringLiteral("10,-1,99")}, config);
    QCOMPARE(first.status, 0);
    QCOMPARE(ids(first), (QList<qint64>{-1, 10}));  // the placeholder, then what the backend knew
    QCOMPARE(first.lines[1].value(QStringLiteral("subtitle")).toString(), QStringLiteral("IND"));
    // Now 10 is cached: request order.
    QCOMPARE(ids(tovlinWidget({QStringLiteral("teams"), QStringLiteral("--ids"), QStringLiteral("10,-1,99")}, config)),
             (QList<qint64>{10, -1}));
    const Run search = tovlinWidget({QStringLiteral("teams"), QStringLiteral("--search"), QStringLiteral("india women")}, config);
    QCOMPARE(ids(search), QList<qint64>{210});
    QCOMPARE(search.lines[0].value(QStringLiteral("subtitle")).toString(), QStringLiteral("IND-W · Women's"));
    // No user id is stored, so the default suggestion is all there is.
    QCOMPARE(ids(tovlinWidget({QStringLiteral("teams"), QStringLiteral("--suggested")}, config)), QList<qint64>{10});
  }

  void badArguments_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("unknown") << QStringList{QStringLiteral("bogus")};
    QTest::newRow("teams without mode") << QStringList{QStringLiteral("teams")};
    QTest::newRow("teams two modes") << QStringList{QStringLiteral("teams"), QStringLiteral("--suggested"), QStringLiteral("--ids")};
    // One bad id rejects the whole list; 10 is not looked up on its own.
    QTest::newRow("bad id") << QStringList{QStringLiteral("teams"), QStringLiteral("--ids"), QStringLiteral("10,x")};
    // -1 parses as a number but names the placeholder, which cannot be chosen.
    QTest::newRow("select placeholder") << QStringList{QStringLiteral("select"), QStringLiteral("-1")};
    QTest::newRow("follow without fixture") << QStringList{QStringLiteral("follow")};
    QTest::newRow("follow dangling option") << QStringList{QStringLiteral("follow"), QStringLiteral("5"), QStringLiteral("--local")};
  }
  void badArguments() {
    QFETCH(QStringList, args);
    SharedDirFixture dir;
    const Run r = tovlinWidget(args, dir.root());
    // 2 stands for a command line that makes no sense; a well-formed one that fails gives 1, as
    // for team 99 below.
    QCOMPARE(r.status, 2);
    QVERIFY(r.lines.isEmpty());
    QVERIFY(r.err.startsWith(QStringLiteral("tovlin widget: ")));
  }

  void followAndSelectReachARunningWidget() {
    SharedDirFixture dir;
    const QString config = dir.root() + QStringLiteral("/config");
    // Plays the running widget. It has to exist before the first command, or that command's reload
    // would go unseen.
    WidgetReloadWatcher watcher{QLatin1String(kFenwaTeamWidgetKind)};
    QSignalSpy reloads(&watcher, &WidgetReloadWatcher::reloadRequested);

    const Run follow = tovlinWidget({QStringLiteral("follow"), QStringLiteral("5"), QStringLiteral("--local"), QStringLiteral("IND"),
                                     QStringLiteral("--starting-at"), QStringLiteral("2026-12-18T14:00:00Z")},
                                    config);
    QCOMPARE(follow.status, 0);
    QCOMPARE(follow.lines, (QList<QJsonObject>{QJsonObject{{"fixtureId", 5}, {"follow", true}, {"kind", "scheduled"}}}));
    // The spy is not cleared in between, so the expected sizes go up by one: each command has to
    // cause exactly one reload.
    QTRY_COMPARE_WITH_TIMEOUT(reloads.size(), 1, 1000);
    const Run unfollow = tovlinWidget({QStringLiteral("follow"), QStringLiteral("5"), QStringLiteral("--unfollow")}, config);
    // After an unfollow, kind is still present, as null.
    QCOMPARE(unfollow.lines, (QList<QJsonObject>{QJsonObject{{"fixtureId", 5}, {"follow", false}, {"kind", QJsonValue()}}}));
    QTRY_COMPARE_WITH_TIMEOUT(reloads.size(), 2, 1000);

    const Run refresh = tovlinWidget({QStringLiteral("refresh")}, config);
    QCOMPARE(refresh.lines, (QList<QJsonObject>{QJsonObject{{"reload", "FenwaTeamWidgetConfigurable"}}}));
    QTRY_COMPARE_WITH_TIMEOUT(reloads.size(), 3, 1000);

    const Run select = tovlinWidget({QStringLiteral("select"), QStringLiteral("36")}, config);
    QCOMPARE(ids(select), QList<qint64>{36});
    QTRY_COMPARE_WITH_TIMEOUT(reloads.size(), 4, 1000);
    // The file lies under the XDG_CONFIG_HOME given to the command. It holds the name, though only
    // the number 36 was passed.
    QFile stored(config + QStringLiteral("/tovlin/TovlinNotch.widget.json"));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QVERIFY(stored.readAll().contains("\"Australia\""));
    QCOMPARE(tovlinWidget({QStringLiteral("select"), QStringLiteral("99")}, config).status, 1);  // no such team
  }
};

QTEST_GUILESS_MAIN(TestWidgetCommand)
#include "tst_widget_command.moc"
