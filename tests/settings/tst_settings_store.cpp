/*
 * Tests the JSON-backed settings store against real files: types across a reopen, damaged files,
 * failed writes, and several processes sharing one file. The executable has two roles. Run
 * normally it is the Qt Test program; started with --set or --writer it is a child process that
 * saves one value, or saves without end until killed. The crash and watch tests launch their own
 * executable in those modes, so main picks the role before Qt Test sees the arguments.
 */
#include "settings/settings_store.h"
#include "settings/settings_watch.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <csignal>
#include <cstdio>

#include <sys/resource.h>

using tovlin::SettingsStore;

class TestSettingsStore : public QObject {
  Q_OBJECT

 private slots:
  void valuesKeepTheirTypeAcrossReopen_data();
  void valuesKeepTheirTypeAcrossReopen();
  void rejectsValuesThatAreNotPropertyListValues();
  void removeDeletesTheKeyFromTheFile();
  void unparsableFileIsMovedAsideAndStoreStartsEmpty_data();
  void unparsableFileIsMovedAsideAndStoreStartsEmpty();
  void openExistingNeverMovesOrCreates();
  void pathForDomainFollowsXdgConfigHome();
  void killedWriterNeverLeavesAHalfWrittenFile();
  void oneUnreadableValueKeepsEveryOtherKey_data();
  void oneUnreadableValueKeepsEveryOtherKey();
  void twoWritersKeepEachOthersKeys();
  void writeThatIsNotWholeLeavesTheOldFile_data();
  void writeThatIsNotWholeLeavesTheOldFile();
  void watchReadsWhatAnotherProcessSaved();
};

void TestSettingsStore::valuesKeepTheirTypeAcrossReopen_data() {
  QTest::addColumn<QVariant>("value");
  QTest::addColumn<int>("typeId");
  QTest::newRow("bool") << QVariant(true) << int(QMetaType::Bool);
  // An int comes back as a 64-bit integer, so the expected type differs from the one stored.
  QTest::newRow("int widened") << QVariant(7) << int(QMetaType::LongLong);
  // This is 2^53 + 1, which a double cannot hold: passing through one would give 9007199254740992.
  QTest::newRow("integer above 2^53") << QVariant(qint64(9007199254740993LL)) << int(QMetaType::LongLong);
  QTest::newRow("negative integer") << QVariant(qint64(-42)) << int(QMetaType::LongLong);
  // JSON has a single number type, so 3.0 could easily come back as the integer 3; the type check
  // catches that.
  QTest::newRow("integral double stays double") << QVariant(3.0) << int(QMetaType::Double);
  QTest::newRow("double") << QVariant(1.25) << int(QMetaType::Double);
  // JSON has no literal for infinity, so a plain number cannot carry this value.
  QTest::newRow("infinity") << QVariant(INFINITY) << int(QMetaType::Double);
  QTest::newRow("string") << QVariant(QStringLiteral("héllo \"x\"")) << int(QMetaType::QString);
  QTest::newRow("empty string") << QVariant(QString()) << int(QMetaType::QString);
  // The explicit length is needed because the first byte is zero, where a C string would end. It
  // counts 2 raw bytes, 12 of text and the literal's closing zero: 15.
  QTest::newRow("bytes") << QVariant(QByteArray("\x00\xff{\"teams\":[]}", 15)) << int(QMetaType::QByteArray);
  QTest::newRow("list") << QVariant(QVariantList{true, qint64(1), QStringLiteral("a"), QByteArray("b")})
                        << int(QMetaType::QVariantList);
  // The file marks bytes with a "$type" key of its own, so a caller's map that happens to have
  // that key must still come back as a map.
  QTest::newRow("map with a tag-like key")
      << QVariant(QVariantMap{{QStringLiteral("$type"), QStringLiteral("bytes")}, {QStringLiteral("n"), 2.5}})
      << int(QMetaType::QVariantMap);
  QTest::newRow("nested") << QVariant(QVariantMap{{QStringLiteral("l"), QVariantList{QVariantMap{{QStringLiteral("x"), false}}}}})
                          << int(QMetaType::QVariantMap);
}

// A file's bytes as another program leaves them.
static bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // False also when fewer bytes were accepted than given, so a test does not go on with a partial
  // fixture.
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file's bytes; empty when it cannot be read (callers that expect bytes see the difference).
static QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Mirrors the store's widening: int 7 becomes qint64 7, and other types are expected back
// unchanged.
static QVariant normalizedExpectation(const QVariant& v) {
  if (v.typeId() == QMetaType::Int) return QVariant(v.toLongLong());
  return v;
}

void TestSettingsStore::valuesKeepTheirTypeAcrossReopen() {
  QFETCH(QVariant, value);
  QFETCH(int, typeId);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("s.json"));
  {
    SettingsStore s(path);
    QVERIFY(s.setValue(QStringLiteral("k"), value));
  }
  SettingsStore again(path);
  const QVariant back = again.value(QStringLiteral("k"));
  // The type is compared on its own because QVariant equality accepts different number types with
  // the same value.
  QCOMPARE(back.typeId(), typeId);
  QCOMPARE(back, normalizedExpectation(value));
  // Human-readable: plain JSON text on disk.
  QVERIFY(QJsonDocument::fromJson(fileBytes(path)).isObject());
}

void TestSettingsStore::rejectsValuesThatAreNotPropertyListValues() {
  QTemporaryDir dir;
  SettingsStore s(dir.filePath(QStringLiteral("s.json")));
  QVERIFY(!s.setValue(QStringLiteral("a"), QVariant()));
  QVERIFY(!s.setValue(QStringLiteral("b"), QDateTime::currentDateTimeUtc()));
  // The list itself is a storable type; the URL inside it is what must cause the refusal, so
  // elements have to be checked too.
  QVERIFY(!s.setValue(QStringLiteral("c"), QVariantList{QVariant(QUrl(QStringLiteral("https://x")))}));
  QVERIFY(s.keys().isEmpty());
  // Refused values must not cause a write either, so the file is never created.
  QVERIFY(!QFile::exists(s.filePath()));
}

void TestSettingsStore::removeDeletesTheKeyFromTheFile() {
  QTemporaryDir dir;
  // Neither sub nor sub/dir exists yet, so the first save has to create the folders.
  const QString path = dir.filePath(QStringLiteral("sub/dir/s.json"));
  {
    SettingsStore s(path);
    s.setValue(QStringLiteral("a"), 1);
    s.setValue(QStringLiteral("b"), 2);
    s.remove(QStringLiteral("a"));
    QVERIFY(s.lastWriteOk());
  }
  SettingsStore again(path);
  QCOMPARE(again.keys(), QStringList{QStringLiteral("b")});
  QVERIFY(!again.contains(QStringLiteral("a")));
}

void TestSettingsStore::unparsableFileIsMovedAsideAndStoreStartsEmpty_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::newRow("not JSON") << QByteArray("{\"a\": tru");
  // Valid JSON, but the store needs an object at the top, so this counts as unparsable as well.
  QTest::newRow("top level array") << QByteArray("[1,2]");
  QTest::newRow("empty file") << QByteArray("");
}

void TestSettingsStore::unparsableFileIsMovedAsideAndStoreStartsEmpty() {
  QFETCH(QByteArray, content);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("s.json"));
  QVERIFY(writeFile(path, content));
  QStringList lines;
  SettingsStore s(path, [&](const QString& l) { lines << l; });
  QVERIFY(s.keys().isEmpty());
  // Exactly one line is logged, and it must name the full path of the kept copy so that a user can
  // find it.
  QCOMPARE(lines.size(), 1);

  const QStringList kept = QDir(dir.path()).entryList({QStringLiteral("s.json.corrupt-*")}, QDir::Files);
  QCOMPARE(kept.size(), 1);
  QVERIFY2(lines.first().contains(dir.filePath(kept.first())), qPrintable(lines.first()));
  // The copy must hold the original bytes unchanged, including the case of an empty file.
  QCOMPARE(fileBytes(dir.filePath(kept.first())), content);

  // The store works again and the kept copy stays.
  QVERIFY(s.setValue(QStringLiteral("x"), true));
  QCOMPARE(SettingsStore(path).value(QStringLiteral("x")), QVariant(true));
  QVERIFY(QFile::exists(dir.filePath(kept.first())));
}

void TestSettingsStore::openExistingNeverMovesOrCreates() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("s.json"));
  QVERIFY(!SettingsStore::openExisting(path));
  QVERIFY(!QFile::exists(path));
  QVERIFY(writeFile(path, "garbage"));
  QVERIFY(!SettingsStore::openExisting(path));
  // The listing shows both that the bad file kept its name and that no corrupt copy was made
  // beside it.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("s.json")});

  // The ordinary constructor does move the garbage aside, so this save leaves a valid file for
  // openExisting to open.
  SettingsStore(path, [](const QString&) {}).setValue(QStringLiteral("k"), QStringLiteral("v"));
  auto opened = SettingsStore::openExisting(path);
  QVERIFY(opened);
  QCOMPARE(opened->value(QStringLiteral("k")), QVariant(QStringLiteral("v")));
}

void TestSettingsStore::pathForDomainFollowsXdgConfigHome() {
  // The variable belongs to the whole process, so its value is kept here and put back at the end
  // for the tests that follow.
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", "/tmp/xdg-test");
  QCOMPARE(SettingsStore::pathForDomain(QStringLiteral("com.example.app")),
           QStringLiteral("/tmp/xdg-test/tovlin/com.example.app.json"));
  // A relative value is ignored and the path falls back to .config in the home folder, the same as
  // when the variable is unset.
  qputenv("XDG_CONFIG_HOME", "relative/dir");
  QCOMPARE(SettingsStore::pathForDomain(QStringLiteral("d")), QDir::homePath() + QStringLiteral("/.config/tovlin/d.json"));
  qunsetenv("XDG_CONFIG_HOME");
  QCOMPARE(SettingsStore::pathForDomain(QStringLiteral("d")), QDir::homePath() + QStringLiteral("/.config/tovlin/d.json"));
  // A domain becomes a file name, so one that could lead to another folder gives an empty path.
  QVERIFY(SettingsStore::pathForDomain(QStringLiteral("../escape")).isEmpty());
  QVERIFY(SettingsStore::pathForDomain(QStringLiteral("a/b")).isEmpty());
  // One name per rule: empty, leading dot, leading dash, space, trailing newline, non-ASCII
  // letter. The newline case would slip past a pattern that ends in a plain $, which also matches
  // just before a final newline.
  for (const char* bad : {"", ".hidden", "-x", "a b", "name\n", "caf\xc3\xa9"})
    QVERIFY2(SettingsStore::pathForDomain(QString::fromUtf8(bad)).isEmpty(), bad);
  if (!saved.isEmpty()) qputenv("XDG_CONFIG_HOME", saved);
}

void TestSettingsStore::killedWriterNeverLeavesAHalfWrittenFile() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("s.json"));
  // The rounds share one path, so each later writer starts from the file that a killed one left
  // behind.
  for (int round = 0; round < 40; ++round) {
    QProcess writer;
    writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--writer"), path});
    QVERIFY(writer.waitForStarted());
    // Kill it a few writes in; the kill lands anywhere in a write.
    QByteArray out;
    // Waits for 1 to 5 lines depending on the round: round 0 needs one, round 4 five. At least one
    // is required because a line follows a finished save, so the file and its blob must exist by
    // then.
    while (out.count('\n') < 1 + round % 5) {
      QVERIFY(writer.waitForReadyRead(10000));
      out += writer.readAllStandardOutput();
    }
    writer.kill();
    // The child must be gone before the file is opened, or the check would race with a live
    // writer.
    QVERIFY(writer.waitForFinished());
    auto store = SettingsStore::openExisting(path);
    QVERIFY2(store, "the store file must always parse");
    QVERIFY(store->contains(QStringLiteral("blob")));
  }
}

void TestSettingsStore::oneUnreadableValueKeepsEveryOtherKey_data() {
  // Every row is valid JSON, so the file as a whole parses and only this one value cannot be
  // turned into a setting.
  QTest::addColumn<QByteArray>("bad");
  QTest::newRow("null value") << QByteArray("null");
  QTest::newRow("unknown tag") << QByteArray("{\"$type\": \"date\", \"value\": 1}");
  QTest::newRow("bad base64") << QByteArray("{\"$type\": \"bytes\", \"base64\": \"@@@\"}");
  QTest::newRow("null inside a list") << QByteArray("[1, null]");
}

void TestSettingsStore::oneUnreadableValueKeepsEveryOtherKey() {
  QFETCH(QByteArray, bad);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("s.json"));
  // The bad value sits between two good ones, so a reader that stopped at it would lose pinnedId.
  QVERIFY(writeFile(path, "{\"opensOnClick\": true, \"a\": " + bad + ", \"pinnedId\": 7}"));
  QStringList lines;
  SettingsStore s(path, [&](const QString& l) { lines << l; });
  QCOMPARE(s.value(QStringLiteral("opensOnClick")), QVariant(true));
  QCOMPARE(s.value(QStringLiteral("pinnedId")), QVariant(qint64(7)));
  QVERIFY(!s.contains(QStringLiteral("a")));
  QCOMPARE(lines.size(), 1);
  QVERIFY2(lines.first().contains(QStringLiteral("a in ")), qPrintable(lines.first()));
  // One bad value is not a corrupt file: nothing may be moved aside, or the readable settings
  // would go with it.
  QVERIFY(QDir(dir.path()).entryList({QStringLiteral("s.json.corrupt-*")}, QDir::Files).isEmpty());

  // A write keeps the value it cannot read, as written.
  QVERIFY(s.setValue(QStringLiteral("x"), true));
  const QJsonObject onDisk = QJsonDocument::fromJson(fileBytes(path)).object();
  // The expected value is parsed inside an array because a bare null is not a document
  // QJsonDocument accepts; element 0 is then the value itself.
  QCOMPARE(onDisk.value(QStringLiteral("a")), QJsonDocument::fromJson("[" + bad + "]").array().at(0));
  QCOMPARE(onDisk.value(QStringLiteral("pinnedId")), QJsonValue(7));
}

void TestSettingsStore::twoWritersKeepEachOthersKeys() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("s.json"));
  // The running notch holds its store open while the picks command saves.
  SettingsStore notch(path);
  QVERIFY(notch.setValue(QStringLiteral("pinnedId"), 3));
  {
    SettingsStore command(path);
    // notch loaded its values before this save and so knows nothing of picks.v2.
    QVERIFY(command.setValue(QStringLiteral("picks.v2"), QByteArray("{\"teams\":[1]}")));
  }
  // Writing only what notch has in memory would drop picks.v2 here, so a save has to merge with
  // the file's current contents.
  QVERIFY(notch.setValue(QStringLiteral("opensOnClick"), true));
  QVERIFY(notch.lastWriteOk());
  const SettingsStore after(path);
  QCOMPARE(after.value(QStringLiteral("picks.v2")), QVariant(QByteArray("{\"teams\":[1]}")));
  QCOMPARE(after.value(QStringLiteral("opensOnClick")), QVariant(true));
  QCOMPARE(after.value(QStringLiteral("pinnedId")), QVariant(qint64(3)));
  // The writer shows what it merged, and a removal removes only its key.
  QCOMPARE(notch.value(QStringLiteral("picks.v2")), after.value(QStringLiteral("picks.v2")));
  notch.remove(QStringLiteral("pinnedId"));
  // The other process's key must survive a removal too. The expected list is in sorted order, as
  // QStringList comparison depends on order.
  QCOMPARE(SettingsStore(path).keys(), (QStringList{QStringLiteral("opensOnClick"), QStringLiteral("picks.v2")}));
}

// A file size limit makes the kernel refuse the write the way a full disk
// does (EFBIG instead of ENOSPC), on any file system and without root.
void TestSettingsStore::writeThatIsNotWholeLeavesTheOldFile_data() {
  QTest::addColumn<int>("limit");
  QTest::addColumn<int>("size");
  // With a limit of 0 not even the first byte fits, while the second row lets 4096 bytes through
  // before the write fails, which would leave a truncated file if the store wrote in place.
  QTest::newRow("nothing can be written") << 0 << 10;
  QTest::newRow("a large value is cut off") << 4096 << 200000;
}

void TestSettingsStore::writeThatIsNotWholeLeavesTheOldFile() {
  QFETCH(int, limit);
  QFETCH(int, size);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("s.json"));
  QStringList lines;
  SettingsStore s(path, [&](const QString& l) { lines << l; });
  QVERIFY(s.setValue(QStringLiteral("keep"), QStringLiteral("good")));
  // Kept as raw bytes so that the check after the failed save covers the whole file, not just one
  // key.
  const QByteArray good = fileBytes(path);
  QVERIFY(!good.isEmpty());

  // By default SIGXFSZ ends the process; once ignored, the write fails with EFBIG and the store
  // can report it.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit is lowered. The hard limit stays as it was, so an unprivileged process may
  // raise the soft one again.
  small.rlim_cur = rlim_t(limit);
  QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
  s.setValue(QStringLiteral("blob"), QByteArray(size, 'x'));
  // Restored before any check, because the limit covers every file this process writes, including
  // a test log.
  setrlimit(RLIMIT_FSIZE, &saved);

  QVERIFY(!s.lastWriteOk());
  QCOMPARE(lines.size(), 1);
  QVERIFY2(lines.first().contains(QStringLiteral("could not write")), qPrintable(lines.first()));
  QCOMPARE(fileBytes(path), good);
  // Hidden files are listed too, so a leftover temporary file with a leading dot would fail the
  // test.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{QStringLiteral("s.json")}));
  QCOMPARE(SettingsStore(path).value(QStringLiteral("keep")), QVariant(QStringLiteral("good")));
}

void TestSettingsStore::watchReadsWhatAnotherProcessSaved() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("s.json"));
  SettingsStore notch(path);
  QVERIFY(notch.setValue(QStringLiteral("opensOnClick"), true));
  tovlin::SettingsWatch watch(notch);
  QSignalSpy changed(&watch, &tovlin::SettingsWatch::changed);
  // Repeated because a watch that followed only the first replacement of the file would pass round
  // 1 and fail in round 2.
  for (int round = 1; round <= 3; ++round) {
    QProcess other;
    other.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--set"), path, QStringLiteral("picks.v2"), QString::number(round)});
    QVERIFY(other.waitForFinished(10000));
    QCOMPARE(other.exitCode(), 0);
    QElapsedTimer t;
    t.start();
    // This macro runs the event loop while it waits, which lets the watch notice the change and
    // refresh notch; a plain sleep would not.
    QTRY_COMPARE_WITH_TIMEOUT(notch.value(QStringLiteral("picks.v2")).toString(), QString::number(round), 1000);
    QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
    // One signal per outside save: after round 2 the count must be 2, so duplicates fail as well
    // as missed changes.
    QCOMPARE(changed.size(), round);
  }
  QCOMPARE(notch.value(QStringLiteral("opensOnClick")), QVariant(true));
  // Its own saves change nothing it did not already show.
  QVERIFY(notch.setValue(QStringLiteral("pinnedId"), 1));
  // A signal from notch's own save would arrive late, through the event loop, so the test waits
  // before checking that the count is still 3.
  QTest::qWait(400);
  QCOMPARE(changed.size(), 3);
}

// Child mode: rewrites a large value forever, printing a line after each write.
static int runWriter(const QString& path) {
  SettingsStore s(path);
  for (qint64 i = 0;; ++i) {
    // Length and letter change each time, so the file differs from save to save: i = 0 gives
    // 200000 times 'a', i = 27 gives 200027 times 'b'.
    s.setValue(QStringLiteral("blob"), QByteArray(200000 + int(i % 1000), char('a' + i % 26)));
    s.setValue(QStringLiteral("n"), i);
    std::fputs("w\n", stdout);
    // Output to a pipe is buffered in blocks, so without the flush the parent would wait for lines
    // that have not been sent.
    std::fflush(stdout);
  }
}

int main(int argc, char** argv) {
  // Five arguments: program, --set, file, key and value. The value is saved as a string, and the
  // exit status is 0 only if it was accepted and written.
  if (argc == 5 && qstrcmp(argv[1], "--set") == 0) {
    QCoreApplication app(argc, argv);
    SettingsStore s(QString::fromLocal8Bit(argv[2]));
    return s.setValue(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4])) && s.lastWriteOk() ? 0 : 1;
  }
  if (argc == 3 && qstrcmp(argv[1], "--writer") == 0) {
    QCoreApplication app(argc, argv);
    return runWriter(QString::fromLocal8Bit(argv[2]));
  }
  QCoreApplication app(argc, argv);
  TestSettingsStore t;
  return QTest::qExec(&t, argc, argv);
}

#include "tst_settings_store.moc"
