// The built program on a private X server, with its own settings folder: what
// the settings file says about the notch reaches the panels.

#include "app/process_state.h"
#include "app/xvfb_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tovlin;

namespace {

// The geometry of the top-level window titled "tovlin notch", or an empty rect.
QRect notchPanelGeometry() {
  QProcess p;
  p.start("xwininfo", {"-root", "-tree"});
  if (!p.waitForFinished(10000)) return {};
  static const QRegularExpression line(R"re("tovlin notch":.*\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s)re");
  const QRegularExpressionMatch m = line.match(QString::fromUtf8(p.readAllStandardOutput()));
  if (!m.hasMatch()) return {};
  return QRect(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
}

// The tovlin-server whose parent is `parent`, or 0.
qint64 serverChildOf(qint64 parent) {
  for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(name));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> after = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (text.contains("(tovlin-server)") && after.value(1).toLongLong() == parent) return name.toLongLong();
  }
  return 0;
}

}  // namespace

class TestNotchRun : public QObject {
  Q_OBJECT

 private slots:
  void notchOverrideFromTheSettingsSizesThePanel() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("config/tovlin"));
    QVERIFY(QDir(dir.path()).mkpath("runtime"));
    QFile::setPermissions(dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile settings(dir.filePath("config/tovlin/TovlinNotch.json"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(R"({"loginItemConfigured": true, "notchOverrides": {"M": {"width": 300, "height": 32}}})");
    settings.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.remove("TOVLIN_BACKEND_URL");  // the built-in backend: games come at once
    QProcess notch;
    notch.setProcessEnvironment(env);
    notch.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    notch.start(TOVLIN_NOTCH_EXE, {});
    QVERIFY(notch.waitForStarted());

    // A 300-point notch: 300 + 148 wide, centred on the 1920-wide screen.
    QTRY_COMPARE_WITH_TIMEOUT(notchPanelGeometry(), QRect(736, 0, 448, 400), 20000);
    // Its built-in backend is a child process, which goes with it even when it is killed.
    const qint64 server = serverChildOf(notch.processId());
    QVERIFY(server > 0);
    notch.terminate();
    QVERIFY(notch.waitForFinished(10000));
    QTRY_VERIFY_WITH_TIMEOUT(!test::processRuns(server), 5000);
  }

  // Qt's X11 plugin calls exit() when the display goes away, with the
  // application still up: the process must end with that status, not crash
  // in a static destructor freeing fonts after Qt's own tables are gone.
  void lostDisplayEndsWithoutACrash() {
    const QByteArray shared = qgetenv("DISPLAY");
    auto display = std::make_unique<test::XvfbServer>(1280, 720);
    qputenv("DISPLAY", shared);
    QVERIFY(display->ok());
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("runtime"));
    QFile::setPermissions(dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display->display());
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("XDG_DATA_HOME", dir.filePath("data"));
    env.insert("XDG_CACHE_HOME", dir.filePath("cache"));
    env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.remove("TOVLIN_BACKEND_URL");
    QProcess notch;
    notch.setProcessEnvironment(env);
    notch.start(TOVLIN_NOTCH_EXE, {});
    QVERIFY(notch.waitForStarted());
    // The first games drawn: text measured and its glyphs cached.
    QByteArray out;
    QTRY_VERIFY_WITH_TIMEOUT((out += notch.readAllStandardOutput()).contains(" live: "), 20000);
    QTest::qWait(500);
    display.reset();
    QVERIFY(notch.waitForFinished(10000));
    QCOMPARE(notch.exitStatus(), QProcess::NormalExit);
    QCOMPARE(notch.exitCode(), 1);
  }

  // --help and --version answer and stop: no display, lock or settings file.
  void helpAndVersionAnswerWithoutStarting_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("starts");
    QTest::newRow("help") << "--help" << "Usage: tovlin-notch";
    QTest::newRow("version") << "--version" << "tovlin-notch ";
  }
  void helpAndVersionAnswerWithoutStarting() {
    QFETCH(QString, argument);
    QFETCH(QString, starts);
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
    env.insert("HOME", dir.filePath("home"));
    env.remove("DISPLAY");
    QProcess notch;
    notch.setProcessEnvironment(env);
    notch.start(TOVLIN_NOTCH_EXE, {argument});
    QVERIFY(notch.waitForFinished(10000));
    QCOMPARE(notch.exitCode(), 0);
    QVERIFY(QString::fromUtf8(notch.readAllStandardOutput()).startsWith(starts));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
  }
};

int main(int argc, char** argv) {
  test::XvfbServer server(1920, 1080);
  if (!server.ok() || !server.setMonitor("M", QRect(0, 0, 1920, 1080), true)) {
    fprintf(stderr, "could not start Xvfb\n");
    return 1;
  }
  QCoreApplication app(argc, argv);
  TestNotchRun t;
  return QTest::qExec(&t, argc, argv);
}

#include "tst_notch_run.moc"
