#include "server/tovlin_server.h"

#include "server/scenario_feed.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>

namespace tovlin::server {

namespace {

QByteArray methodName(QHttpServerRequest::Method m) {
  using M = QHttpServerRequest::Method;
  switch (m) {
    case M::Get: return "GET";
    case M::Post: return "POST";
    case M::Put: return "PUT";
    case M::Delete: return "DELETE";
    case M::Head: return "HEAD";
    case M::Options: return "OPTIONS";
    case M::Patch: return "PATCH";
    case M::Connect: return "CONNECT";
    case M::Trace: return "TRACE";
    default: return "OTHER";
  }
}

Request toRequest(const QHttpServerRequest& r) {
  Request out;
  out.method = methodName(r.method());
  const QUrl url = r.url();
  out.path = url.path(QUrl::FullyDecoded);
  out.query = QUrlQuery(url);
  out.headers = r.headers();
  out.body = r.body();
  return out;
}

QHttpServerResponse toResponse(Reply&& reply, bool head) {
  QHttpServerResponse r(reply.contentType, head ? QByteArray() : std::move(reply.body),
                        static_cast<QHttpServerResponse::StatusCode>(reply.status));
  for (auto& h : reply.headers) r.addHeader(std::move(h.first), std::move(h.second));
  return r;
}

json::Result<QSslConfiguration> tlsConfiguration(const QString& certFile, const QString& keyFile) {
  if (!QSslSocket::supportsSsl()) return json::Error{QStringLiteral("TLS is not available in this Qt build")};
  QFile cf(certFile), kf(keyFile);
  if (!cf.open(QIODevice::ReadOnly)) return json::Error{QStringLiteral("cannot read %1").arg(certFile)};
  if (!kf.open(QIODevice::ReadOnly)) return json::Error{QStringLiteral("cannot read %1").arg(keyFile)};
  const QList<QSslCertificate> chain = QSslCertificate::fromData(cf.readAll(), QSsl::Pem);
  if (chain.isEmpty()) return json::Error{QStringLiteral("%1 holds no PEM certificate").arg(certFile)};
  const QByteArray keyPem = kf.readAll();
  QSslKey key(keyPem, QSsl::Ec, QSsl::Pem);
  if (key.isNull()) key = QSslKey(keyPem, QSsl::Rsa, QSsl::Pem);
  if (key.isNull()) return json::Error{QStringLiteral("%1 holds no PEM private key (RSA or EC)").arg(keyFile)};
  QSslConfiguration c = QSslConfiguration::defaultConfiguration();
  c.setLocalCertificateChain(chain);
  c.setPrivateKey(key);
  c.setProtocol(QSsl::TlsV1_2OrLater);
  c.setPeerVerifyMode(QSslSocket::VerifyNone);  // clients are not asked for certificates
  return c;
}

}  // namespace

TovlinServer::TovlinServer(ServerOptions options, QObject* parent) : QObject(parent), options_(std::move(options)) {}

TovlinServer::~TovlinServer() = default;

json::Result<std::unique_ptr<TovlinServer>> TovlinServer::start(ServerOptions options, QObject* parent) {
  if (options.anonKey.isEmpty()) return json::Error{QStringLiteral("an anonymous key is required")};
  if (!options.clock) options.clock = systemClock();
  const bool tls = !options.tlsCertFile.isEmpty() || !options.tlsKeyFile.isEmpty();
  if (tls && (options.tlsCertFile.isEmpty() || options.tlsKeyFile.isEmpty()))
    return json::Error{QStringLiteral("TLS needs both a certificate and a key")};

  std::unique_ptr<TovlinServer> s(new TovlinServer(std::move(options), parent));
  const ServerOptions& o = s->options_;

  auto store = CatalogueStore::open(o.database);
  if (!store.ok()) return store.error();
  s->store_ = std::move(store).value();

  s->http_ = std::make_unique<QHttpServer>();
  if (tls) {
    auto c = tlsConfiguration(o.tlsCertFile, o.tlsKeyFile);
    if (!c.ok()) return c.error();
    s->http_->sslSetup(*c);
  }
  s->port_ = s->http_->listen(o.address, o.port);
  if (s->port_ == 0)
    return json::Error{QStringLiteral("cannot listen on %1:%2").arg(o.address.toString()).arg(o.port)};

  QUrl base;
  base.setScheme(tls ? QStringLiteral("https") : QStringLiteral("http"));
  const bool anyAddress = o.address == QHostAddress::Any || o.address == QHostAddress::AnyIPv4 ||
                          o.address == QHostAddress::AnyIPv6;
  base.setHost(anyAddress ? QStringLiteral("127.0.0.1") : o.address.toString());
  base.setPort(s->port_);
  s->baseUrl_ = base;
  const QString imageBase = o.publicUrl.isEmpty() ? base.toString() : o.publicUrl;

  if (o.scenarioFile.isEmpty()) {
    s->feed_ = std::make_unique<MatchSimulator>(o.simulator, o.clock, imageBase);
  } else {
    auto feed = ScenarioFeed::load(o.scenarioFile, o.clock);
    if (!feed.ok()) return feed.error();
    s->feed_ = std::move(feed).value();
  }
  UpdateInfo update = o.update;
  if (update.url.isEmpty()) update.url = imageBase;
  s->routes_ = std::make_unique<Routes>(o.anonKey, *s->store_, *s->feed_, imageBase, update);

  // Every path goes to the route table, which answers unknown ones with a 404.
  TovlinServer* self = s.get();
  self->http_->setMissingHandler([self](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
    self->respond(request).write(std::move(responder));
  });
  return s;
}

QHttpServerResponse TovlinServer::respond(const QHttpServerRequest& request) {
  QElapsedTimer timer;
  timer.start();
  const Request r = toRequest(request);
  Reply reply = routes_->handle(r);
  const int status = reply.status;
  const QString note = reply.note;
  QHttpServerResponse response = toResponse(std::move(reply), r.method == "HEAD");
  if (options_.log) options_.log(requestLogLine(r.method, r.path, status, double(timer.nsecsElapsed()) / 1e6, note));
  return response;
}

}  // namespace tovlin::server
