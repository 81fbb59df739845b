#pragma once
// A private D-Bus session bus for one test process: started before
// QApplication, it becomes DBUS_SESSION_BUS_ADDRESS, and dies with the test.

#include <QString>

#include <sys/types.h>

namespace tovlin::test {

class SessionBus {
 public:
  SessionBus();
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  bool ok() const { return pid_ > 0 && !address_.isEmpty(); }
  QString address() const { return address_; }

 private:
  pid_t pid_ = -1;
  QString address_;
};

// Runs `gdbus call` on `bus` without blocking the event loop (the objects it
// calls may live on this thread); its standard output, or empty on failure.
QString gdbusCall(const QString& address, const QStringList& args, int timeoutMs = 10000);

}  // namespace tovlin::test
