#pragma once
// One HTTP exchange with the backend under a total deadline and a size cap,
// shared by every client of it (the notch's calls, the widget's). The reply
// is read as it arrives, so a body past the cap is never held whole, and a
// server that trickles bytes cannot keep a call open past its deadline.

#include "backend/backend_error.h"

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkRequest>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace tovlin {

struct ExchangeLimits {
  std::chrono::milliseconds deadline;  // from sending to the last byte
  qint64 maxBodyBytes;                 // of a 2xx body; more fails the call
  // A body of another status is kept only this far: it is read for a message.
  qint64 maxErrorBodyBytes = 64 * 1024;
};

struct HttpAnswer {
  // A connection failure, the deadline or the cap: the call failed without a
  // usable answer. Unset otherwise, whatever the status.
  std::optional<BackendError> failure;
  int status = 0;  // the HTTP status; 0 for a reply that is not HTTP
  QByteArray body;
  std::optional<quint64> tick;  // the live tick the reply names (X-Tovlin-Tick), when it names one
  QByteArray etag;  // the reply's ETag, empty when it has none or one too long to be ours
};

QCoro::Task<HttpAnswer> exchange(QNetworkAccessManager* network, QNetworkRequest request,
                                 std::optional<QByteArray> postBody, ExchangeLimits limits);

}  // namespace tovlin
