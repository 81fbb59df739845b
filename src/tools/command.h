#pragma once
// The tovlin tool's command table. Each command lives in its own
// <name>_command.cpp and adds itself with a static CommandRegistration.

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace tovlin::tools {

// Standard streams of one run; tests pass buffers.
struct CommandIo {
  QIODevice& in;
  QTextStream& out;
  QTextStream& err;
};

// What kind of application object a command runs in.
enum class AppKind {
  core,     // no drawing
  gui,      // draws offscreen (fonts, images)
  widgets,  // opens windows on a display
};

struct Command {
  QString name;
  QString synopsis;  // e.g. "props [FILE|-]"
  QString summary;   // one line for --help
  // Arguments after the command name; returns the exit status.
  std::function<int(const QStringList& args, CommandIo& io)> run;
  AppKind app = AppKind::core;
  // For a command whose sub-commands differ (only `widget show` opens a
  // window): the kind for these arguments, else `app`.
  std::function<AppKind(const QStringList& args)> appFor = {};
};

// Sorted by name.
QList<Command> commands();
const Command* findCommand(const QString& name);

struct CommandRegistration {
  explicit CommandRegistration(Command command);
};

// A command's longer `--help` text for its other arguments ("--help" taken
// out); an empty text falls back to the synopsis and summary.
struct CommandHelp {
  QString name;
  std::function<QString(const QStringList& args)> text;
};

struct CommandHelpRegistration {
  explicit CommandHelpRegistration(CommandHelp help);
};

// The whole tool: `args` without the program name.
int runTool(const QStringList& args, CommandIo& io);

}  // namespace tovlin::tools
