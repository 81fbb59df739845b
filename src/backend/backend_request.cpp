#include "backend/backend_request.h"

#include "core/extra_ca.h"

#include <QNetworkReply>

namespace tovlin {

QNetworkRequest makeBackendRequest(const BackendConfig& config, const QString& pathAndQuery,
                                   std::chrono::milliseconds transferTimeout) {
  // The URL text is fixed by us: a checked base plus constant paths.
  QNetworkRequest req(QUrl(config.baseUrl() + pathAndQuery));
  req.setRawHeader("Authorization", "Bearer " + config.anonKey().toUtf8());
  req.setTransferTimeout(int(transferTimeout.count()));
  // The key travels in a header: never follow a redirect that would carry it to another origin.
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
  // The manager may carry the image cache's disk cache: live answers never come from it nor go into it.
  req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  trustExtraCas(req, config.extraCaCertificates());
  return req;
}

bool hasCompleteAnswer(const QNetworkReply& reply) {
  const QNetworkReply::NetworkError err = reply.error();
  const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // Codes below 200 are failures of the connection itself, even when a status
  // line had already arrived. A 407 is a complete answer, though: Qt files it
  // among the proxy errors.
  const bool answered407 = err == QNetworkReply::ProxyAuthenticationRequiredError && status.toInt() == 407;
  const bool transportFailure = err != QNetworkReply::NoError && int(err) < 200 && !answered407;
  return !transportFailure && status.isValid();
}

}  // namespace tovlin
