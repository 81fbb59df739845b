#include "design/logo_url.h"

#include "core/loopback_host.h"

namespace tovlin {

std::optional<QUrl> sanitizedLogoURL(const std::optional<QString>& path) {
  if (!path) return std::nullopt;
  QString text = path->trimmed();
  if (text.isEmpty()) return std::nullopt;
  // Plain http is upgraded, except to this machine: the built-in backend
  // speaks only http on loopback, as the backend URL rule allows.
  if (text.startsWith(QLatin1StringView("http://")) && !isLoopbackHost(QUrl(text).host())) {
    text.replace(0, 7, QStringLiteral("https://"));
  }
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  return url;
}

}  // namespace tovlin
