#pragma once
// The main of a window test: a private X server of `size` with these RandR
// monitors, then the test object on an xcb QApplication of its own. A test
// that changes the screens while it runs gets the server through `server`.

#include "app/xvfb_server.h"

#include <QApplication>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTest>

#include <cstdio>

namespace tovlin::test {

struct Monitor {
  QString name;
  QRect geometry;
  bool primary = false;
};

template <class Test>
int runOnXvfb(int argc, char** argv, QSize size, const QList<Monitor>& monitors, XvfbServer** server = nullptr) {
  XvfbServer x(size.width(), size.height());
  if (server) *server = &x;
  bool ok = x.ok();
  for (const Monitor& m : monitors) ok = ok && x.setMonitor(m.name, m.geometry, m.primary);
  if (!ok) {
    fprintf(stderr, "could not start Xvfb\n");
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  Test t;
  return QTest::qExec(&t, argc, argv);
}

}  // namespace tovlin::test
