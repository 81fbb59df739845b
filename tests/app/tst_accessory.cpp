// Process set-up of the accessory: platform choice and the one-instance lock.

#include "app/session_platform.h"
#include "app/single_instance.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tovlin;

class TestAccessory : public QObject {
  Q_OBJECT

 private slots:
  void platformOverride_data() {
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QByteArray>("qpa");
    QTest::addColumn<QByteArray>("expected");  // empty: left alone
    QTest::newRow("x11 session") << QByteArray() << QByteArray("x11") << QByteArray() << QByteArray();
    QTest::newRow("wayland display") << QByteArray("wayland-0") << QByteArray() << QByteArray() << QByteArray("xcb");
    QTest::newRow("wayland session type") << QByteArray() << QByteArray("wayland") << QByteArray()
                                          << QByteArray("xcb");
    QTest::newRow("explicit platform wins") << QByteArray("wayland-0") << QByteArray("wayland")
                                            << QByteArray("offscreen") << QByteArray();
    QTest::newRow("nothing known") << QByteArray() << QByteArray() << QByteArray() << QByteArray();
  }
  void platformOverride() {
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, sessionType);
    QFETCH(QByteArray, qpa);
    QFETCH(QByteArray, expected);
    const auto got = tovlin::platformOverride({waylandDisplay, sessionType, qpa});
    QCOMPARE(got.value_or(QByteArray()), expected);
  }

  void secondInstanceIsRefused() {
    QTemporaryDir dir;
    const QString path = dir.filePath("tovlin-notch.lock");
    auto first = std::make_unique<SingleInstance>(path);
    QCOMPARE(first->state(), SingleInstance::State::acquired);
    {
      SingleInstance second(path);
      QCOMPARE(second.state(), SingleInstance::State::heldByOther);
    }
    first.reset();  // the holder exits
    SingleInstance third(path);
    QCOMPARE(third.state(), SingleInstance::State::acquired);
  }

  void unusableLockPathIsReported() {
    QTemporaryDir dir;
    SingleInstance lock(dir.filePath("missing-dir/tovlin-notch.lock"));
    QCOMPARE(lock.state(), SingleInstance::State::unavailable);
    QVERIFY(lock.error().contains("missing-dir"));
  }

  void lockPathIsInTheRuntimeDir() {
    qputenv("XDG_RUNTIME_DIR", "/run/user/1234");
    QCOMPARE(SingleInstance::defaultLockPath(), QString("/run/user/1234/tovlin-notch.lock"));
  }
};

QTEST_GUILESS_MAIN(TestAccessory)
#include "tst_accessory.moc"
