// tovlin picks [--builtin] [--settings FILE]: the picks window on its own,
// against the configured backend or, when none is configured, the built-in one.

#include "tools/command.h"

#include "settings/settings_store.h"
#include "backend/live_scores.h"
#include "picks/picks.h"
#include "picks/picks_window.h"
#include "server/embedded_server.h"

#include <QApplication>
#include <QDialog>
#include <QNetworkAccessManager>

namespace tovlin::tools {

namespace {

int runPicks(const QStringList& args, CommandIo& io) {
  bool builtIn = false;
  QString settingsPath = SettingsStore::pathForDomain(QString::fromLatin1(SettingsStore::kStandardDomain));
  // `--settings` takes the next argument by advancing the index; as the last argument it has no
  // value and is reported as unexpected. When repeated, the last path wins.
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == u"--builtin") {
      builtIn = true;
    } else if (args[i] == u"--settings" && i + 1 < args.size()) {
      settingsPath = args[++i];
    } else {
      io.err << "tovlin picks: unexpected argument \"" << args[i] << "\" (see tovlin picks --help)\n";
      return 2;
    }
  }
  // Qt widgets cannot be created without a QApplication, and runTool does not itself make sure
  // that one exists.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    io.err << "tovlin picks: a window needs a QApplication, and this tool was started without one\n";
    return 2;
  }

  // Declared outside the branch so that the server lives until the function returns, outlasting
  // the window that uses it.
  std::unique_ptr<server::EmbeddedServer> embedded;
  auto config = BackendConfig::fromEnvironment();
  // `--builtin` overrides a configured backend. Without it, a configuration that cannot be read
  // from the environment also leads here, and its error is not printed.
  if (builtIn || !config) {
    auto started = server::EmbeddedServer::start();
    if (!started) {
      io.err << "tovlin picks: the built-in backend did not start: " << started.error().message << '\n';
      return 1;
    }
    embedded = std::move(started).value();
    config = BackendConfig::make(embedded->baseUrl().toString(), QString::fromLatin1(embedded->anonKey()));
    if (!config) {
      io.err << "tovlin picks: " << config.error().message << '\n';
      return 1;
    }
  }
  io.out << "tovlin picks: backend " << config->describe() << (embedded ? " (built in)" : "") << '\n';
  io.out << "tovlin picks: settings " << settingsPath << '\n';
  // The event loop below blocks until the window closes, so without this flush both lines could
  // stay buffered until then.
  io.out.flush();

  // Each object here is used by later ones, and reverse destruction takes the window down before
  // the scores, network, picks and store.
  SettingsStore store(settingsPath);
  Picks picks(store);
  QNetworkAccessManager network;
  const LiveScores scores(*config, &network);
  PicksWindow window(picks, scores);
  window.show();
  // Ends the event loop however the dialog is closed; its result is not examined, so the status is
  // 0 either way.
  QObject::connect(window.window(), &QDialog::finished, qApp, &QCoreApplication::quit);
  QApplication::exec();
  io.out << "tovlin picks: " << picks.teams().size() << " teams, " << picks.leagues().size() << " leagues picked\n";
  return 0;
}

// The widgets kind is what makes main create the QApplication that runPicks checks for.
const CommandRegistration registration{{
    QStringLiteral("picks"),
    QStringLiteral("picks [--builtin] [--settings FILE]"),
    QStringLiteral("Open the picks window against the configured backend (or the built-in one when none is, or with "
                   "--builtin); picks are saved in FILE, by default the app's own settings"),
    runPicks,
    AppKind::widgets,
}};

}  // namespace

}  // namespace tovlin::tools
