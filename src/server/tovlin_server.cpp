/*
 * Builds the server in a fixed order and passes requests from the transport's workers to the
 * routes. Start checks the options, opens the store, begins listening, and only then creates the
 * feed and routes, since their image base may need the port actually bound. Until the routes are
 * published through ready_, handle answers 503. After that a request is answered on its worker or
 * queued to this object's thread, as the routes decide.
 */
#include "server/tovlin_server.h"

#include "server/scenario_feed.h"

#include <QCryptographicHash>
#include <QFile>


namespace tovlin::server {

namespace {

// Gives the statuses the transport refuses with a stable code for the reply body. A status without
// its own case, such as 400, reads as "bad_request".
QString refusalCode(int status) {
  switch (status) {
    case 408: return QStringLiteral("request_timeout");
    case 413: return QStringLiteral("payload_too_large");
    case 417: return QStringLiteral("expectation_failed");
    case 431: return QStringLiteral("header_too_large");
    case 503: return QStringLiteral("busy");
    case 505: return QStringLiteral("http_version_not_supported");
    default: return QStringLiteral("bad_request");
  }
}

}  // namespace

TovlinServer::TovlinServer(ServerOptions options, QObject* parent) : QObject(parent), options_(std::move(options)) {}

TovlinServer::~TovlinServer() {
  transport_.reset();  // no worker may reach the routes once they start to go
}

// Chooses the feed by whether a scenario file is named; originMs goes through unchanged, and its
// absence leaves the starting point to the feed. Only the scenario branch can fail.
json::Result<std::unique_ptr<MatchFeed>> TovlinServer::makeSource(const ServerOptions& o, const QString& imageBase,
                                                                  std::optional<qint64> originMs) {
  const Clock clock = o.clock ? o.clock : systemClock();
  if (o.scenarioFile.isEmpty())
    return std::unique_ptr<MatchFeed>(std::make_unique<MatchSimulator>(o.simulator, clock, imageBase, originMs));
  auto feed = ScenarioFeed::load(o.scenarioFile, clock, originMs);
  if (!feed.ok()) return feed.error();
  return std::unique_ptr<MatchFeed>(std::move(feed).value());
}

// Pairs an id describing the feed's content with a factory that builds it later. A change of seed,
// speed, scenario bytes or image base gives another id.
json::Result<FeedSource> TovlinServer::feedSource(const ServerOptions& o, const QString& imageBase) {
  FeedSource source;
  if (o.scenarioFile.isEmpty()) {
    // Up to 12 significant digits are kept, so seed 7 at 6.5 reads "simulator seed 7 at 6.5 balls
    // a minute".
    source.id = QStringLiteral("simulator seed %1 at %2 balls a minute")
                    .arg(o.simulator.seed)
                    .arg(o.simulator.ballsPerMinute, 0, 'g', 12);
  } else {
    QFile f(o.scenarioFile);
    if (!f.open(QIODevice::ReadOnly)) return json::Error{QStringLiteral("cannot read %1: %2").arg(o.scenarioFile, f.errorString())};
    // By its bytes: the same timeline under another path continues; an edited one starts anew.
    source.id = QStringLiteral("scenario sha256:") +
                QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
  }
  // The image base belongs in the id too: the stored replies carry it.
  source.id += QStringLiteral(", images at ") + imageBase;
  // The options and image base are captured by value, since the factory may run after the caller's
  // own are gone. A scenario file is loaded anew at each call.
  source.make = [o, imageBase](qint64 originMs) { return makeSource(o, imageBase, originMs); };
  source.clock = o.clock;
  return source;
}

json::Result<std::unique_ptr<TovlinServer>> TovlinServer::start(ServerOptions options, QObject* parent) {
  if (options.anonKey.isEmpty()) return json::Error{QStringLiteral("an anonymous key is required")};
  if (options.role == Role::Feed) return json::Error{QStringLiteral("a feed serves no HTTP: start a FeedWriter")};
  if (options.role == Role::Api && options.database.driver != QLatin1String("QPSQL"))
    return json::Error{QStringLiteral("--role api needs a PostgreSQL database: give --db postgres://…")};
  // Filled in before the options move into the server, so the feed made below gets the same clock
  // the server keeps.
  if (!options.clock) options.clock = systemClock();
  const bool tls = !options.tlsCertFile.isEmpty() || !options.tlsKeyFile.isEmpty();
  if (tls && (options.tlsCertFile.isEmpty() || options.tlsKeyFile.isEmpty()))
    return json::Error{QStringLiteral("TLS needs both a certificate and a key")};

  // The constructor is private, which rules out make_unique. From here `options` has been moved
  // from, so the rest reads the server's own copy through `o`.
  std::unique_ptr<TovlinServer> s(new TovlinServer(std::move(options), parent));
  const ServerOptions& o = s->options_;

  auto store = CatalogueStore::open(o.database);
  if (!store.ok()) return store.error();
  s->store_ = std::move(store).value();

  // The handlers hold the bare pointer, which stays valid when the unique_ptr is moved out to the
  // caller.
  TovlinServer* self = s.get();
  HttpHandlers handlers;
  handlers.handle = [self](Request& request, const Responder& later) { return self->handle(request, later); };
  handlers.refusal = [](int status, const QString& message) { return Routes::refusal(status, refusalCode(status), message); };
  // Without a sink neither handler is set, so log() is not called on an empty function.
  if (o.log) {
    handlers.log = [self](const QByteArray& method, const QString& path, const Reply& reply, double ms) {
      self->log(requestLogLine(method, path, reply.status, ms, reply.note));
    };
    handlers.notice = [self](const QString& line) { self->log(line); };
  }
  HttpLimits limits = o.http;
  // The routes decide the largest body, whatever the options asked for.
  limits.maxBody = Routes::kMaxBody;
  std::optional<TlsFiles> files;
  if (tls) files = TlsFiles{o.tlsCertFile, o.tlsKeyFile};
  // Workers may call handle as soon as this returns, or even before, while the feed and routes are
  // still missing.
  auto transport = HttpTransport::start(o.address, o.port, limits, std::move(handlers), files);
  if (!transport.ok()) return transport.error();
  s->transport_ = std::move(transport).value();
  s->port_ = s->transport_->port();

  QUrl base;
  base.setScheme(tls ? QStringLiteral("https") : QStringLiteral("http"));
  // A wildcard address names no host a client could connect to, so the base URL uses loopback
  // instead.
  const bool anyAddress = o.address == QHostAddress::Any || o.address == QHostAddress::AnyIPv4 ||
                          o.address == QHostAddress::AnyIPv6;
  base.setHost(anyAddress ? QStringLiteral("127.0.0.1") : o.address.toString());
  base.setPort(s->port_);
  s->baseUrl_ = base;
  const QString imageBase = o.publicUrl.isEmpty() ? base.toString() : o.publicUrl;

  if (o.role == Role::Api) {
    auto feed = ReplicaFeed::open(o.database);
    if (!feed.ok()) return feed.error();
    s->feed_ = std::move(feed).value();
  } else {
    auto feed = makeSource(o, imageBase);
    if (!feed.ok()) return feed.error();
    s->feed_ = std::move(feed).value();
  }
  UpdateInfo update = o.update;
  if (update.url.isEmpty()) update.url = imageBase;
  s->routes_ = std::make_unique<Routes>(o.anonKey, *s->store_, *s->feed_, imageBase, update);
  // The release store pairs with the acquire load in handle: a worker that sees the pointer also
  // sees the finished routes and everything they refer to.
  s->ready_.store(s->routes_.get(), std::memory_order_release);
  return s;
}

// Returns a reply when it is ready at once. An empty result means the answer will come through
// `later`, from the thread this object lives on.
std::optional<Reply> TovlinServer::handle(Request& request, const Responder& later) {
  Routes* routes = ready_.load(std::memory_order_acquire);
  if (!routes) return Routes::refusal(503, QStringLiteral("starting"), QStringLiteral("the server is starting"));
  // Taken before any queueing, so it marks the arrival and not the start of the work.
  request.received = std::chrono::steady_clock::now();
  if (routes->placeOf(request) == Routes::Runs::AnyThread) return routes->handle(request);
  // Queued to this object: dropped, not run, once the server is gone.
  QMetaObject::invokeMethod(
      this, [routes, request = std::move(request), later] { later.send(routes->handle(request)); }, Qt::QueuedConnection);
  return std::nullopt;
}

void TovlinServer::log(const QString& line) {
  const std::lock_guard lock(logMutex_);
  options_.log(line);
}

}  // namespace tovlin::server
