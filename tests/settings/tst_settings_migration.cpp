/*
 * Checks that settings from a former store file are copied into the standard one, with both files
 * in a temporary folder. A table drives most cases: a row gives the contents of both stores and
 * the expected result, and one test function builds the files, runs the migration, then compares
 * in memory and again from disk. Separate tests cover a former store that turns up only after a
 * first call, and the form of the former store's path.
 */
#include "settings/settings_migration.h"
#include "settings/settings_store.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using tovlin::migrateFormerSettings;
using tovlin::SettingsStore;

class TestSettingsMigration : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs migrates once per row that migrates_data adds; the shared name plus the _data
  // suffix ties the two together.
  void migrates_data();
  void migrates();
  void formerDomainAppearingLaterStillMigrates();
  void formerDomainNameIsTheBuildSetting();
};

namespace {

// Values for the formerState column. With kMissing no former file is written at all; with kCorrupt
// one is written that does not parse.
const QString kMissing = QStringLiteral("<missing>");
const QString kCorrupt = QStringLiteral("<corrupt>");

void writeStore(const QString& path, const QVariantMap& values) {
  SettingsStore s(path);
  for (auto it = values.cbegin(); it != values.cend(); ++it) QVERIFY(s.setValue(it.key(), it.value()));
}

// Takes every key, so an unexpected extra key fails a comparison just as a missing one does.
QVariantMap contents(const SettingsStore& s) {
  QVariantMap m;
  for (const QString& k : s.keys()) m.insert(k, s.value(k));
  return m;
}

}  // namespace

void TestSettingsMigration::migrates_data() {
  QTest::addColumn<QVariantMap>("standard");
  QTest::addColumn<QVariantMap>("former");
  QTest::addColumn<QString>("formerState");  // empty: a readable store
  QTest::addColumn<QVariantMap>("expected");

  // picks.v2 is held as bytes and picks.v1 as a string, so a copy that turned one type into the
  // other would show.
  const QByteArray v2("{\"teams\":[],\"leagues\":[]}");
  const QVariantMap full{{QStringLiteral("picks.v2"), v2},
                         {QStringLiteral("picks.v1"), QStringLiteral("{\"teams\":[]}")},
                         {QStringLiteral("pinnedId"), qint64(42)},
                         {QStringLiteral("other"), true}};
  const QVariant yes(true);

  QTest::newRow("copies the three keys unchanged, sets the marker")
      << QVariantMap{} << full << QString()
      << QVariantMap{{QStringLiteral("picks.v2"), v2},
                     {QStringLiteral("picks.v1"), QStringLiteral("{\"teams\":[]}")},
                     {QStringLiteral("pinnedId"), qint64(42)},
                     {QStringLiteral("migratedFromNotchId"), yes}};
  // The marker's presence decides, not its value: even false stops the copy.
  QTest::newRow("marker false still skips")
      << QVariantMap{{QStringLiteral("migratedFromNotchId"), false}} << full << QString()
      << QVariantMap{{QStringLiteral("migratedFromNotchId"), false}};
  QTest::newRow("marker of any type skips")
      << QVariantMap{{QStringLiteral("migratedFromNotchId"), QStringLiteral("no")}} << full << QString()
      << QVariantMap{{QStringLiteral("migratedFromNotchId"), QStringLiteral("no")}};
  // Keys are judged one by one: only picks.v2 is absent and gets copied, while pinnedId stays 7
  // instead of becoming 42.
  QTest::newRow("present keys are never overwritten")
      << QVariantMap{{QStringLiteral("pinnedId"), qint64(7)}, {QStringLiteral("picks.v1"), QByteArray("mine")}} << full
      << QString()
      << QVariantMap{{QStringLiteral("picks.v2"), v2},
                     {QStringLiteral("picks.v1"), QByteArray("mine")},
                     {QStringLiteral("pinnedId"), qint64(7)},
                     {QStringLiteral("migratedFromNotchId"), yes}};
  QTest::newRow("a pinnedId of another type is copied as it is")
      << QVariantMap{} << QVariantMap{{QStringLiteral("pinnedId"), QStringLiteral("12")}} << QString()
      << QVariantMap{{QStringLiteral("pinnedId"), QStringLiteral("12")}, {QStringLiteral("migratedFromNotchId"), yes}};
  // The key "other" is not one of the three that move, yet the marker is set because the former
  // store could be read.
  QTest::newRow("keys missing in both: only the marker")
      << QVariantMap{} << QVariantMap{{QStringLiteral("other"), 1}} << QString()
      << QVariantMap{{QStringLiteral("migratedFromNotchId"), yes}};
  // x goes in as the int 1 and is expected back as a qint64, since the store widens integers.
  QTest::newRow("former store missing: nothing, no marker")
      << QVariantMap{{QStringLiteral("x"), 1}} << QVariantMap{} << kMissing << QVariantMap{{QStringLiteral("x"), qint64(1)}};
  QTest::newRow("former store unreadable: nothing, no marker")
      << QVariantMap{} << QVariantMap{} << kCorrupt << QVariantMap{};
}

void TestSettingsMigration::migrates() {
  QFETCH(QVariantMap, standard);
  QFETCH(QVariantMap, former);
  QFETCH(QString, formerState);
  QFETCH(QVariantMap, expected);
  QTemporaryDir dir;
  const QString standardPath = dir.filePath(QStringLiteral("standard.json"));
  const QString formerPath = dir.filePath(QStringLiteral("former.json"));
  writeStore(standardPath, standard);
  if (formerState.isEmpty()) writeStore(formerPath, former);
  if (formerState == kCorrupt) {
    QFile f(formerPath);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{oops");
  }

  {
    // This store goes out of scope before the file is opened again, so the later comparison rests
    // on what reached the disk.
    SettingsStore s(standardPath);
    migrateFormerSettings(s, formerPath);
    QCOMPARE(contents(s), expected);
  }
  // Written at once, with the same types.
  SettingsStore reread(standardPath);
  QCOMPARE(contents(reread), expected);
  // QVariant treats an int 1 and a qint64 1 as equal, so comparing the maps alone would miss a
  // changed number type.
  for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
    QCOMPARE(reread.value(it.key()).typeId(), it.value().typeId());
  }
  // The former store is only read.
  if (formerState == kCorrupt) QVERIFY(QFile::exists(formerPath));
}

void TestSettingsMigration::formerDomainAppearingLaterStillMigrates() {
  QTemporaryDir dir;
  SettingsStore s(dir.filePath(QStringLiteral("standard.json")));
  const QString formerPath = dir.filePath(QStringLiteral("former.json"));
  migrateFormerSettings(s, formerPath);
  // A marker set by this first call would block the copy expected below.
  QVERIFY(s.keys().isEmpty());

  writeStore(formerPath, {{QStringLiteral("pinnedId"), qint64(5)}});
  migrateFormerSettings(s, formerPath);
  QCOMPARE(s.value(QStringLiteral("pinnedId")), QVariant(qint64(5)));
  QCOMPARE(s.value(QStringLiteral("migratedFromNotchId")), QVariant(true));

  // Once marked, later changes in the former store are not copied.
  writeStore(formerPath, {{QStringLiteral("picks.v1"), QStringLiteral("{}")}});
  // picks.v1 is absent from s and present in the former store, so the marker alone keeps it out.
  migrateFormerSettings(s, formerPath);
  QVERIFY(!s.contains(QStringLiteral("picks.v1")));
}

void TestSettingsMigration::formerDomainNameIsTheBuildSetting() {
  // Checked first because the path test below would also hold for an empty name, with
  // "/tovlin/.json" on both sides.
  QVERIFY(!tovlin::formerSettingsDomain().isEmpty());
  QVERIFY(tovlin::formerSettingsPath().endsWith(QStringLiteral("/tovlin/") + tovlin::formerSettingsDomain() +
                                                QStringLiteral(".json")));
}

QTEST_GUILESS_MAIN(TestSettingsMigration)
#include "tst_settings_migration.moc"
