/*
 * Turns one command line into an exit status: the first argument selects a command, and the rest
 * either ask for its help or go to its run function. Commands and longer help texts sit in two
 * separate tables, filled by static registrations and joined by the command's name when help is
 * asked for. Normal output and errors go through the CommandIo passed in.
 */
#include "tools/command.h"

#include "tools/name_table.h"

namespace tovlin::tools {

namespace {

void printHelp(QTextStream& out) {
  out << "Usage: tovlin <command> [arguments]\n       tovlin --version\n\nCommands:\n";
  const QList<Command> all = commands();
  // A synopsis of several lines (one per form) is measured by its longest
  // line, and its summary follows the last one.
  qsizetype width = 0;
  for (const Command& c : all)
    for (const QString& line : c.synopsis.split(QLatin1Char('\n'))) width = std::max(width, line.size());
  for (const Command& c : all) {
    const QStringList lines = c.synopsis.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) out << "  " << lines[i] << '\n';
    // The padding adds two blanks after the longest synopsis line: if that has 14 characters, the
    // field is 16 wide and each summary starts after 18 characters, counting the indent.
    out << "  " << lines.last().leftJustified(width + 2) << c.summary << '\n';
  }
  out << "\nRun `tovlin <command> --help` for a command's own help.\n";
}

}  // namespace

// A second registration under the same name replaces the first.
CommandRegistration::CommandRegistration(Command command) { NameTable<Command>::add(std::move(command)); }

CommandHelpRegistration::CommandHelpRegistration(CommandHelp help) { NameTable<CommandHelp>::add(std::move(help)); }

QList<Command> commands() { return NameTable<Command>::all(); }

const Command* findCommand(const QString& name) { return NameTable<Command>::find(name); }

int runTool(const QStringList& args, CommandIo& io) {
  if (!args.isEmpty() && args.first() == u"--version") {
    io.out << "tovlin " << TOVLIN_VERSION << '\n';
    return 0;
  }
  if (args.isEmpty() || args.first() == u"--help" || args.first() == u"-h" || args.first() == u"help") {
    // A bare `tovlin` is a usage error, so its help goes to the error stream with status 2; help
    // that was asked for goes to the output with status 0.
    printHelp(args.isEmpty() ? io.err : io.out);
    return args.isEmpty() ? 2 : 0;
  }
  const Command* command = findCommand(args.first());
  if (!command) {
    io.err << "tovlin: unknown command \"" << args.first() << "\" (see tovlin --help)\n";
    return 2;
  }
  const QStringList rest = args.mid(1);
  // Help wins wherever it stands, so `picks --settings --help` prints help and the command doesn't
  // run.
  if (rest.contains(QStringLiteral("--help")) || rest.contains(QStringLiteral("-h"))) {
    QStringList topic = rest;
    topic.removeAll(QStringLiteral("--help"));
    topic.removeAll(QStringLiteral("-h"));
    const CommandHelp* help = NameTable<CommandHelp>::find(command->name);
    const QString more = help && help->text ? help->text(topic) : QString();
    if (!more.isEmpty()) {
      io.out << more;
      return 0;
    }
    io.out << "Usage: tovlin " << command->synopsis << "\n" << command->summary << '\n';
    return 0;
  }
  return command->run(rest, io);
}

}  // namespace tovlin::tools
