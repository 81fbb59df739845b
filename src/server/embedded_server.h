#pragma once
// The built-in backend for a process that has none configured: the same
// server on 127.0.0.1, a free port, a fresh random key and an in-memory
// catalogue. It lives as long as this object.
//
//   auto s = EmbeddedServer::start();
//   if (s.ok()) client.configure((*s)->baseUrl(), (*s)->anonKey());

#include "core/json.h"
#include "server/tovlin_server.h"

#include <QUrl>

#include <memory>

namespace tovlin::server {

struct EmbeddedOptions {
  quint64 seed = 1;
  double ballsPerMinute = 30;
  LogSink log;  // quiet by default
  UpdateInfo update{};  // what /updates/latest.json announces: the running build, for one
};

class EmbeddedServer {
 public:
  static json::Result<std::unique_ptr<EmbeddedServer>> start(EmbeddedOptions options = {});

  QUrl baseUrl() const { return server_->baseUrl(); }
  QByteArray anonKey() const { return server_->anonKey(); }
  TovlinServer& server() { return *server_; }

 private:
  explicit EmbeddedServer(std::unique_ptr<TovlinServer> s) : server_(std::move(s)) {}
  std::unique_ptr<TovlinServer> server_;
};

}  // namespace tovlin::server
