#include "widget/widget_backend.h"

#include "backend/backend_request.h"
#include "core/json.h"
#include "widget/shared_container.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QTimer>

#include <memory>

namespace tovlin {

namespace {

struct LaterDelete {
  void operator()(QNetworkReply* r) const { r->deleteLater(); }
};

struct Outcome {
  std::optional<QByteArray> body;  // a 2xx reply
  int status = -1;                 // -1 when the reply was not HTTP
  QByteArray replyBody;            // of a bad status
  std::optional<QString> transportError;
};

// One exchange under a total deadline and a size cap.
QCoro::Task<Outcome> exchange(QNetworkAccessManager* network, QNetworkRequest req, std::optional<QByteArray> postBody,
                              std::chrono::milliseconds deadline) {
  std::unique_ptr<QNetworkReply, LaterDelete> reply(postBody ? network->post(req, *postBody) : network->get(req));
  // Aborts are queued: an abort finishes the reply, which resumes this
  // coroutine, and that must not happen inside the timer's or the reply's own signal.
  std::optional<QString> abortReason;
  const auto abortFor = [&](QString reason) {
    if (abortReason) return;
    abortReason = std::move(reason);
    QMetaObject::invokeMethod(reply.get(), "abort", Qt::QueuedConnection);
  };
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, reply.get(),
                   [&] { abortFor(QStringLiteral("timed out after %1 s").arg(deadline.count() / 1000.0)); });
  timer.start(deadline);
  const QMetaObject::Connection progress = QObject::connect(
      reply.get(), &QNetworkReply::downloadProgress, reply.get(), [&](qint64 received, qint64 total) {
        if (received > WidgetBackend::kMaxReplyBytes || total > WidgetBackend::kMaxReplyBytes)
          abortFor(QStringLiteral("reply larger than %1 bytes").arg(WidgetBackend::kMaxReplyBytes));
      });
  if (!reply->isFinished()) co_await reply.get();
  QObject::disconnect(progress);
  timer.stop();
  Outcome out;
  if (abortReason) {
    out.transportError = *abortReason;
    co_return out;
  }
  const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
  if (!hasCompleteAnswer(*reply)) {
    if (reply->error() != QNetworkReply::NoError) {
      out.transportError = reply->errorString();
      co_return out;
    }
    out.replyBody = body;  // not HTTP: status stays -1
    co_return out;
  }
  out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (out.status >= 200 && out.status <= 299) {
    out.body = body;
  } else {
    out.replyBody = body;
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
  const Outcome o = co_await exchange(network, widgetRequest(config, path, deadline), std::nullopt, deadline);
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
  const Outcome o = co_await exchange(network, req, json, deadline);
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
