#pragma once
// Which backend the notch talks to: the configured one, or, when no backend
// URL is configured at all, the simulated backend: `tovlin-server` started as
// a child of this process on 127.0.0.1 with a free port, a fresh random key
// and an in-memory catalogue. A child, not a library, so the notch a user runs
// against the hosted backend and this one carry the same code and memory.

#include "app/login_item.h"
#include "backend/backend_config.h"

#include <QObject>
#include <QProcess>
#include <QUrl>

#include <memory>

namespace tovlin {

// What the built-in backend's /updates/latest.json announces.
struct BuiltinUpdate {
  QString version;
  QString url;
  QString notes;
};

// The running `tovlin-server` child. It dies with this process (a parent-death
// signal, so a crash or a kill of the notch leaves no server behind) and is
// stopped cleanly when this object goes.
class BuiltinServer : public QObject {
  Q_OBJECT
 public:
  struct Options {
    QString program;  // empty: `tovlin-server` next to this program (installed) or in the build tree
    BuiltinUpdate update;
    int startDeadlineMs = 15000;
    LogLine log;  // one line if the server stops on its own
  };
  // Waits until the server says where it listens; the error is one line, with the server's own reason.
  static json::Result<std::unique_ptr<BuiltinServer>> start(Options options);
  ~BuiltinServer() override;

  QUrl baseUrl() const { return baseUrl_; }
  QByteArray anonKey() const { return anonKey_; }
  qint64 pid() const { return process_.processId(); }

  // `tovlin-server` beside this program, else where the build tree puts it; empty when neither is there.
  static QString locateProgram();

 private:
  BuiltinServer() = default;
  void finished(int code, QProcess::ExitStatus status);

  QProcess process_;
  QUrl baseUrl_;
  QByteArray anonKey_;
  QByteArray lastError_;  // the last line it wrote to stderr, for the line that says it stopped
  LogLine log_;
  bool stopping_ = false;
};

struct BackendChoice {
  BackendConfig config;
  // Set when the built-in backend serves this process; it runs as long as this lives.
  std::unique_ptr<BuiltinServer> builtIn;
};

// Whether TOVLIN_BACKEND_URL is set, in the environment or at build time.
bool backendUrlConfigured();

// The configured backend, or the built-in one (logged in one line, without the key).
// The built-in backend's update feed names `update` (the running build, so a
// check says it is up to date). `program` is the server to run, by default the located one.
json::Result<BackendChoice> chooseBackend(const LogLine& log, BuiltinUpdate update = {}, QString program = {});

}  // namespace tovlin
