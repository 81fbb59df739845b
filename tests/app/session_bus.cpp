/*
 * Starts a dbus-daemon as a child process, learns its address through a pipe and exports it to the
 * environment, then stops and reaps the child on destruction. gdbusCall runs the gdbus tool
 * against a given address while this thread keeps handling events.
 */
#include "app/session_bus.h"

#include <QDeadlineTimer>
#include <QCoreApplication>
#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tovlin::test {

SessionBus::SessionBus() {
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    // Covers a parent that ends without running the destructor: the kernel then sends the SIGTERM.
    // The setting survives execlp.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(fds[0]);
    const QByteArray fd = "--print-address=" + QByteArray::number(fds[1]);
    execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", fd.constData(),
           static_cast<char*>(nullptr));
    // Reached only when execlp fails; _exit skips the exit handlers copied from the parent.
    _exit(127);
  }
  // With the parent's write end still open, the read loop would never see end of file if the
  // daemon failed to start.
  close(fds[1]);
  QByteArray line;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') line += c;
  close(fds[0]);
  if (line.isEmpty()) return;
  address_ = QString::fromLatin1(line);
  qputenv("DBUS_SESSION_BUS_ADDRESS", line);
}

SessionBus::~SessionBus() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

QString gdbusCall(const QString& address, const QStringList& args, int timeoutMs) {
  QProcess p;
  p.start(QStringLiteral("gdbus"), QStringList{QStringLiteral("call"), QStringLiteral("--address"), address} + args);
  const QDeadlineTimer deadline(timeoutMs);
  while (p.state() != QProcess::NotRunning && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    p.waitForFinished(5);
  }
  if (p.state() != QProcess::NotRunning) {
    p.kill();
    p.waitForFinished(1000);
    return {};
  }
  if (p.exitCode() != 0) qWarning("gdbus: %s", p.readAllStandardError().constData());
  return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

}  // namespace tovlin::test
