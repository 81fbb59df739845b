// tovlin-server: the backend as a program of its own.

#include "server/command_line.h"
#include "server/stop_signals.h"
#include "server/tovlin_server.h"

#include <QGuiApplication>

#include <cstdio>

using namespace tovlin::server;

// Runs one of two long-lived jobs, chosen by the role option: a writer that fills the database
// with feed replies, or a server that listens for clients. The command line is settled first, so
// help, version and bad arguments end the process before a database or a port is touched. Either
// job then prints a banner and sits in the event loop until a stop signal quits it. Its object is
// taken down while the application object still exists. Exit code 2 means a bad command line, 1 a
// failed start.
int main(int argc, char** argv) {
  // Crest drawing needs a GUI application, never a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("tovlin-server"));
  QGuiApplication::setApplicationVersion(QStringLiteral(TOVLIN_VERSION));

  auto cl = parseCommandLine(app.arguments(), QStringLiteral(TOVLIN_VERSION));
  if (!cl.ok()) {
    std::fprintf(stderr, "tovlin-server: %s\nTry tovlin-server --help.\n", qPrintable(cl.error().message));
    return 2;
  }
  if (cl->help) {
    std::fputs(qPrintable(cl->helpText), stdout);
    return 0;
  }
  if (cl->version) {
    std::printf("tovlin-server %s\n", TOVLIN_VERSION);
    return 0;
  }
  // Line buffering makes each log line appear at its newline even when stdout is a pipe or a file.
  // It has to be set before the first write to stdout, and the earlier prints all return at once.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  ServerOptions options = cl->options;
  if (!cl->quiet) options.log = stdoutLog();

  // The banner texts are built now because the options are moved into the server further down and
  // must not be read after that.
  const QString feed = options.role == Role::Api ? QStringLiteral("replica of the feed in the database")
                       : options.scenarioFile.isEmpty()
                           ? QStringLiteral("simulator seed %1 at %2 balls per minute")
                                 .arg(options.simulator.seed)
                                 .arg(options.simulator.ballsPerMinute)
                           : QStringLiteral("scenario %1").arg(options.scenarioFile);
  const QString database = options.database.redacted();
  const bool loopback = options.address.isLoopback();

  StopSignals stop;
  QObject::connect(&stop, &StopSignals::stopRequested, &app, [&app](int number) {
    std::printf("[tovlin-server] stopping (signal %d)\n", number);
    app.quit();
  });

  if (options.role == Role::Feed) {
    // Image URLs are baked into the stored replies: they name where clients reach the replicas.
    const QString imageBase =
        options.publicUrl.isEmpty()
            ? QStringLiteral("http://%1:%2").arg(options.address.toString()).arg(options.port)
            : options.publicUrl;
    auto source = TovlinServer::feedSource(options, imageBase);
    // Makes one feed and throws it away, so a source that cannot be built ends the process with
    // code 1 before the writer starts.
    if (source.ok()) {
      if (auto check = source->make(0); !check.ok()) source = check.error();  // a scenario that does not parse
    }
    if (!source.ok()) {
      std::fprintf(stderr, "tovlin-server: %s\n", qPrintable(source.error().message));
      return 1;
    }
    // The feed prepares the shared catalogue too, so replicas find it ready.
    if (auto catalogue = CatalogueStore::open(options.database); !catalogue.ok()) {
      std::fprintf(stderr, "tovlin-server: %s\n", qPrintable(catalogue.error().message));
      return 1;
    }
    auto writer = FeedWriter::start(options.database, std::move(source).value(), options.log);
    if (!writer.ok()) {
      std::fprintf(stderr, "tovlin-server: %s\n", qPrintable(writer.error().message));
      return 1;
    }
    // Not holding the lock is a normal start: the process stays in the event loop and only the
    // banner differs.
    std::printf("[tovlin-server] feed writing to %s (%s)%s\n", qPrintable(database), qPrintable(feed),
                (*writer)->holdsLock() ? "" : ", standing by for the writer lock");
    const int rc = app.exec();
    // Overwriting the result with an error drops the writer here, ahead of the "stopped" line and
    // of the application object's own end.
    writer = tovlin::json::Error{};
    std::printf("[tovlin-server] stopped\n");
    return rc;
  }

  auto server = TovlinServer::start(std::move(options));
  if (!server.ok()) {
    std::fprintf(stderr, "tovlin-server: %s\n", qPrintable(server.error().message));
    return 1;
  }
  std::printf("[tovlin-server] listening on %s (catalogue %s, %s)\n", qPrintable((*server)->baseUrl().toString()),
              qPrintable(database), qPrintable(feed));
  if (!loopback) std::printf("[tovlin-server] note: listening beyond loopback\n");

  const int rc = app.exec();
  server = tovlin::json::Error{};  // close the listener and the database before the application goes
  std::printf("[tovlin-server] stopped\n");
  return rc;
}
