#pragma once
// The backend: the HTTP transport's worker threads in front of the routes,
// the catalogue store and the match feed, all owned here. Routes that read
// the catalogue or draw crests run on the thread that started the server
// (its Qt event loop must run); the live routes answer on the workers.

#include "core/json.h"
#include "server/http_transport.h"
#include "server/server_options.h"

#include <QObject>
#include <QUrl>

#include <atomic>
#include <memory>
#include <mutex>


namespace tovlin::server {

class TovlinServer : public QObject {
  Q_OBJECT
 public:
  static json::Result<std::unique_ptr<TovlinServer>> start(ServerOptions options, QObject* parent = nullptr);
  ~TovlinServer() override;
  // The simulator, or the scenario when one is named: what `all` serves and `feed` writes.
  static json::Result<std::unique_ptr<MatchFeed>> makeSource(const ServerOptions& options, const QString& imageBase,
                                                             std::optional<qint64> originMs = {});
  // The same, for a FeedWriter to start from a stored origin; fails when the scenario cannot be read.
  static json::Result<FeedSource> feedSource(const ServerOptions& options, const QString& imageBase);

  // Scheme, host and port, no trailing slash.
  QUrl baseUrl() const { return baseUrl_; }
  quint16 port() const { return port_; }
  QByteArray anonKey() const { return options_.anonKey; }
  // The feed answers the workers too: hold it only while no request runs.
  MatchFeed& feed() { return *feed_; }
  int threads() const { return transport_->threads(); }
  CatalogueStore& store() { return *store_; }

 private:
  explicit TovlinServer(ServerOptions options, QObject* parent);
  std::optional<Reply> handle(Request& request, const Responder& later);
  void log(const QString& line);

  ServerOptions options_;
  std::unique_ptr<CatalogueStore> store_;
  std::unique_ptr<MatchFeed> feed_;
  std::unique_ptr<Routes> routes_;
  std::atomic<Routes*> ready_{nullptr};  // null until the routes know the address
  std::mutex logMutex_;                  // the sink is called from every worker
  QUrl baseUrl_;
  quint16 port_ = 0;
  std::unique_ptr<HttpTransport> transport_;  // last: its threads stop before the rest goes
};

}  // namespace tovlin::server
