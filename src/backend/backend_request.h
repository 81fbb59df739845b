#pragma once
// What every request to the backend shares: the URL under the configured
// base, the bearer key, the transfer time-out, the redirect rule and the extra
// CA certificates; and how to tell a complete HTTP answer from a failed connection.

#include "backend/backend_config.h"

#include <QNetworkRequest>

#include <chrono>

class QNetworkReply;

namespace tovlin {

// `pathAndQuery` is appended to the base URL as it is.
QNetworkRequest makeBackendRequest(const BackendConfig& config, const QString& pathAndQuery,
                                   std::chrono::milliseconds transferTimeout);

// True when the finished reply carries a usable HTTP status: no connection
// failure (refused, time-out, TLS, proxy), even after a status line arrived.
bool hasCompleteAnswer(const QNetworkReply& reply);

}  // namespace tovlin
