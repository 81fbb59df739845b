#include "backend/backend_config.h"
#include "test_certificate.h"

#include <QTemporaryDir>
#include <QtTest>

using tovlin::BackendConfig;

namespace {
const QString kKey = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJyb2xlIjoiYW5vbiJ9.c2VjcmV0LXNpZ25hdHVyZQ");
}  // namespace

class TestBackendConfig : public QObject {
  Q_OBJECT

 private slots:
  void urlRule_data();
  void urlRule();
  void keyRule_data();
  void keyRule();
  void keyIsNeverPrinted();
  void environmentOverridesBuildDefaults();
  void extraCaFile();
};

void TestBackendConfig::urlRule_data() {
  QTest::addColumn<QString>("url");
  QTest::addColumn<QString>("base");  // empty: refused
  QTest::newRow("https") << QStringLiteral("https://abc.example.co") << QStringLiteral("https://abc.example.co");
  QTest::newRow("https trailing slash") << QStringLiteral("https://abc.example.co/") << QStringLiteral("https://abc.example.co");
  QTest::newRow("https with port") << QStringLiteral("https://abc.example.co:8443") << QStringLiteral("https://abc.example.co:8443");
  QTest::newRow("http 127.0.0.1") << QStringLiteral("http://127.0.0.1:54321") << QStringLiteral("http://127.0.0.1:54321");
  QTest::newRow("http 127.x.y.z") << QStringLiteral("http://127.8.9.10") << QStringLiteral("http://127.8.9.10");
  QTest::newRow("http ::1") << QStringLiteral("http://[::1]:8080") << QStringLiteral("http://[::1]:8080");
  QTest::newRow("http localhost") << QStringLiteral("http://localhost:3000") << QStringLiteral("http://localhost:3000");
  QTest::newRow("http LOCALHOST") << QStringLiteral("http://LOCALHOST") << QStringLiteral("http://LOCALHOST");
  QTest::newRow("http remote host") << QStringLiteral("http://abc.example.co") << QString();
  QTest::newRow("http 128.0.0.1") << QStringLiteral("http://128.0.0.1") << QString();
  QTest::newRow("http 0.0.0.0") << QStringLiteral("http://0.0.0.0") << QString();
  QTest::newRow("http ::2") << QStringLiteral("http://[::2]") << QString();
  QTest::newRow("http localhost lookalike") << QStringLiteral("http://localhost.example.co") << QString();
  QTest::newRow("http 127 lookalike") << QStringLiteral("http://127.0.0.1.example.co") << QString();
  QTest::newRow("ftp loopback") << QStringLiteral("ftp://127.0.0.1") << QString();
  QTest::newRow("no scheme") << QStringLiteral("abc.example.co") << QString();
  QTest::newRow("empty") << QString() << QString();
  QTest::newRow("user info") << QStringLiteral("https://u:p@abc.example.co") << QString();
  QTest::newRow("query") << QStringLiteral("https://abc.example.co?x=1") << QString();
}

void TestBackendConfig::urlRule() {
  QFETCH(QString, url);
  QFETCH(QString, base);
  auto c = BackendConfig::make(url, kKey);
  if (base.isEmpty()) {
    QVERIFY(!c.ok());
    QVERIFY(!c.error().message.isEmpty());
    QVERIFY(!c.error().message.contains(QStringLiteral("p@")));
  } else {
    QVERIFY2(c.ok(), qPrintable(c.ok() ? QString() : c.error().message));
    QCOMPARE(c->baseUrl(), base);
  }
}

void TestBackendConfig::keyRule_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<bool>("ok");
  QTest::newRow("jwt") << kKey << true;
  QTest::newRow("empty") << QString() << false;
  QTest::newRow("header injection") << kKey + QStringLiteral("\r\nX-Evil: 1") << false;
  QTest::newRow("space") << QStringLiteral("a b") << false;
}

void TestBackendConfig::keyRule() {
  QFETCH(QString, key);
  QFETCH(bool, ok);
  auto c = BackendConfig::make(QStringLiteral("https://abc.example.co"), key);
  QCOMPARE(c.ok(), ok);
  if (!ok) QVERIFY(!c.error().message.contains(key) || key.isEmpty());
}

void TestBackendConfig::keyIsNeverPrinted() {
  auto c = BackendConfig::make(QStringLiteral("https://abc.example.co"), kKey);
  QVERIFY(c.ok());
  QVERIFY(!c->describe().contains(QStringLiteral("c2VjcmV0")));
  QVERIFY(c->describe().contains(QStringLiteral("https://abc.example.co")));
  QString printed;
  QDebug(&printed) << *c;
  QVERIFY(!printed.contains(QStringLiteral("c2VjcmV0")));
  QVERIFY(!printed.isEmpty());
}

void TestBackendConfig::environmentOverridesBuildDefaults() {
  qputenv("TOVLIN_BACKEND_URL", "http://127.0.0.1:9");
  qputenv("TOVLIN_ANON_KEY", kKey.toUtf8());
  qunsetenv("TOVLIN_CA_FILE");
  auto c = BackendConfig::fromEnvironment();
  QVERIFY2(c.ok(), qPrintable(c.ok() ? QString() : c.error().message));
  QCOMPARE(c->baseUrl(), QStringLiteral("http://127.0.0.1:9"));
  QCOMPARE(c->anonKey(), kKey);

  qputenv("TOVLIN_BACKEND_URL", "http://abc.example.co");
  auto refused = BackendConfig::fromEnvironment();
  QVERIFY(!refused.ok());
  QVERIFY(refused.error().message.contains(QStringLiteral("https")));
  qunsetenv("TOVLIN_BACKEND_URL");
  qunsetenv("TOVLIN_ANON_KEY");
}

void TestBackendConfig::extraCaFile() {
  QTemporaryDir dir;
  const QString good = tovlin::test::writeTestCaFile(dir);
  QVERIFY(!good.isEmpty());
  auto c = BackendConfig::make(QStringLiteral("https://abc.example.co"), kKey, good);
  QVERIFY2(c.ok(), qPrintable(c.ok() ? QString() : c.error().message));
  QCOMPARE(c->extraCaCertificates().size(), 1);

  auto missing = BackendConfig::make(QStringLiteral("https://abc.example.co"), kKey, dir.filePath(QStringLiteral("none.pem")));
  QVERIFY(!missing.ok());
  QVERIFY(missing.error().message.contains(QStringLiteral("TOVLIN_CA_FILE")));
}

QTEST_GUILESS_MAIN(TestBackendConfig)
#include "tst_backend_config.moc"
