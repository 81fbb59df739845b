#include "design/logo_url.h"

namespace tovlin {

std::optional<QUrl> sanitizedLogoURL(const std::optional<QString>& path) {
  if (!path) return std::nullopt;
  QString text = path->trimmed();
  if (text.isEmpty()) return std::nullopt;
  if (text.startsWith(QLatin1StringView("http://"))) text.replace(0, 7, QStringLiteral("https://"));
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  return url;
}

}  // namespace tovlin
