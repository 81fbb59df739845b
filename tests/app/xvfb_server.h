#pragma once
// A private X server for window tests that need their own screen layout.
// Started before QApplication; the screens are RandR monitors, so tests can
// add and remove them while the application runs.

#include <QRect>
#include <QString>

#include <sys/types.h>

namespace tovlin::test {

class XvfbServer {
 public:
  // Starts `Xvfb -displayfd` on a free display of `width`x`height` and points DISPLAY at it.
  XvfbServer(int width, int height);
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool ok() const { return pid_ > 0 && !display_.isEmpty(); }
  QString display() const { return display_; }

  // Runs a command on this display; true when it exits 0.
  static bool run(const QString& program, const QStringList& args);
  bool setMonitor(const QString& name, const QRect& r, bool primaryOutput);
  bool deleteMonitor(const QString& name);
  bool setWorkArea(const QRect& r);

 private:
  pid_t pid_ = -1;
  QString display_;
};

}  // namespace tovlin::test
