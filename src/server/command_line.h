#pragma once
// The tovlin-server command line.

#include "core/json.h"
#include "server/server_options.h"

#include <QStringList>

namespace tovlin::server {

struct CommandLine {
  ServerOptions options;
  bool help = false;
  bool version = false;  // print "tovlin-server <version>" and stop
  bool quiet = false;    // no request log
  QString helpText;
};

// `arguments` includes the program name first. The key may also come from a
// file or from TOVLIN_SERVER_ANON_KEY, so it need not show in the process list.
json::Result<CommandLine> parseCommandLine(const QStringList& arguments, const QString& version);

}  // namespace tovlin::server
