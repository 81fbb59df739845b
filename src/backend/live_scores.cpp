#include "backend/live_scores.h"

#include "backend/backend_request.h"
#include "backend/games_reply.h"

#include <QCoroNetworkReply>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace tovlin {

namespace {

struct Exchange {
  std::optional<BackendError> error;  // set unless the status was exactly 200
  QByteArray body;
};

struct LaterDelete {
  void operator()(QNetworkReply* r) const { r->deleteLater(); }
};

// Runs one exchange and applies the status rule: only HTTP 200 passes.
QCoro::Task<Exchange> perform(QNetworkAccessManager* network, QNetworkRequest req, std::optional<QByteArray> postBody) {
  std::unique_ptr<QNetworkReply, LaterDelete> reply(postBody ? network->post(req, *postBody) : network->get(req));
  co_await reply.get();
  Exchange out;
  if (reply->isOpen()) out.body = reply->readAll();
  if (!hasCompleteAnswer(*reply)) {
    if (reply->error() == QNetworkReply::NoError) {
      out.error = BackendError::status(0, out.body);
    } else {
      out.error = BackendError::transport(int(reply->error()), reply->errorString());
    }
    co_return out;
  }
  const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (code != 200) out.error = BackendError::status(code, out.body);
  co_return out;
}

template <class T>
BackendResult<T> decoded(json::Result<T> r) {
  if (!r) return BackendError::decoding(r.error().message);
  return std::move(r).value();
}

QCoro::Task<BackendResult<QList<LiveGame>>> liveGames(BackendConfig config, QNetworkAccessManager* network,
                                                      std::chrono::milliseconds timeout) {
  Exchange x = co_await perform(network, makeBackendRequest(config, QStringLiteral("/functions/v1/mac-notch?part=live"), timeout),
                                std::nullopt);
  if (x.error) co_return *x.error;
  co_return decoded(decodeGamesReply(x.body));
}

QCoro::Task<BackendResult<PickerReply>> picker(BackendConfig config, QNetworkAccessManager* network,
                                               std::chrono::milliseconds timeout) {
  Exchange x = co_await perform(
      network, makeBackendRequest(config, QStringLiteral("/functions/v1/mac-notch?part=picker"), timeout), std::nullopt);
  if (x.error) co_return *x.error;
  co_return decoded(decodePickerReply(x.body));
}

QCoro::Task<BackendResult<IslandProps>> islandProps(BackendConfig config, QNetworkAccessManager* network,
                                                    std::chrono::milliseconds timeout, qint64 fixtureId) {
  QNetworkRequest req = makeBackendRequest(config, QStringLiteral("/functions/v1/la-island-state"), timeout);
  req.setRawHeader("Content-Type", "application/json");
  const QByteArray body = json::compact(QJsonObject{{QStringLiteral("fixture_id"), fixtureId}});
  Exchange x = co_await perform(network, req, body);
  if (x.error) co_return *x.error;
  co_return decodeIslandReply(x.body);
}

}  // namespace

LiveScores::LiveScores(BackendConfig config, QNetworkAccessManager* network, std::chrono::milliseconds transferTimeout)
    : config_(std::move(config)), network_(network), transferTimeout_(transferTimeout) {}

// Each call copies what it needs, so a call in flight does not depend on this object.
QCoro::Task<BackendResult<QList<LiveGame>>> LiveScores::fetchLiveGames() const {
  return liveGames(config_, network_, transferTimeout_);
}

QCoro::Task<BackendResult<PickerReply>> LiveScores::fetchPicker() const {
  return picker(config_, network_, transferTimeout_);
}

QCoro::Task<BackendResult<IslandProps>> LiveScores::fetchIslandProps(qint64 fixtureId) const {
  return islandProps(config_, network_, transferTimeout_, fixtureId);
}

}  // namespace tovlin
