#include "backend/http_exchange.h"

#include "backend/backend_request.h"
#include "backend/live_tick.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace tovlin {

namespace {

// The backend's tags are a quoted hash; anything longer is not worth sending back.
constexpr qsizetype kMaxEtagBytes = 128;

QString seconds(std::chrono::milliseconds d) {
  return QString::number(double(d.count()) / 1000.0, 'g', 3) + QStringLiteral(" s");
}

}  // namespace

// What one exchange holds while it waits. A coroutine's locals are fields of
// its frame, and a frame of a function with linkage must not hold a lambda or
// a type of an anonymous namespace (GCC's -Wsubobject-linkage in unity builds):
// so the state and its steps are a named type.
class ExchangeInFlight {
 public:
  ExchangeInFlight(QNetworkAccessManager* network, const QNetworkRequest& request,
                   const std::optional<QByteArray>& postBody, ExchangeLimits limits)
      : reply_(postBody ? network->post(request, *postBody) : network->get(request)), limits_(limits) {}
  ~ExchangeInFlight() { reply_->deleteLater(); }
  ExchangeInFlight(const ExchangeInFlight&) = delete;
  ExchangeInFlight& operator=(const ExchangeInFlight&) = delete;

  QNetworkReply* reply() const { return reply_; }
  int status() const { return reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }
  bool stopped() const { return abortedFor || errorBodyCut; }

  // Aborting finishes the reply, which resumes the coroutine: that must not
  // happen inside the timer's or the reply's own signal, so it is queued.
  void abortFor(std::optional<BackendError> reason) {
    if (stopped()) return;
    if (reason) abortedFor = std::move(reason);
    else errorBodyCut = true;
    QMetaObject::invokeMethod(reply_, "abort", Qt::QueuedConnection);
  }

  void abortForDeadline() {
    abortFor(BackendError::transport(QNetworkReply::TimeoutError,
                                     QStringLiteral("timed out after %1").arg(seconds(limits_.deadline))));
  }

  // A success whose announced length is past the cap is not read at all.
  void checkAnnouncedLength() {
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    const int s = status();
    if (length.isValid() && s >= 200 && s <= 299 && length.toLongLong() > limits_.maxBodyBytes) abortFor(tooLarge());
  }

  void take() {
    if (stopped()) return;
    const int s = status();
    const bool success = s >= 200 && s <= 299;
    const qint64 cap = success ? limits_.maxBodyBytes : limits_.maxErrorBodyBytes;
    // Only what has arrived: QIODevice::read(n) allocates n bytes first, so
    // asking for the whole cap took 1-4 MB for every reply, however small, and
    // the body kept that capacity. The pieces freed left the heap fragmented.
    const qint64 n = std::min(reply_->bytesAvailable(), std::max<qint64>(0, cap + 1 - out.body.size()));
    if (n > 0) {
      const qsizetype at = out.body.size();
      out.body.resize(at + n);
      const qint64 got = reply_->read(out.body.data() + at, n);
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
  }

  HttpAnswer out;
  std::optional<BackendError> abortedFor;
  bool errorBodyCut = false;

 private:
  BackendError tooLarge() const {
    return BackendError::transport(QNetworkReply::UnknownContentError,
                                   QStringLiteral("reply too large: more than %1 bytes").arg(limits_.maxBodyBytes));
  }

  QNetworkReply* reply_;
  ExchangeLimits limits_;
};

QCoro::Task<HttpAnswer> exchange(QNetworkAccessManager* network, QNetworkRequest request,
                                 std::optional<QByteArray> postBody, ExchangeLimits limits) {
  // The deadline covers inactivity too; Qt's own timer would race it with a vaguer error.
  request.setTransferTimeout(0);
  ExchangeInFlight x(network, request, postBody, limits);
  QNetworkReply* reply = x.reply();

  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.setTimerType(Qt::PreciseTimer);
  QObject::connect(&deadline, &QTimer::timeout, reply, [&x] { x.abortForDeadline(); });
  deadline.start(limits.deadline);
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&x] { x.checkAnnouncedLength(); });
  QObject::connect(reply, &QIODevice::readyRead, reply, [&x] { x.take(); });
  if (!reply->isFinished()) co_await reply;
  deadline.stop();
  QObject::disconnect(reply, nullptr, nullptr, nullptr);

  HttpAnswer& out = x.out;
  if (x.abortedFor) {
    out.failure = std::move(x.abortedFor);
    out.body.clear();
    co_return std::move(out);
  }
  if (!x.errorBodyCut && reply->isOpen()) x.take();
  if (!x.errorBodyCut && !hasCompleteAnswer(*reply)) {
    if (reply->error() != QNetworkReply::NoError) {
      out.failure = BackendError::transport(int(reply->error()), reply->errorString());
      out.body.clear();
    }
    co_return std::move(out);  // not HTTP: status stays 0
  }
  out.status = x.status();
  out.tick = parseTick(reply->rawHeader(kTickHeader));
  if (const QByteArray etag = reply->rawHeader("ETag"); etag.size() <= kMaxEtagBytes) out.etag = etag;
  co_return std::move(out);
}

}  // namespace tovlin
