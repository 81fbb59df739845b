#include "backend/live_scores.h"

#include "backend/backend_request.h"
#include "backend/games_reply.h"
#include "backend/http_exchange.h"

#include <QCoroFuture>
#include <QJsonObject>
#include <QMutexLocker>
#include <QtConcurrent>

namespace tovlin {

namespace {

// Applies the status rule to an answer: only HTTP 200 passes.
std::optional<BackendError> statusError(const HttpAnswer& a) {
  if (a.failure) return a.failure;
  if (a.status != 200) return BackendError::status(a.status, a.body);
  return std::nullopt;
}

template <class T>
BackendResult<T> decoded(json::Result<T> r) {
  if (!r) return BackendError::decoding(r.error().message);
  return std::move(r).value();
}

// Small bodies decode where they arrived; a large one on a worker, so the
// notch keeps drawing while it is read. Decoders are pure functions.
// Awaited values are named, never temporaries of the co_await expression: g++ 12
// destroys such a temporary twice (the sanitized suite caught it freeing a body).
// A plain function, not a lambda type: a coroutine frame must not hold a type
// without linkage (GCC's -Wsubobject-linkage in unity builds).
template <class R>
QCoro::Task<R> decodeOffThread(QByteArray body, R (*decode)(const QByteArray&)) {
  if (body.size() < LiveScores::kDecodeInlineBytes) co_return decode(body);
  QFuture<R> work = QtConcurrent::run([body, decode] { return decode(body); });
  R r = co_await work;
  co_return r;
}

// A live request carries the newest tick seen; its answer may move it on.
quint64 sendSeen(QNetworkRequest& req, const SeenTick& seen) {
  const quint64 sent = seen.value();
  if (sent > 0) req.setRawHeader(kSeenTickHeader, QByteArray::number(sent));
  return sent;
}

void noteTick(SeenTick& seen, quint64 sent, const HttpAnswer& a) {
  if (a.status == 200 && a.tick) seen.answered(sent, *a.tick);
}

QCoro::Task<BackendResult<QList<LiveGame>>> liveGames(BackendConfig config, QNetworkAccessManager* network,
                                                      std::chrono::milliseconds deadline, std::shared_ptr<SeenTick> seen,
                                                      std::shared_ptr<LiveScores::ListMemo> memo) {
  QNetworkRequest req = makeBackendRequest(config, QStringLiteral("/functions/v1/mac-notch?part=live"), deadline);
  const quint64 sent = sendSeen(req, *seen);
  const QByteArray tag = memo->etag();
  if (!tag.isEmpty()) req.setRawHeader("If-None-Match", tag);
  const HttpAnswer a = co_await exchange(network, req, std::nullopt, {deadline, LiveScores::kMaxListBytes});
  // Unchanged since the list we hold: that list again, nothing to read.
  if (!a.failure && a.status == 304 && !tag.isEmpty()) {
    if (std::optional<QList<LiveGame>> held = memo->games(tag)) {
      if (a.tick) seen->answered(sent, *a.tick);
      co_return std::move(*held);
    }
  }
  if (auto e = statusError(a)) co_return *e;
  noteTick(*seen, sent, a);
  auto decoding = decodeOffThread<BackendResult<QList<LiveGame>>>(
      a.body, [](const QByteArray& b) { return decoded(decodeGamesReply(b)); });
  BackendResult<QList<LiveGame>> r = co_await std::move(decoding);
  if (r) memo->keep(a.etag, r.value());
  co_return r;
}

QCoro::Task<BackendResult<PickerReply>> picker(BackendConfig config, QNetworkAccessManager* network,
                                               std::chrono::milliseconds deadline) {
  const HttpAnswer a = co_await exchange(
      network, makeBackendRequest(config, QStringLiteral("/functions/v1/mac-notch?part=picker"), deadline), std::nullopt,
      {deadline, LiveScores::kMaxPickerBytes});
  if (auto e = statusError(a)) co_return *e;
  auto decoding = decodeOffThread<BackendResult<PickerReply>>(
      a.body, [](const QByteArray& b) { return decoded(decodePickerReply(b)); });
  BackendResult<PickerReply> r = co_await std::move(decoding);
  co_return r;
}

QNetworkRequest islandRequest(const BackendConfig& config, std::chrono::milliseconds deadline) {
  QNetworkRequest req = makeBackendRequest(config, QStringLiteral("/functions/v1/la-island-state"), deadline);
  req.setRawHeader("Content-Type", "application/json");
  return req;
}

QCoro::Task<BackendResult<IslandProps>> islandProps(QNetworkRequest req, QNetworkAccessManager* network,
                                                    std::chrono::milliseconds deadline, std::shared_ptr<SeenTick> seen,
                                                    qint64 fixtureId) {
  const quint64 sent = sendSeen(req, *seen);
  const QByteArray body = json::compact(QJsonObject{{QStringLiteral("fixture_id"), fixtureId}});
  const HttpAnswer a = co_await exchange(network, req, body, {deadline, LiveScores::kMaxIslandBytes});
  if (auto e = statusError(a)) co_return *e;
  noteTick(*seen, sent, a);
  auto decoding = decodeOffThread<BackendResult<IslandProps>>(a.body, &decodeIslandReply);
  BackendResult<IslandProps> r = co_await std::move(decoding);
  co_return r;
}

}  // namespace

LiveScores::LiveScores(BackendConfig config, QNetworkAccessManager* network, std::chrono::milliseconds deadline)
    : config_(std::move(config)),
      network_(network),
      deadline_(deadline),
      islandRequest_(islandRequest(config_, deadline_)) {}

// Each call copies what it needs, so a call in flight does not depend on this object.
QCoro::Task<BackendResult<QList<LiveGame>>> LiveScores::fetchLiveGames() const {
  return liveGames(config_, network_, deadline_, seen_, listMemo_);
}

QByteArray LiveScores::ListMemo::etag() const {
  QMutexLocker lock(&mutex_);
  return etag_;
}

std::optional<QList<LiveGame>> LiveScores::ListMemo::games(const QByteArray& etag) const {
  QMutexLocker lock(&mutex_);
  if (etag_.isEmpty() || etag != etag_) return std::nullopt;
  return games_;
}

void LiveScores::ListMemo::keep(const QByteArray& etag, const QList<LiveGame>& games) {
  QMutexLocker lock(&mutex_);
  etag_ = etag;
  games_ = etag.isEmpty() ? QList<LiveGame>() : games;
}

QCoro::Task<BackendResult<PickerReply>> LiveScores::fetchPicker() const { return picker(config_, network_, deadline_); }

QCoro::Task<BackendResult<IslandProps>> LiveScores::fetchIslandProps(qint64 fixtureId) const {
  return islandProps(islandRequest_, network_, deadline_, seen_, fixtureId);
}

}  // namespace tovlin
