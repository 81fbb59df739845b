#include "backend/http_exchange.h"

#include "backend/backend_request.h"
#include "backend/live_tick.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <memory>

namespace tovlin {

namespace {

struct LaterDelete {
  void operator()(QNetworkReply* r) const { r->deleteLater(); }
};

QString seconds(std::chrono::milliseconds d) {
  return QString::number(double(d.count()) / 1000.0, 'g', 3) + QStringLiteral(" s");
}

}  // namespace

QCoro::Task<HttpAnswer> exchange(QNetworkAccessManager* network, QNetworkRequest request,
                                 std::optional<QByteArray> postBody, ExchangeLimits limits) {
  // The deadline covers inactivity too; Qt's own timer would race it with a vaguer error.
  request.setTransferTimeout(0);
  std::unique_ptr<QNetworkReply, LaterDelete> reply(postBody ? network->post(request, *postBody) : network->get(request));
  HttpAnswer out;
  // Aborting finishes the reply, which resumes this coroutine: that must not
  // happen inside the timer's or the reply's own signal, so it is queued.
  std::optional<BackendError> abortedFor;
  bool errorBodyCut = false;
  const auto abortFor = [&](std::optional<BackendError> reason) {
    if (abortedFor || errorBodyCut) return;
    if (reason) abortedFor = std::move(reason);
    else errorBodyCut = true;
    QMetaObject::invokeMethod(reply.get(), "abort", Qt::QueuedConnection);
  };
  const auto statusOf = [&] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
  const auto tooLarge = [&] {
    return BackendError::transport(QNetworkReply::UnknownContentError,
                                   QStringLiteral("reply too large: more than %1 bytes").arg(limits.maxBodyBytes));
  };
  const auto take = [&] {
    if (abortedFor || errorBodyCut) return;
    const int status = statusOf();
    const bool success = status >= 200 && status <= 299;
    const qint64 cap = success ? limits.maxBodyBytes : limits.maxErrorBodyBytes;
    // Only what has arrived: QIODevice::read(n) allocates n bytes first, so
    // asking for the whole cap took 1-4 MB for every reply, however small, and
    // the body kept that capacity. The pieces freed left the heap fragmented.
    const qint64 n = std::min(reply->bytesAvailable(), std::max<qint64>(0, cap + 1 - out.body.size()));
    if (n > 0) {
      const qsizetype at = out.body.size();
      out.body.resize(at + n);
      const qint64 got = reply->read(out.body.data() + at, n);
      out.body.resize(at + std::max<qint64>(0, got));
    }
    if (out.body.size() <= cap) {
      return;
    }
    if (success) {
      abortFor(tooLarge());
    } else {
      out.body.truncate(cap);
      abortFor(std::nullopt);
    }
  };

  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.setTimerType(Qt::PreciseTimer);
  QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&] {
    abortFor(BackendError::transport(QNetworkReply::TimeoutError,
                                     QStringLiteral("timed out after %1").arg(seconds(limits.deadline))));
  });
  deadline.start(limits.deadline);
  QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [&] {
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const int status = statusOf();
    if (length.isValid() && status >= 200 && status <= 299 && length.toLongLong() > limits.maxBodyBytes) {
      abortFor(tooLarge());
    }
  });
  QObject::connect(reply.get(), &QIODevice::readyRead, reply.get(), take);
  if (!reply->isFinished()) co_await reply.get();
  deadline.stop();
  QObject::disconnect(reply.get(), nullptr, nullptr, nullptr);

  if (abortedFor) {
    out.failure = std::move(abortedFor);
    out.body.clear();
    co_return out;
  }
  if (!errorBodyCut && reply->isOpen()) take();
  if (!errorBodyCut && !hasCompleteAnswer(*reply)) {
    if (reply->error() != QNetworkReply::NoError) {
      out.failure = BackendError::transport(int(reply->error()), reply->errorString());
      out.body.clear();
    }
    co_return out;  // not HTTP: status stays 0
  }
  out.status = statusOf();
  out.tick = parseTick(reply->rawHeader(kTickHeader));
  co_return out;
}

}  // namespace tovlin
