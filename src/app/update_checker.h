#pragma once
// Looks for a newer release in the update feed: quietly at launch and once a
// day, and at once when the user asks. It only ever reports a release page to
// open; nothing is downloaded or run.

#include "app/update_feed.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;

namespace tovlin {

struct UpdateResult {
  enum class Kind { upToDate, available, noInformation, failed };
  Kind kind = Kind::failed;
  UpdateFeed feed;  // the latest release, when known
  QString error;    // for `failed`: a sentence a person can act on
};

class UpdateChecker : public QObject {
  Q_OBJECT

 public:
  UpdateChecker(QNetworkAccessManager& network, QString currentVersion, QUrl feedUrl, QObject* parent = nullptr);

  void setFeedUrl(const QUrl& url) { feedUrl_ = url; }
  QUrl feedUrl() const { return feedUrl_; }

  // Checks now and then every `interval`; only a newer release is reported.
  void start(std::chrono::milliseconds interval = std::chrono::hours(24));
  // "Check for Updates…": checks at once and reports whatever it finds.
  void checkForUpdates();

  // One fetch of the feed, compared with the running version.
  QCoro::Task<UpdateResult> check() const;

 signals:
  // Every finished check.
  void checked(const tovlin::UpdateResult& result, bool userInitiated);
  // A result worth telling the user about: any result the user asked for,
  // otherwise only a newer release.
  void report(const tovlin::UpdateResult& result);

 private:
  void run(bool userInitiated);

  QNetworkAccessManager& network_;
  QString current_;
  QUrl feedUrl_;
  QTimer daily_;
};

}  // namespace tovlin
