/*
 * Creates the one application object the requested command needs, then runs the tool on the
 * process's standard streams. The command has to be looked up from the raw argv first, because the
 * kind of object can depend on its arguments. runTool then looks the command up again and does the
 * actual dispatch.
 */
#include "tools/command.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <memory>

namespace {

// The command named on the command line, before any application object
// exists, and the arguments after its name.
const tovlin::tools::Command* requestedCommand(int argc, char** argv, QStringList& rest) {
  for (int i = 1; i < argc; ++i) {
    const QString a = QString::fromLocal8Bit(argv[i]);
    if (a.startsWith(u'-')) continue;
    for (int j = i + 1; j < argc; ++j) rest.append(QString::fromLocal8Bit(argv[j]));
    return tovlin::tools::findCommand(a);
  }
  return nullptr;
}

bool hasDisplay() { return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY"); }

}  // namespace

int main(int argc, char** argv) {
  using tovlin::tools::AppKind;
  QStringList rest;
  const tovlin::tools::Command* command = requestedCommand(argc, argv, rest);
  // An unknown or absent command gets the core kind, enough for runTool to print its help or
  // error. A command's appFor takes precedence over its fixed kind.
  const AppKind kind = !command ? AppKind::core : command->appFor ? command->appFor(rest) : command->app;

  std::unique_ptr<QCoreApplication> app;
  if (kind == AppKind::widgets) {
    // Checked before QApplication is built, since Qt aborts the process when it finds no usable
    // display. A platform chosen through QT_QPA_PLATFORM, such as offscreen, may need none.
    if (!hasDisplay() && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
      std::fprintf(stderr, "tovlin %s: no display to open a window on (set DISPLAY, or run it under xvfb-run)\n",
                   qPrintable(command->name));
      return 2;
    }
    app = std::make_unique<QApplication>(argc, argv);
  } else if (kind == AppKind::gui) {
    // Drawing to a file never needs a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QGuiApplication>(argc, argv);
  } else {
    app = std::make_unique<QCoreApplication>(argc, argv);
  }

  QFile in;
  if (!in.open(stdin, QIODevice::ReadOnly)) return 2;
  QTextStream out(stdout);
  QTextStream err(stderr);
  tovlin::tools::CommandIo io{in, out, err};
  // Read back from Qt instead of argv, so options the application object consumed are already
  // gone.
  const int status = tovlin::tools::runTool(QCoreApplication::arguments().mid(1), io);
  out.flush();
  err.flush();
  return status;
}
