#include "widget/widget_backend.h"

#include "backend/backend_request.h"
#include "backend/http_exchange.h"
#include "core/json.h"
#include "widget/shared_container.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>

#include <memory>

namespace tovlin {

namespace {

struct Outcome {
  std::optional<QByteArray> body;  // a 2xx reply
  int status = -1;                 // -1 when the reply was not HTTP
  QByteArray replyBody;            // of a bad status
  std::optional<QString> transportError;
};

// The backend's one exchange (total deadline, size cap), read the widget's way:
// any 2xx passes, and a reply that is not HTTP has the status −1.
QCoro::Task<Outcome> call(QNetworkAccessManager* network, QNetworkRequest req, std::optional<QByteArray> postBody,
                          std::chrono::milliseconds deadline) {
  const HttpAnswer answer =
      co_await exchange(network, std::move(req), std::move(postBody), ExchangeLimits{deadline, WidgetBackend::kMaxReplyBytes});
  Outcome out;
  if (answer.failure) {
    out.transportError = answer.failure->localizedDescription();
    co_return out;
  }
  out.status = answer.status == 0 ? -1 : answer.status;
  if (out.status >= 200 && out.status <= 299) {
    out.body = answer.body;
  } else {
    out.replyBody = answer.body;
  }
  co_return out;
}

QNetworkRequest widgetRequest(const BackendConfig& config, const QString& pathAndQuery,
                              std::chrono::milliseconds deadline) {
  QNetworkRequest req = makeBackendRequest(config, pathAndQuery, deadline);
  req.setRawHeader("apikey", config.anonKey().toUtf8());
  return req;
}

// Whatever reaches the shared log goes through here: a reply or an error text
// may quote the request, and the key must never land in a file.
QString withoutKey(QString text, const BackendConfig& config) {
  if (!config.anonKey().isEmpty()) text.replace(config.anonKey(), QStringLiteral("<anon key>"));
  return text;
}

QString replyPrefix(const QByteArray& body) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(body);
  if (utf8.hasError()) return QStringLiteral("<undecodable>");
  return text.left(300);
}

// Only a checked base and our own paths are joined; anything that is not a
// plain URL any more is refused before it is sent.
bool formsUrl(const QString& text) { return QUrl(text, QUrl::StrictMode).isValid(); }

QCoro::Task<std::optional<QByteArray>> get(BackendConfig config, QNetworkAccessManager* network,
                                           std::chrono::milliseconds deadline, QString path) {
  if (!formsUrl(config.baseUrl() + path)) co_return std::nullopt;
  const Outcome o = co_await call(network, widgetRequest(config, path, deadline), std::nullopt, deadline);
  if (o.body) co_return o.body;
  if (o.transportError) {
    widgetDebugLog(withoutKey(QStringLiteral("GET ") + path + QStringLiteral(" -> error ") + *o.transportError, config));
  } else {
    widgetDebugLog(withoutKey(QStringLiteral("GET ") + path + QStringLiteral(" -> bad status ") + QString::number(o.status), config));
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> rpc(BackendConfig config, QNetworkAccessManager* network,
                                           std::chrono::milliseconds deadline, QString name, QJsonObject body) {
  const QString path = QStringLiteral("/rest/v1/rpc/") + name;
  if (!formsUrl(config.baseUrl() + path)) co_return std::nullopt;
  QNetworkRequest req = widgetRequest(config, path, deadline);
  req.setRawHeader("Content-Type", "application/json");
  const QByteArray json = json::compact(body);
  const Outcome o = co_await call(network, req, json, deadline);
  if (o.body) co_return o.body;
  const QString head = QStringLiteral("RPC ") + name + QStringLiteral(" body=") + QString::fromUtf8(json);
  if (o.transportError) {
    widgetDebugLog(withoutKey(head + QStringLiteral(" -> error ") + *o.transportError, config));
  } else {
    widgetDebugLog(withoutKey(head + QStringLiteral(" -> bad status ") + QString::number(o.status) + QStringLiteral(": ") +
                                  replyPrefix(o.replyBody),
                              config));
  }
  co_return std::nullopt;
}

}  // namespace

WidgetBackend::WidgetBackend(BackendConfig config, QNetworkAccessManager* network, std::chrono::milliseconds deadline)
    : config_(std::move(config)), network_(network), deadline_(deadline) {}

// Each call copies what it needs, so a call in flight does not depend on this object.
QCoro::Task<std::optional<QByteArray>> WidgetBackend::widgetSupabaseGET(const QString& path) const {
  return get(config_, network_, deadline_, path);
}

QCoro::Task<std::optional<QByteArray>> WidgetBackend::widgetSupabaseRPC(const QString& name, const QJsonObject& body) const {
  return rpc(config_, network_, deadline_, name, body);
}

}  // namespace tovlin

namespace tovlin {

QString widgetTeamImageHost(const BackendConfig& backend) {
  for (QString candidate : {qEnvironmentVariable("TOVLIN_TEAM_IMAGE_HOST"), QStringLiteral(TOVLIN_DEFAULT_TEAM_IMAGE_HOST)}) {
    candidate = candidate.trimmed();
    while (candidate.endsWith(u'/')) candidate.chop(1);
    const QUrl url(candidate, QUrl::StrictMode);
    if (url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http") && !url.host().isEmpty() &&
        url.path().isEmpty() && !url.hasQuery() && !url.hasFragment())
      return candidate;
  }
  return backend.baseUrl();
}

}  // namespace tovlin
