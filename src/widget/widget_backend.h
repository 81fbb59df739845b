#pragma once
// The widget's two calls on the backend's REST interface. They never fail
// towards the caller: a bad status, a transport error or the deadline gives
// none and one line in the shared debug log. The key is never written there.

#include "backend/backend_config.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace tovlin {

class WidgetBackend {
 public:
  // The whole exchange, not only a quiet spell, must end within this.
  static constexpr std::chrono::milliseconds kDeadline{60000};
  // Replies are team lists and one profile; anything larger is refused.
  static constexpr qint64 kMaxReplyBytes = 4 * 1024 * 1024;

  // `network` is shared by the process and must outlive every call in flight.
  WidgetBackend(BackendConfig config, QNetworkAccessManager* network, std::chrono::milliseconds deadline = kDeadline);

  // GET base URL + `path` (with its own query). The body of a 2xx reply.
  QCoro::Task<std::optional<QByteArray>> widgetSupabaseGET(const QString& path) const;
  // POST /rest/v1/rpc/<name> with `body` as JSON. The body of a 2xx reply.
  QCoro::Task<std::optional<QByteArray>> widgetSupabaseRPC(const QString& name, const QJsonObject& body) const;

  const BackendConfig& config() const { return config_; }

 private:
  BackendConfig config_;
  QNetworkAccessManager* network_;
  std::chrono::milliseconds deadline_;
};

}  // namespace tovlin

namespace tovlin {

// Scheme and host the default team's logo is loaded from: TOVLIN_TEAM_IMAGE_HOST
// (environment, then build time) when it is an http(s) URL, else the backend's own.
QString widgetTeamImageHost(const BackendConfig& backend);

}  // namespace tovlin
