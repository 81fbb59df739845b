// The autostart entry behind "Open at login".

#include "app/login_item.h"
#include "settings/settings_store.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tovlin;

namespace {

// Checks the autostart desktop file by working on real files in a temporary folder. Tests either
// let LoginItem write the entry or plant one with writeFile, then read the result back through
// status(), enabled() or the file itself. init() deletes the entry before each test and each data
// row, so none starts from an entry left by the one before. The last two tests go one level up, to
// the functions that join a LoginItem to the settings store and to a log.
void writeFile(const QString& path, const QByteArray& text) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  // The bytes are flushed when f goes out of scope, so the caller can read the file as soon as
  // this returns.
  f.write(text);
}

}  // namespace

class TestLoginItem : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QString entry() const { return dir_.filePath("config/autostart/tovlin-notch.desktop"); }

 private slots:
  void init() { QFile::remove(entry()); }

  void defaultPathFollowsXdgConfigHome() {
    qputenv("XDG_CONFIG_HOME", "/tmp/cfg");
    QCOMPARE(LoginItem::defaultEntryPath(), QString("/tmp/cfg/autostart/tovlin-notch.desktop"));
    qputenv("XDG_CONFIG_HOME", "");
    // Only the tail is compared, because the part before it depends on the home folder of whoever
    // runs the test.
    QVERIFY(LoginItem::defaultEntryPath().endsWith("/.config/autostart/tovlin-notch.desktop"));
    qunsetenv("XDG_CONFIG_HOME");
  }

  void registerWritesAndUnregisterRemoves() {
    // No earlier test has made config/autostart, so registerItem has to create the folders as well
    // as the file.
    LoginItem item(entry(), {"/opt/tovlin/bin/tovlin-notch"});
    QCOMPARE(item.status(), LoginItem::Status::notRegistered);
    QCOMPARE(item.registerItem(), std::nullopt);
    QCOMPARE(item.status(), LoginItem::Status::enabled);
    QFile f(entry());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QVERIFY(text.startsWith("[Desktop Entry]\n"));
    // The newline on both sides makes this match a whole line, not part of a longer one.
    QVERIFY(text.contains("\nType=Application\n"));
    QVERIFY(text.contains("\nExec=/opt/tovlin/bin/tovlin-notch\n"));
    f.close();

    QCOMPARE(item.unregisterItem(), std::nullopt);
    QVERIFY(!QFile::exists(entry()));
    QCOMPARE(item.unregisterItem(), std::nullopt);  // already gone
  }

  void status_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("plain") << QByteArray("[Desktop Entry]\nType=Application\nExec=x\n") << true;
    QTest::newRow("Hidden=true") << QByteArray("[Desktop Entry]\nExec=x\nHidden=true\n") << false;
    QTest::newRow("Hidden=false") << QByteArray("[Desktop Entry]\nExec=x\nHidden=false\n") << true;
    QTest::newRow("gnome switch off") << QByteArray("[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n") << false;
    QTest::newRow("gnome switch on") << QByteArray("[Desktop Entry]\nX-GNOME-Autostart-enabled=true\n") << true;
    QTest::newRow("spaces around =") << QByteArray("[Desktop Entry]\nHidden = true\n") << false;
    // Keys count only inside [Desktop Entry]: the Hidden=true here sits under a second group
    // header, so the entry stays enabled.
    QTest::newRow("other group does not count")
        << QByteArray("[Desktop Entry]\nExec=x\n[Desktop Action off]\nHidden=true\n") << true;
    QTest::newRow("comment does not count") << QByteArray("[Desktop Entry]\n# Hidden=true\n") << true;
  }
  void status() {
    QFETCH(QByteArray, text);
    QFETCH(bool, enabled);
    // QFile does not create missing folders, so writeFile would fail without this.
    QDir().mkpath(dir_.filePath("config/autostart"));
    writeFile(entry(), text);
    LoginItem item(entry(), {"x"});
    QCOMPARE(item.status(), enabled ? LoginItem::Status::enabled : LoginItem::Status::disabled);
  }

  void registerReplacesADisabledEntry() {
    QDir().mkpath(dir_.filePath("config/autostart"));
    writeFile(entry(), "[Desktop Entry]\nHidden=true\n");
    LoginItem item(entry(), {"x"});
    QCOMPARE(item.registerItem(), std::nullopt);
    QVERIFY(item.enabled());
  }

  void execValue_data() {
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << QStringList{"/usr/bin/tovlin-notch"} << "/usr/bin/tovlin-notch";
    QTest::newRow("space") << QStringList{"/home/a b/tovlin"} << "\"/home/a b/tovlin\"";
    // Two layers of escaping apply: quoting turns $ into \$, then the desktop file's string rule
    // doubles the backslash, giving \\$ in the file. The inner quote becomes \\" the same way.
    QTest::newRow("dollar and quote") << QStringList{"/x/$HOME\"q"} << "\"/x/\\\\$HOME\\\\\"q\"";
    QTest::newRow("percent") << QStringList{"/x/100%"} << "/x/100%%";
    QTest::newRow("semicolon, args") << QStringList{"/x;rm", "--flag"} << "\"/x;rm\" --flag";
    // One backslash becomes two by quoting and four by the string rule.
    QTest::newRow("backslash") << QStringList{"/x\\y"} << "\"/x\\\\\\\\y\"";
  }
  void execValue() {
    QFETCH(QStringList, command);
    QTEST(LoginItem::execValue(command), "exec");
  }

  // The first start registers once; a user who removed the entry later is
  // not overridden on the next start.
  void setUpRegistersOnlyOnce() {
    SettingsStore settings(dir_.filePath("settings.json"));
    LoginItem item(entry(), {"x"});
    QVERIFY(setUpLoginItem(item, settings));
    QCOMPARE(settings.value("loginItemConfigured"), QVariant(true));
    QVERIFY(item.unregisterItem() == std::nullopt);
    QVERIFY(!setUpLoginItem(item, settings));
    QVERIFY(!QFile::exists(entry()));
  }

  void toggleLogsFailuresAndRereadsStatus() {
    QStringList lines;
    auto log = [&](const QString& l) { lines << l; };
    LoginItem item(entry(), {"x"});
    QVERIFY(setOpensAtLogin(item, true, log));
    // The result is the state after the call, not success: false here means the entry is off, as
    // asked.
    QVERIFY(!setOpensAtLogin(item, false, log));
    QVERIFY(lines.isEmpty());

    // A file where the autostart folder should be: registering fails.
    writeFile(dir_.filePath("blocked"), "");
    LoginItem blocked(dir_.filePath("blocked/tovlin-notch.desktop"), {"x"});
    QVERIFY(!setOpensAtLogin(blocked, true, log));
    // A failed QCOMPARE returns from the test, so lines[0] below is read only when it exists.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith("[tovlin] login item: Could not create the folder "), qPrintable(lines[0]));
  }
};

QTEST_GUILESS_MAIN(TestLoginItem)
#include "tst_login_item.moc"
