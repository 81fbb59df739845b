#pragma once
// The backend on the Qt event loop: QHttpServer in front of the routes, the
// catalogue store and the match feed, all owned here.

#include "backend/json.h"
#include "server/server_options.h"

#include <QObject>
#include <QUrl>

#include <memory>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponse;

namespace tovlin::server {

class TovlinServer : public QObject {
  Q_OBJECT
 public:
  static json::Result<std::unique_ptr<TovlinServer>> start(ServerOptions options, QObject* parent = nullptr);
  ~TovlinServer() override;

  // Scheme, host and port, no trailing slash.
  QUrl baseUrl() const { return baseUrl_; }
  quint16 port() const { return port_; }
  QByteArray anonKey() const { return options_.anonKey; }
  MatchFeed& feed() { return *feed_; }
  CatalogueStore& store() { return *store_; }

 private:
  explicit TovlinServer(ServerOptions options, QObject* parent);
  QHttpServerResponse respond(const QHttpServerRequest& request);

  ServerOptions options_;
  std::unique_ptr<CatalogueStore> store_;
  std::unique_ptr<MatchFeed> feed_;
  std::unique_ptr<Routes> routes_;
  std::unique_ptr<QHttpServer> http_;
  QUrl baseUrl_;
  quint16 port_ = 0;
};

}  // namespace tovlin::server
