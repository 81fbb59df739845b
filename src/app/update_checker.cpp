/*
 * Fetches the feed in a coroutine and turns each outcome, failures included, into an UpdateResult.
 * The timer, start() and checkForUpdates() all go through run(), which carries along whether the
 * user asked. When the result arrives, run() emits checked first and then, if it is worth showing,
 * report.
 */
#include "app/update_checker.h"

#include "app/version_compare.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace tovlin {

namespace {

constexpr int kTimeoutMs = 20000;

UpdateResult failure(QString message) {
  UpdateResult r;
  r.kind = UpdateResult::Kind::failed;
  r.error = std::move(message);
  return r;
}

// Free of `this`: the request may outlive the checker.
QCoro::Task<UpdateResult> fetch(QNetworkAccessManager* network, QUrl url, QString current) {
  if (url.isEmpty()) co_return failure(QStringLiteral("No update feed is configured."));
  if (!isWebUrl(url))
    co_return failure(QStringLiteral("The update feed address is not a web address: %1").arg(url.toString()));

  QNetworkRequest request(url);
  // A stalled transfer is aborted and ends in the error branch below, so the check does not stay
  // pending.
  request.setTransferTimeout(kTimeoutMs);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  // The coroutine can resume from inside the reply's own finished signal, so the reply is released
  // with deleteLater and not deleted on the spot.
  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(network->get(request),
                                                                  [](QNetworkReply* r) { r->deleteLater(); });
  co_await reply.get();

  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Tested before the status, which reads as 0 when no response came. The status test then catches
  // answers that Qt does not count as errors, such as 204.
  if (reply->error() != QNetworkReply::NoError) co_return failure(reply->errorString());
  if (status != 200) co_return failure(QStringLiteral("The update server answered with status %1.").arg(status));

  auto feed = UpdateFeed::decode(reply->readAll());
  if (!feed) co_return failure(QStringLiteral("The update feed could not be read: %1").arg(feed.error().message));

  UpdateResult r;
  r.feed = *feed;
  // decode() gives an empty feed for a blank version. Without this branch isNewerVersion() would
  // return false and the result would read as up to date.
  if (feed->version.isEmpty()) {
    r.kind = UpdateResult::Kind::noInformation;
    co_return r;
  }
  r.kind = isNewerVersion(feed->version, current) ? UpdateResult::Kind::available : UpdateResult::Kind::upToDate;
  co_return r;
}

}  // namespace

UpdateChecker::UpdateChecker(QNetworkAccessManager& network, QString currentVersion, QUrl feedUrl, QObject* parent)
    : QObject(parent), network_(network), current_(std::move(currentVersion)), feedUrl_(std::move(feedUrl)) {
  connect(&daily_, &QTimer::timeout, this, [this] { run(false); });
}

void UpdateChecker::start(std::chrono::milliseconds interval) {
  daily_.start(interval);
  run(false);
}

void UpdateChecker::checkForUpdates() { run(true); }

QCoro::Task<UpdateResult> UpdateChecker::check() const { return fetch(&network_, feedUrl_, current_); }

void UpdateChecker::run(bool userInitiated) {
  QCoro::connect(check(), this, [this, userInitiated](const UpdateResult& r) {
    // Always from the event loop, also when the check failed before any request.
    QMetaObject::invokeMethod(
        this,
        [this, userInitiated, r] {
          emit checked(r, userInitiated);
          if (userInitiated || r.kind == UpdateResult::Kind::available) emit report(r);
        },
        Qt::QueuedConnection);
  });
}

}  // namespace tovlin
