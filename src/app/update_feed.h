#pragma once
// The update feed: one JSON object naming the latest release.

#include "core/json.h"

#include <QString>
#include <QUrl>

namespace tovlin {

struct UpdateFeed {
  QString version;
  QUrl url;  // the release page; always http or https
  QString notes;

  // {"version": string, "url": string, "notes": optional string}.
  static json::Result<UpdateFeed> decode(const QByteArray& body);
};

// Only web pages are opened from the feed.
bool isWebUrl(const QUrl& url);

}  // namespace tovlin
