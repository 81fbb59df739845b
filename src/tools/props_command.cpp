// tovlin props [FILE|-]: how the app reads one content-state payload.

#include "tools/command.h"
#include "tools/props_report.h"
#include "tools/read_file.h"

#include "core/json.h"

namespace tovlin::tools {

namespace {

// A usage error or an unreadable source returns 2. A payload the strict reader refuses still
// prints a report and returns 0, with the failure told by its "decoded" and "error" keys.
int runProps(const QStringList& args, CommandIo& io) {
  if (args.size() > 1) {
    io.err << "tovlin props: expected one FILE or -, got " << args.size() << " arguments\n";
    return 2;
  }
  // With no argument value() yields "-", so a bare `tovlin props` reads standard input to its end.
  const QString source = args.value(0, QStringLiteral("-"));
  QByteArray text;
  if (source == u"-") {
    text = io.in.readAll();
  } else {
    QString problem;
    const auto content = readWholeFile(source, problem);
    if (!content) {
      io.err << "tovlin props: " << problem << '\n';
      return 2;
    }
    text = *content;
  }
  io.out << QString::fromUtf8(json::compact(propsReport(text))) << '\n';
  return 0;
}

const CommandRegistration registration{{
    QStringLiteral("props"),
    QStringLiteral("props [FILE|-]"),
    QStringLiteral("Decode one content-state JSON or island reply (a file, or standard input for -) the way the app reads it"),
    runProps,
}};

}  // namespace

}  // namespace tovlin::tools
