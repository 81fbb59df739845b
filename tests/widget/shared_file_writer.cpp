// A second process for the shared-file tests:
//   shared_file_writer follow FIRST COUNT   follows fixtures FIRST … FIRST+COUNT-1, one call each
//   shared_file_writer churn                rewrites a large toggle queue until killed
// The shared directory comes from TOVLIN_SHARED_DIR, as in any widget process.

#include "widget/shared_container.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() == 3 && args[0] == u"follow") {
    const qint64 first = args[1].toLongLong();
    const qint64 count = args[2].toLongLong();
    for (qint64 id = first; id < first + count; ++id) tovlin::applyOptimisticFollowedFixture(id, true);
    return 0;
  }
  if (args.size() == 1 && args[0] == u"churn") {
    // Long values make each write large enough to be cut in the middle.
    const QString start = QStringLiteral("2026-12-18T12:00:00Z").repeated(40);
    std::puts("ready");
    std::fflush(stdout);
    for (qint64 round = 0;; ++round) {
      for (qint64 id = 0; id < 400; ++id) {
        tovlin::queuePendingFollowToggle(id, (id + round) % 2 == 0, QStringLiteral("AAA"), QStringLiteral("BBB"), start);
      }
    }
  }
  std::fprintf(stderr, "usage: shared_file_writer follow FIRST COUNT | churn\n");
  return 2;
}
