/*
 * Decides which backend the notch talks to: the configured one when an address is set, otherwise a
 * tovlin-server child process on the loopback interface with its database in memory. Starting the
 * child blocks until it prints the address it listens on, exits or runs out of time; that address
 * and the key put in its environment then make up the backend configuration. The BuiltinServer
 * object owns the process and stops it when destroyed, so whoever receives the choice must keep it
 * for as long as the backend is used. Once started, the child's output is drained through signals,
 * which need a running event loop.
 */
#include "app/builtin_backend.h"

#include "server/anon_key.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace tovlin {

namespace {

constexpr qsizetype kMaxLine = 4096;  // a server line longer than this is not one we wait for
// Applies to each wait separately, so a destructor that has to go on from terminate to kill can
// block for up to 6 s.
constexpr int kStopDeadlineMs = 3000;
const QByteArray kListening = "[tovlin-server] listening on ";

// The server's own last word on stderr ("tovlin-server: …"), not Qt's warnings.
QString reasonIn(const QByteArray& text) {
  static const QByteArray prefix = "tovlin-server: ";
  const QList<QByteArray> lines = text.split('\n');
  // Walks backwards so the latest matching line wins: "tovlin-server: a", a Qt warning,
  // "tovlin-server: b", another warning gives "b".
  for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
    if (it->startsWith(prefix)) return QString::fromUtf8(it->mid(prefix.size()).trimmed()).left(300);
  }
  return {};
}

}  // namespace

// The application's own directory is tried before the sibling server directory. An empty result
// means neither holds an executable file.
QString BuiltinServer::locateProgram() {
  const QString dir = QCoreApplication::applicationDirPath();
  for (const QString& candidate : {dir + QStringLiteral("/tovlin-server"), dir + QStringLiteral("/../server/tovlin-server")}) {
    const QFileInfo info(candidate);
    if (info.isFile() && info.isExecutable()) return info.canonicalFilePath();
  }
  return {};
}

json::Result<std::unique_ptr<BuiltinServer>> BuiltinServer::start(Options options) {
  const QString program = options.program.isEmpty() ? locateProgram() : options.program;
  if (program.isEmpty()) {
    return json::Error{QStringLiteral("no tovlin-server next to %1").arg(QCoreApplication::applicationDirPath())};
  }
  // On the heap because the connections made below capture its address, which must stay the same
  // when the pointer is handed to the caller. An early return destroys it, and a running child
  // with it.
  std::unique_ptr<BuiltinServer> s(new BuiltinServer);
  s->anonKey_ = server::makeAnonKey();
  s->log_ = std::move(options.log);

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TOVLIN_SERVER_ANON_KEY"), QString::fromLatin1(s->anonKey_));  // not in the process list
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));  // it draws crests, never on our display
  s->process_.setProcessEnvironment(env);
  s->process_.setProgram(program);
  // Port 0 lets the system choose a free port, so the real address is known only from the line the
  // server prints.
  s->process_.setArguments({QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"),
                            QStringLiteral(":memory:"), QStringLiteral("--threads"), QStringLiteral("1"),
                            QStringLiteral("--quiet"), QStringLiteral("--update-version"), options.update.version,
                            QStringLiteral("--update-url"), options.update.url, QStringLiteral("--update-notes"),
                            options.update.notes});
  // Read before the fork so the child can tell whether its parent has changed. The kernel ties the
  // death signal to the thread that forks, so start must be called from a thread that outlives the
  // need for the server.
  const pid_t parent = getpid();
  s->process_.setChildProcessModifier([parent] {
    // Only system calls here: this runs between fork and exec.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // nothing of its state outlives the notch
    if (::getppid() != parent) ::_exit(127);  // the notch died before the signal was armed
  });

  // One budget for both launching the program and waiting for its address.
  QDeadlineTimer deadline(options.startDeadlineMs);
  s->process_.start();
  if (!s->process_.waitForStarted(int(deadline.remainingTime()))) {
    return json::Error{QStringLiteral("cannot run %1: %2").arg(program, s->process_.errorString())};
  }
  QByteArray err;
  // Waits for the process to end before the last read of stderr, so the error line it wrote while
  // exiting can still become the reason.
  auto stop = [&](const QString& why) -> json::Error {
    s->process_.kill();
    s->process_.waitForFinished(kStopDeadlineMs);
    err += s->process_.readAllStandardError();
    const QString reason = reasonIn(err);
    return json::Error{reason.isEmpty() ? why : why + QStringLiteral(": ") + reason};
  };
  for (;;) {
    while (s->process_.canReadLine()) {
      const QByteArray line = s->process_.readLine(kMaxLine).trimmed();
      if (!line.startsWith(kListening)) continue;
      const QUrl url(QString::fromUtf8(line.mid(kListening.size()).split(' ').first()));
      if (!url.isValid() || url.port() <= 0) return stop(QStringLiteral("tovlin-server named no address"));
      s->baseUrl_ = url;
      // What it writes from now on is only read so its pipes never fill; the last error line is kept.
      QObject::connect(&s->process_, &QProcess::readyReadStandardOutput, s.get(),
                       [p = &s->process_] { p->readAllStandardOutput(); });
      s->lastError_ = err.right(kMaxLine);
      QObject::connect(&s->process_, &QProcess::readyReadStandardError, s.get(), [p = s.get()] {
        p->lastError_ = (p->lastError_ + p->process_.readAllStandardError()).right(kMaxLine);
      });
      // Connected only after success, so a failed start is reported through the returned error and
      // not logged here too.
      QObject::connect(&s->process_, &QProcess::finished, s.get(), &BuiltinServer::finished);
      return s;
    }
    err = (err + s->process_.readAllStandardError()).right(kMaxLine);
    if (s->process_.state() == QProcess::NotRunning) {
      return stop(s->process_.exitStatus() == QProcess::CrashExit
                      ? QStringLiteral("tovlin-server was killed by signal %1").arg(s->process_.exitCode())
                      : QStringLiteral("tovlin-server exited with status %1").arg(s->process_.exitCode()));
    }
    if (deadline.hasExpired()) {
      return stop(QStringLiteral("tovlin-server did not say where it listens within %1 s")
                      .arg(options.startDeadlineMs / 1000.0));
    }
    // Waits on standard output alone, so the 100 ms cap is what gets stderr read regularly while
    // the server prints nothing there.
    s->process_.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 100)));
  }
}

void BuiltinServer::finished(int code, QProcess::ExitStatus status) {
  if (stopping_ || !log_) return;
  lastError_ += process_.readAllStandardError();
  const QString reason = reasonIn(lastError_);
  // Both values go into one arg call, so a "%1" inside the server's own text is left as it is.
  // Status 1 with the reason "no port" ends the line in "stopped (status 1): no port".
  log_(QStringLiteral("[tovlin-notch] the built-in backend stopped (%1)%2")
           .arg(status == QProcess::CrashExit ? QStringLiteral("signal %1").arg(code) : QStringLiteral("status %1").arg(code),
                reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
}

BuiltinServer::~BuiltinServer() {
  // Set first, because the waits below can emit finished, which would log this intended stop as a
  // failure.
  stopping_ = true;
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();  // it stops on SIGTERM like under systemd
  if (!process_.waitForFinished(kStopDeadlineMs)) {
    process_.kill();
    process_.waitForFinished(kStopDeadlineMs);
  }
}

// A value of only spaces counts as not set, both in the environment and in the build.
bool backendUrlConfigured() {
  return !qEnvironmentVariable("TOVLIN_BACKEND_URL").trimmed().isEmpty() ||
         !QString::fromUtf8(TOVLIN_BUILD_BACKEND_URL).trimmed().isEmpty();
}

json::Result<BackendChoice> chooseBackend(const LogLine& log, BuiltinUpdate update, QString program) {
  if (backendUrlConfigured()) {
    json::Result<BackendConfig> config = BackendConfig::fromEnvironment();
    // A configured but invalid backend is an error; it does not fall back to the built-in one.
    if (!config) return config.error();
    return BackendChoice{std::move(config).value(), nullptr};
  }
  BuiltinServer::Options options;
  options.program = std::move(program);
  options.update = std::move(update);
  options.log = log;
  auto started = BuiltinServer::start(std::move(options));
  if (!started) return json::Error{QStringLiteral("the built-in backend did not start: ") + started.error().message};
  std::unique_ptr<BuiltinServer> builtIn = std::move(started).value();
  const QString url = builtIn->baseUrl().toString();
  json::Result<BackendConfig> config = BackendConfig::make(url, QString::fromLatin1(builtIn->anonKey()));
  // Returning here destroys builtIn, which stops the server just started.
  if (!config) return config.error();
  if (log) {
    log(QStringLiteral("[tovlin-notch] no backend configured (TOVLIN_BACKEND_URL): using the built-in simulated "
                       "backend at ") +
        url);
  }
  return BackendChoice{std::move(config).value(), std::move(builtIn)};
}

}  // namespace tovlin
