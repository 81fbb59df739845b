#pragma once
// The main of a window test that talks D-Bus: a private session bus first (it
// must be the session bus before QApplication connects), then the X server and
// the test as runOnXvfb starts them. The test reaches the bus through `bus`.

#include "app/session_bus.h"
#include "support/xvfb_main.h"

#include <cstdio>

namespace tovlin::test {

template <class Test>
int runOnXvfbWithBus(int argc, char** argv, QSize size, const QList<Monitor>& monitors, SessionBus** bus) {
  SessionBus b;
  if (!b.ok()) {
    fprintf(stderr, "could not start dbus-daemon\n");
    return 1;
  }
  *bus = &b;
  return runOnXvfb<Test>(argc, argv, size, monitors);
}

}  // namespace tovlin::test
