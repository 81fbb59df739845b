// Process set-up of the accessory: platform choice, the one-instance lock and the heap.

#include "app/heap_tuning.h"
#include "app/session_platform.h"
#include "app/single_instance.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <malloc.h>
#include <memory>
#include <vector>

using namespace tovlin;

class TestAccessory : public QObject {
  Q_OBJECT

 private slots:
  // After one big buffer is freed, glibc by default serves the next ones from
  // the heap and keeps their pages when they are freed; tuned, they come and go
  // as their own mappings.
  void bigBuffersLeaveNothingInTheHeap() {
    tuneHeapForLongRuns();
    auto touched = [](size_t bytes) {
      char* p = static_cast<char*>(std::malloc(bytes));
      std::memset(p, 1, bytes);
      asm volatile("" : : "g"(p) : "memory");  // kept: the compiler may drop a malloc it sees freed
      return p;
    };
    std::free(touched(8 << 20));
    const size_t before = mallinfo2().arena;
    std::vector<char*> peak;
    for (int i = 0; i < 8; ++i) peak.push_back(touched(1 << 20));
    for (char* p : peak) std::free(p);
    QVERIFY2(mallinfo2().arena <= before + (256 << 10),
             qPrintable(QStringLiteral("heap grew by %1 KiB").arg((mallinfo2().arena - before) >> 10)));
  }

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
