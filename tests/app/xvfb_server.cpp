#include "app/xvfb_server.h"

#include <QProcess>
#include <QStringList>

#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tovlin::test {

XvfbServer::XvfbServer(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) return;
  const QByteArray screen = QByteArray::number(width) + "x" + QByteArray::number(height) + "x24";
  pid_ = fork();
  if (pid_ == 0) {
    // A test killed on time-out must not leave its display running.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(fds[0]);
    const QByteArray fd = QByteArray::number(fds[1]);
    // -noreset keeps the monitors when the last client disconnects.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", screen.constData(), "-nolisten", "tcp",
           "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  QByteArray number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.isEmpty()) return;
  display_ = ":" + QString::fromLatin1(number);
  qputenv("DISPLAY", display_.toLatin1());
}

XvfbServer::~XvfbServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

bool XvfbServer::run(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(program, args);
  return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool XvfbServer::setMonitor(const QString& name, const QRect& r, bool primaryOutput) {
  const QString geo = QStringLiteral("%1/%2x%3/%4+%5+%6")
                          .arg(r.width()).arg(r.width() / 4).arg(r.height()).arg(r.height() / 4).arg(r.x()).arg(r.y());
  return run("xrandr", {"--setmonitor", name, geo, primaryOutput ? "screen" : "none"});
}

bool XvfbServer::deleteMonitor(const QString& name) { return run("xrandr", {"--delmonitor", name}); }

bool XvfbServer::setWorkArea(const QRect& r) {
  const QString v = QStringLiteral("%1, %2, %3, %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
  return run("xprop", {"-root", "-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA", v});
}

}  // namespace tovlin::test
