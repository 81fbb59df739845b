#include "app/update_feed.h"

namespace tovlin {

bool isWebUrl(const QUrl& url) {
  return url.isValid() && !url.host().isEmpty() && (url.scheme() == "https" || url.scheme() == "http");
}

json::Result<UpdateFeed> UpdateFeed::decode(const QByteArray& body) {
  auto object = json::parseObject(body);
  if (!object) return object.error();
  json::ObjectReader r(*object);
  UpdateFeed f;
  f.version = r.requiredString("version");
  const QString url = r.requiredString("url");
  f.notes = r.optionalString("notes").value_or(QString());
  if (r.failed()) return r.error();
  // A feed that names no version has no information; its address is moot.
  if (f.version.trimmed().isEmpty()) return UpdateFeed{};
  f.url = QUrl(url, QUrl::StrictMode);
  // An empty address is a release without a download page (the built-in
  // backend's feed); anything else must be a web page.
  if (!url.isEmpty() && !isWebUrl(f.url)) return json::Error{QStringLiteral("\"url\" is not a web address: %1").arg(url)};
  return f;
}

}  // namespace tovlin
